// The characters of CEA-608 and CEA-708 captions.
#pragma once

#include <cstdint>

namespace strevan {

// CEA-608, 6.4. The codes are 0x20 to 0x7F, 0x30 to 0x3F and 0x20 to 0x3F.
char16_t Cea608Basic(uint8_t code);
char16_t Cea608Special(uint8_t code);
char16_t Cea608Extended(bool secondSet, uint8_t code);

// CEA-708, 7.1. Each gives 0 for a code without a character.
char16_t Cea708G0(uint8_t code);
char16_t Cea708G1(uint8_t code);
char16_t Cea708G2(uint8_t code);
// A 16-bit character is Unicode if the service has the korean_code flag, else KS X 1001 (CP949).
char16_t Cea708P16(uint16_t code, bool unicode);

}  // namespace strevan
