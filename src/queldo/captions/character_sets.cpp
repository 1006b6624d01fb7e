/*
 * Maps the character codes of CEA-608 and CEA-708 captions to UTF-16. Sets close to ISO 8859-1 are
 * tables of exceptions searched by Find, the special and extended CEA-608 sets are strings indexed
 * by the low bits of the code, and 16-bit characters may go through iconv. A result of 0 tells the
 * caller that there is no character to write.
 */
#include "queldo/captions/character_sets.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "common/bit_reader.h"

namespace strevan {
namespace {

struct Character {
    uint8_t code;
    char16_t character;
};

// Where a set departs from ISO 8859-1.
constexpr Character kBasicSet[] = {{0x27, u'’'}, {0x2A, u'á'}, {0x5C, u'é'}, {0x5E, u'í'},
                                   {0x5F, u'ó'}, {0x60, u'ú'}, {0x7B, u'ç'}, {0x7C, u'÷'},
                                   {0x7D, u'Ñ'}, {0x7E, u'ñ'}, {0x7F, u' '}};
constexpr Character kG0Set[] = {{0x7F, u'♬'}};
constexpr Character kG1Set[] = {{0xA0, 0},     {0xA2, u'￠'}, {0xA3, u'￡'}, {0xA5, u'￥'},
                                {0xAC, u'￢'}, {0xAD, u'-'},  {0xAF, u'￣'}};

constexpr Character kG2Set[] = {{0x25, u'…'}, {0x2A, u'Š'}, {0x2C, u'Œ'}, {0x31, u'‘'}, {0x32, u'’'},
                                {0x33, u'“'}, {0x34, u'”'}, {0x35, u'•'}, {0x39, u'™'}, {0x3A, u'š'},
                                {0x3C, u'œ'}, {0x3D, u'℠'}, {0x3F, u'Ÿ'}, {0x76, u'⅛'}, {0x77, u'⅜'},
                                {0x78, u'⅝'}, {0x79, u'⅞'}, {0x7A, u'│'}, {0x7B, u'┐'}, {0x7C, u'└'},
                                {0x7D, u'─'}, {0x7E, u'┘'}, {0x7F, u'┌'}};

constexpr std::u16string_view kSpecialSet = u"®°½¿™￠￡♪à èâêîôû";
constexpr std::u16string_view kSpanishFrenchSet = u"ÁÉÓÚÜü´¡*'-© ·\"\"ÀÂÇÈÊËëÎÏïÔÙùÛ«»";
constexpr std::u16string_view kPortugueseGermanSet = u"ÃãÍÌìÒòÕõ{}\\^_|~ÄäÖöß¥¤¦ÅåØø++++";
// The sizes match the masks 0x0F and 0x1F below, which keeps each index inside its string.
static_assert(kSpecialSet.size() == 16 && kSpanishFrenchSet.size() == 32 &&
              kPortugueseGermanSet.size() == 32);

// `otherwise` is what a code outside the table gives: the code itself for sets based on ISO
// 8859-1, 0 for G2.
char16_t Find(std::span<const Character> set, uint8_t code, char16_t otherwise) {
    const auto found = std::ranges::find(set, code, &Character::code);
    return found != set.end() ? found->character : otherwise;
}

// Owns one iconv descriptor, closed by the destructor. A copy would close it a second time, so
// copying is ruled out.
class Cp949 {
public:
    Cp949() = default;
    ~Cp949() {
        if (IsOpen()) iconv_close(converter_);
    }
    Cp949(const Cp949&) = delete;
    Cp949& operator=(const Cp949&) = delete;

    char16_t Convert(uint16_t code) {
        std::array<char, 2> bytes{static_cast<char>(code >> 8), static_cast<char>(code)};
        // Room for two units, as the two bytes may be two characters: 0x0041 converts to a zero
        // and "A", and the zero is passed over below. 0xB0A1 is a single character, U+AC00.
        std::array<uint8_t, 4> units{};
        char* in = bytes.data();
        auto* out = reinterpret_cast<char*>(units.data());
        size_t inLeft = bytes.size();
        size_t outLeft = units.size();
        if (!IsOpen() || iconv(converter_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) return 0;
        BitReader converted(units);
        const auto first = converted.Read<char16_t>();
        return first != 0 ? first : converted.Read<char16_t>();
    }

private:
    // iconv_open reports failure as -1, not as null. Convert then gives 0 for each code.
    bool IsOpen() const { return reinterpret_cast<intptr_t>(converter_) != -1; }

    // UTF-16BE writes no byte order mark, which would otherwise take the place of the first unit.
    iconv_t converter_ = iconv_open("UTF-16BE", "CP949");
};

}  // namespace

char16_t Cea608Basic(uint8_t code) {
    return Find(kBasicSet, code, code);
}

char16_t Cea608Special(uint8_t code) {
    // 0x37 & 0x0F is 7, the musical note.
    return kSpecialSet[code & 0x0F];
}

char16_t Cea608Extended(bool secondSet, uint8_t code) {
    // Code 0x21 has index 1: É in the first set, ã in the second.
    return (secondSet ? kPortugueseGermanSet : kSpanishFrenchSet)[code & 0x1F];
}

char16_t Cea708G0(uint8_t code) {
    return Find(kG0Set, code, code);
}

char16_t Cea708G1(uint8_t code) {
    return Find(kG1Set, code, code);
}

char16_t Cea708G2(uint8_t code) {
    return Find(kG2Set, code, 0);
}

char16_t Cea708P16(uint16_t code, bool unicode) {
    // An iconv descriptor must not be used by two threads at once, so each thread opens its own
    // and keeps it for later calls.
    thread_local Cp949 cp949;
    const char16_t character = unicode ? code : cp949.Convert(code);
    // A control character would break the lines of the text and the rows of the log.
    return character >= u' ' ? character : 0;
}

}  // namespace strevan
