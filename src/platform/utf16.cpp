/*
 * Converts text by taking one code point at a time off the front of a view and encoding it in the
 * other form. Each TakeCode() needs a view that is not empty and removes at least one unit, so the
 * loops end even on malformed input. The field functions add the handling of terminators on top.
 */
#include "platform/utf16.h"

#include <bit>
#include <cstdint>

namespace strevan {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kFirstPairedCode = 0x10000;
constexpr char32_t kLastCode = 0x10FFFF;
// By the number of continuation bytes.
constexpr char32_t kFirstCodeOfLength[] = {0, 0x80, 0x800, kFirstPairedCode};
constexpr uint8_t kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};

bool IsIn(char32_t surrogates, char32_t code) {
    // Each half of the surrogates spans 0x400 codes, so the bits above the low ten tell them
    // apart.
    return code >> 10 == surrogates >> 10;
}

bool IsSurrogate(char32_t code) {
    return IsIn(kHighSurrogates, code) || IsIn(kLowSurrogates, code);
}

char32_t TakeCode(std::string_view& text) {
    const auto lead = static_cast<uint8_t>(text.front());
    text.remove_prefix(1);
    const int length = std::countl_one(lead);
    if (length == 0) return lead;
    if (length == 1 || length > 4) return kReplacement;
    // The count of leading ones is the length in bytes. For E2 82 AC it is 3, the lead gives 2,
    // and the two continuation bytes make it 0x82 and then 0x20AC.
    char32_t code = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) {
        // The byte that does not fit stays in the text and starts the next character: E2 82 41
        // gives U+FFFD and then "A".
        if (text.empty() || (text.front() & 0xC0) != 0x80) return kReplacement;
        code = code << 6 | (text.front() & 0x3F);
        text.remove_prefix(1);
    }
    // Refuses overlong forms too: C0 80 decodes to 0, which is below 0x80.
    const bool valid = code >= kFirstCodeOfLength[length - 1] && code <= kLastCode && !IsSurrogate(code);
    return valid ? code : kReplacement;
}

char32_t TakeCode(std::u16string_view& text) {
    const char32_t first = text.front();
    text.remove_prefix(1);
    if (!IsSurrogate(first)) return first;
    if (!IsIn(kHighSurrogates, first) || text.empty() || !IsIn(kLowSurrogates, text.front()))
        return kReplacement;
    const char32_t second = text.front();
    text.remove_prefix(1);
    // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return kFirstPairedCode + ((first - kHighSurrogates) << 10) + (second - kLowSurrogates);
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
    std::u16string result;
    while (!utf8.empty()) {
        const char32_t code = TakeCode(utf8);
        if (code < kFirstPairedCode) {
            result += static_cast<char16_t>(code);
        } else {
            result += static_cast<char16_t>(kHighSurrogates + ((code - kFirstPairedCode) >> 10));
            result += static_cast<char16_t>(kLowSurrogates + (code & 0x3FF));
        }
    }
    return result;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string result;
    while (!utf16.empty()) {
        const char32_t code = TakeCode(utf16);
        int continuations = 3;
        // Ends at index 0 at the latest, since no code is below 0.
        while (code < kFirstCodeOfLength[continuations]) {
            --continuations;
        }
        result += static_cast<char>(kLeadMarks[continuations] | code >> (6 * continuations));
        while (continuations-- > 0) {
            result += static_cast<char>(0x80 | (code >> (6 * continuations) & 0x3F));
        }
    }
    return result;
}

std::string FieldText(std::span<const char16_t> field) {
    const std::u16string_view text(field.data(), field.size());
    return ToUtf8(text.substr(0, text.find(u'\0')));
}

bool SetFieldText(std::span<char16_t> field, std::string_view utf8) {
    const std::u16string text = ToUtf16(utf8);
    // The equal case is refused because the terminator needs a place: a field of 8 units takes 7.
    // The field is then left untouched.
    if (text.size() >= field.size()) return false;
    std::fill(std::ranges::copy(text, field.begin()).out, field.end(), u'\0');
    return true;
}

}  // namespace strevan
