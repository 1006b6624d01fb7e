/*
 * Puts tree rows together from an icon, styled label segments and a key, and writes the text of
 * bit rates. The builders of value and heading rows go through LabelledRow to MakeRow, and
 * EntryRow adds to a heading. Keys come from the label and not the value, so a row keeps its key
 * when its value changes; EntryRow is the exception.
 */
#include "queldo/views/structure/row_builders.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "common/number_text.h"

namespace strevan {
namespace {

TreeRow LabelledRow(std::string_view label, TextStyle labelStyle, Segment value, std::string_view icon) {
    std::string name(label);
    return MakeRow(icon, {{name + " :", labelStyle}, std::move(value)}, name);
}

}  // namespace

// Changes ASCII letters only. Other bytes, such as those of UTF-8 text, pass through, and the
// locale has no effect.
std::string LowerCase(std::string text) {
    for (char& letter : text) {
        if (letter >= 'A' && letter <= 'Z') letter += 'a' - 'A';
    }
    return text;
}

std::string SortKey(const TreeRow& row) {
    return LowerCase(LabelText(row));
}

std::string ProgramNumberText(NumberStyle numbers, uint16_t programNumber) {
    return numbers.Format("Program : 0x%04X", programNumber);
}

TreeRow MakeRow(std::string_view icon, std::vector<Segment> label, std::string key) {
    TreeRow row;
    row.key = std::move(key);
    row.icon = icon;
    row.label = std::move(label);
    return row;
}

TreeRow ValueRow(std::string_view label, std::string_view value, std::string_view icon) {
    return LabelledRow(label, RowStyle::Label, {std::string(value), RowStyle::Value}, icon);
}

TreeRow HeadingRow(std::string_view label, std::string_view value, std::string_view icon) {
    return LabelledRow(label, RowStyle::Heading, {std::string(value), RowStyle::StrongValue}, icon);
}

TreeRow EntryRow(std::string_view label, std::string_view value, TreeRows children, std::string_view icon) {
    TreeRow row = HeadingRow(label, value, icon);
    // The value joins the key to tell apart entries that share a label: "Stream" with value "5"
    // has the key "Stream5".
    row.key += value;
    row.children = std::move(children);
    return row;
}

TreeRow GroupRow(std::string_view title, TreeRows children, std::string_view icon) {
    TreeRow row = MakeRow(icon, {{std::string(title), RowStyle::Heading}}, std::string(title));
    row.children = std::move(children);
    return row;
}

void Append(TreeRows& rows, TreeRows more) {
    std::ranges::move(more, std::back_inserter(rows));
}

// Each key is made once, not at every comparison. The position breaks ties, so rows with equal
// keys keep their order: "b", "A", "a" becomes "A", "a", "b".
void SortByLabel(TreeRows& rows) {
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        order.emplace_back(SortKey(rows[i]), i);
    }
    std::ranges::sort(order);

    TreeRows sorted;
    sorted.reserve(rows.size());
    for (const auto& [text, position] : order) {
        sorted.push_back(std::move(rows[position]));
    }
    rows = std::move(sorted);
}

// Sets the padlock but never removes one, so a later call with false leaves an earlier mark
// standing.
void MarkScrambled(TreeRow& row, bool scrambled) {
    if (scrambled) row.stateIcon = TreeIcon::Padlock;
}

Segment RateSegment(uint32_t bitrate, uint32_t share) {
    std::string text;
    WriteRate(text, bitrate, share);
    return {std::move(text), RowStyle::Rate};
}

// Written by hand: a refresh of a large multiplex writes thousands of them.
void WriteRate(std::string& text, uint32_t bitrate, uint32_t share) {
    constexpr uint32_t kThousand = 1000;
    // digits10 is 9 for this type, but its largest value, 4294967295, has ten digits, hence the
    // one more.
    std::array<char, std::numeric_limits<uint32_t>::digits10 + 1> digits{};
    // The view points into the shared buffer, so each result must be used up before the next call
    // writes over it.
    const auto Digits = [&digits](uint32_t value) {
        return std::string_view(digits.data(), std::to_chars(digits.begin(), digits.end(), value).ptr);
    };
    text.clear();
    text.reserve(sizeof(" (4,294,967Kbps, 4294967.295%)"));
    text += " (";
    const std::string_view kilobits = Digits(bitrate / kThousand);
    for (size_t i = 0; i < kilobits.size(); ++i) {
        // A comma goes in wherever a multiple of three digits is left: in 1234 that is before the
        // 2, giving "1,234".
        if (i > 0 && (kilobits.size() - i) % 3 == 0) text += ',';
        text += kilobits[i];
    }
    text += "Kbps, ";
    text += Digits(share / kThousand);
    text += '.';
    const std::string_view fraction = Digits(share % kThousand);
    // Pads the thousandths to three digits. A share of 12045 splits into 12 and 45 and reads
    // "12.045%"; without the zero it would read "12.45%".
    text.append(3 - fraction.size(), '0');
    text += fraction;
    text += "%)";
}

std::string_view YesNo(bool value) {
    return value ? "Yes" : "No";
}

}  // namespace strevan
