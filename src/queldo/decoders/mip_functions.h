// The functions that a mega-frame initialization packet addresses to a transmitter (TS 101 191, 6.1).
#pragma once

#include <string_view>

#include "queldo/decoders/field_cursor.h"

namespace strevan {

namespace MipFunction {
constexpr uint8_t TimeOffset = 0;
constexpr uint8_t FrequencyOffset = 1;
constexpr uint8_t Power = 2;
constexpr uint8_t PrivateData = 3;
constexpr uint8_t CellId = 4;
constexpr uint8_t Enable = 5;
constexpr uint8_t Bandwidth = 6;
}  // namespace MipFunction

std::string_view GetMipFunctionTagText(uint8_t tag);

// A group for each function, which shows its tag; under it the tag, the length and the body. The text of
// an offset is its signed value with its unit.
void DecodeMipFunctions(FieldCursor& in, size_t byteCount);

}  // namespace strevan
