#include "queldo/tools/tree_row.h"

#include <algorithm>

namespace strevan {

std::string LabelText(const TreeRow& row) {
    std::string line;
    for (const Segment& segment : row.label) {
        const std::string text = OneLine(segment.text);
        if (!line.empty() && !line.ends_with(' ') && !text.empty() && !text.starts_with(' ')) line += ' ';
        line += text;
    }
    return line;
}

std::string OneLine(std::string text) {
    std::ranges::replace_if(
        text, [](unsigned char character) { return character < ' ' || character == 0x7F; }, ' ');
    return text;
}

}  // namespace strevan
