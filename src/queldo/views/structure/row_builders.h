// The styles, icons and shapes of the rows in the trees that show a stream's structure.
#pragma once

#include <string>
#include <string_view>

#include "common/number_text.h"
#include "queldo/tools/tree_row.h"

namespace strevan {

namespace RowStyle {
constexpr TextStyle Title{0x303030, true};
constexpr TextStyle Id{0xB16200, true};
constexpr TextStyle Heading{0x606060, true};
constexpr TextStyle Label{0x606060, false};
constexpr TextStyle Rate{0x0030FF, false};
constexpr TextStyle Value{0x0A6210, false};
constexpr TextStyle Note{0xB16200, false};
constexpr TextStyle StrongValue{0x0A6210, true};
}  // namespace RowStyle

namespace TreeIcon {
constexpr std::string_view Television = "tree/television";
constexpr std::string_view Radio = "tree/radio";
constexpr std::string_view Video = "tree/video";
constexpr std::string_view Audio = "tree/audio";
constexpr std::string_view Data = "tree/data";
constexpr std::string_view Tables = "tree/tables";
constexpr std::string_view Root = "tree/root";
constexpr std::string_view Event = "tree/event";
constexpr std::string_view Void = "tree/void";
constexpr std::string_view Info = "tree/info";
constexpr std::string_view Clock = "tree/clock";
constexpr std::string_view Dot = "tree/dot";
constexpr std::string_view Group = "tree/group";
constexpr std::string_view Padlock = "tree/padlock";
}  // namespace TreeIcon

TreeRow MakeRow(std::string_view icon, std::vector<Segment> label, std::string key = {});

// "Program : 0x0D49", or "Program : 3401" in decimal.
std::string ProgramNumberText(NumberStyle numbers, uint16_t programNumber);

// "Label : value", plain and bold. Both are keyed by the label.
TreeRow ValueRow(std::string_view label, std::string_view value, std::string_view icon = TreeIcon::Dot);
TreeRow HeadingRow(std::string_view label, std::string_view value, std::string_view icon = TreeIcon::Group);

// A heading that is one of a list, and is told from the others by its value.
TreeRow EntryRow(std::string_view label, std::string_view value, TreeRows children,
                 std::string_view icon = TreeIcon::Group);

TreeRow GroupRow(std::string_view title, TreeRows children, std::string_view icon = TreeIcon::Group);

void Append(TreeRows& rows, TreeRows more);

// By the text of the labels, without regard to case: by their SortKey, and then by their order.
void SortByLabel(TreeRows& rows);
std::string SortKey(const TreeRow& row);
// Of the letters A to Z only.
std::string LowerCase(std::string text);

void MarkScrambled(TreeRow& row, bool scrambled);

// " (1,234Kbps, 12.345%)", of bit/s and thousandths of a percent.
Segment RateSegment(uint32_t bitrate, uint32_t share);
// The same text, written over `text`.
void WriteRate(std::string& text, uint32_t bitrate, uint32_t share);

std::string_view YesNo(bool value);

}  // namespace strevan
