// Numbers as text: hexadecimal or decimal as the user chose, and with thousands separators.
#pragma once

#include <fmt/printf.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace strevan {

class NumberStyle {
public:
    constexpr NumberStyle() = default;
    constexpr explicit NumberStyle(bool decimal) : decimal_(decimal) {}

    constexpr bool IsDecimal() const { return decimal_; }
    bool operator==(const NumberStyle&) const = default;

    // Number(256, 4) is "0x0100" or "256".
    std::string Number(uint64_t value, int hexDigits) const;

    // As fmt::sprintf, of a text written once, in its hexadecimal form: in the decimal style every
    // "0x%X" of it, whatever its width, stands for "%u".
    template <class... Args>
    std::string Format(std::string_view hexFormat, const Args&... args) const {
        return decimal_ ? fmt::sprintf(ToDecimalFormat(hexFormat), args...)
                        : fmt::sprintf(hexFormat, args...);
    }

private:
    static std::string ToDecimalFormat(std::string_view hexFormat);

    bool decimal_ = false;
};

// 19392658 is "19,392,658".
std::string WithThousands(uint64_t value);

}  // namespace strevan
