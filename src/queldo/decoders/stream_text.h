// Characters from a stream as UTF-8 that is safe to show: a control character is always a blank.
#pragma once

#include <string>
#include <string_view>

#include "common/bytes.h"

namespace strevan {

// The bytes 0x21 to 0x7D stand for themselves; any other is a blank.
std::string PlainAsciiText(ByteSpan bytes);

// Each byte is the character of that number.
std::string Latin1Text(ByteSpan bytes);

// Code units with the high byte first. An odd last byte is ignored.
std::string Utf16Text(ByteSpan bytes);

std::string Quoted(std::string_view text);

// An ISO 639 code as "'eng'"; all ones is "Undefined".
std::string GetLanguageCodeText(uint32_t code);

}  // namespace strevan
