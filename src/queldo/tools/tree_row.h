// A row of a tree or list as plain data: what the formatters make and TreeView shows. No Qt here.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace strevan {

struct TextStyle {
    uint32_t color = 0x303030;  // 0x00BBGGRR
    bool bold = false;

    bool operator==(const TextStyle&) const = default;
};

// UTF-8 text in one style. The text is only ever text: a control character in it shows as a blank.
struct Segment {
    Segment(std::string content, TextStyle look = {}) : text(std::move(content)), style(look) {}
    Segment(const char* content, TextStyle look = {}) : text(content), style(look) {}

    bool operator==(const Segment&) const = default;

    std::string text;
    TextStyle style;
};

struct TreeRow;
using TreeRows = std::vector<TreeRow>;

struct TreeRow {
    // Tells the row from its siblings from one update to the next. Siblings with the same key, such as
    // none, are told apart by their order.
    std::string key;
    // Names for the view's icon source; empty for none. The state icon stands before the other.
    std::string icon;
    std::string stateIcon;
    // The first column, drawn left to right.
    std::vector<Segment> label;
    // The columns after the first; missing ones are empty.
    std::vector<Segment> columns;
    // Behind the whole row, as 0x00BBGGRR. Meant for light text on a dark colour.
    std::optional<uint32_t> background;
    TreeRows children;
    // In place of `children`: called when the row is expanded, and at every update while it is.
    std::function<TreeRows()> fill;
    // When not 0, `fill` is called again only after this number has changed.
    uint64_t revision = 0;
    // When not 0, stands for all the row's own fields, its children aside: a row that comes again with the
    // stamp that it had at the last update is taken as it was, and only its children are looked at. An owner
    // that keeps its rows gives a row a new stamp, one that no row of the tree has had, whenever it changes.
    uint64_t stamp = 0;
    // Whether the row starts expanded. After that it is up to the user.
    bool expanded = false;
    // Whatever the owner wants back when the row is selected.
    std::any payload;
};

// The segments of the label as one line, a blank between them.
std::string LabelText(const TreeRow& row);

// A text with a blank in place of each control character.
std::string OneLine(std::string text);

}  // namespace strevan
