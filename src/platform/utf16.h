// Conversion between the UTF-8 of the code and the UTF-16 of records and log files.
#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace strevan {

// What is malformed becomes U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
std::string ToUtf8(std::u16string_view utf16);

// The text of a record's fixed-size field, up to its terminator or its end.
std::string FieldText(std::span<const char16_t> field);

// Stores a text with its terminator and zeros after it. One that does not fit is refused, not cut.
[[nodiscard]] bool SetFieldText(std::span<char16_t> field, std::string_view utf8);

}  // namespace strevan
