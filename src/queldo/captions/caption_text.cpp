/*
 * Parses a cc_data triplet and provides the text edits and log cells that both decoders build on.
 * The edits work in place on UTF-16 text whose lines end in CR LF.
 */
#include "queldo/captions/caption_text.h"

#include <fmt/printf.h>

#include "platform/utf16.h"

namespace strevan {
namespace {

constexpr uint8_t kMarkerBits = 0x1F;
// 16 rows of 42 columns with their line breaks.
constexpr size_t kMaxTextLength = 704;

}  // namespace

CcTriplet::CcTriplet(BitReader& in)
    : hasMarkers(in.ReadBits(5) == kMarkerBits),
      valid(in.ReadFlag()),
      type(in.Read<Type>(2)),
      data(in.ReadBytes(2)) {}

void Backspace(std::u16string& text) {
    if (!text.empty()) text.resize(text.size() - (text.ends_with(kLineBreak) ? kLineBreak.size() : 1));
}

void DropLines(std::u16string& text, size_t count) {
    for (; count > 0; --count) {
        // Without a line feed, npos + 1 wraps to 0 and nothing is erased.
        text.erase(0, text.find(u'\n') + 1);
    }
}

void LimitLength(std::u16string& text) {
    if (text.size() > kMaxTextLength) text.erase(0, text.size() - kMaxTextLength);
}

std::string CellText(std::u16string_view text) {
    std::string cell;
    for (const char character : ToUtf8(text)) {
        cell.append(character == '"' ? 2 : 1, character);
    }
    return cell;
}

std::string LogRowHead(uint64_t pts, std::string_view standard, std::string_view service, ByteSpan bytes) {
    std::string hex;
    for (const uint8_t byte : bytes) {
        hex += fmt::sprintf("%02X ", byte);
    }
    // Leaves the row open: the caller adds the remaining cells and the line break.
    return fmt::sprintf("\"%u\"\t\"%s\"\t\"%s\"\t\"%u\"\t\"%s\"\t", pts, standard, service, bytes.size(),
                        hex);
}

}  // namespace strevan
