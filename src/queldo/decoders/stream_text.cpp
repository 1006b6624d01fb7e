/*
 * Turns bytes or packed character numbers into UTF-8 text for display. Latin1Text and Utf16Text
 * pass each unit through Printable and collect UTF-16, so that one call of ToUtf8 at the end does
 * the encoding; GetLanguageCodeText builds on Latin1Text and Quoted.
 */
#include "queldo/decoders/stream_text.h"

#include "common/bit_reader.h"
#include "platform/utf16.h"

namespace strevan {
namespace {

constexpr uint32_t kUndefinedLanguage = 0xFFFFFF;
constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kParagraphSeparator = 0x2029;

// 0x7F to 0x9F are controls too: 0x85 becomes a blank, 0xA0 stays. One unit gives one unit, so a
// surrogate pair comes through whole.
char16_t Printable(char16_t unit) {
    const bool control = unit < 0x20 || (unit >= 0x7F && unit < 0xA0);
    return control || unit == kLineSeparator || unit == kParagraphSeparator ? u' ' : unit;
}

}  // namespace

std::string PlainAsciiText(ByteSpan bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        text += byte >= '!' && byte <= '}' ? static_cast<char>(byte) : ' ';
    }
    return text;
}

std::string Latin1Text(ByteSpan bytes) {
    std::u16string text;
    for (const uint8_t byte : bytes) {
        text += Printable(byte);
    }
    return ToUtf8(text);
}

std::string Utf16Text(ByteSpan bytes) {
    std::u16string text;
    BitReader in(bytes);
    for (size_t units = bytes.size() / 2; units > 0; --units) {
        text += Printable(in.Read<char16_t>());
    }
    return ToUtf8(text);
}

std::string Quoted(std::string_view text) {
    std::string quoted(1, '\'');
    return quoted.append(text).append(1, '\'');
}

std::string GetLanguageCodeText(uint32_t code) {
    if (code == kUndefinedLanguage) return "Undefined";
    // 0x656E67 splits into 0x65, 0x6E and 0x67, which gives 'eng'.
    const uint8_t letters[] = {static_cast<uint8_t>(code >> 16), static_cast<uint8_t>(code >> 8),
                               static_cast<uint8_t>(code)};
    return Quoted(Latin1Text(letters));
}

}  // namespace strevan
