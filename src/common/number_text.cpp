#include "common/number_text.h"

namespace strevan {

std::string NumberStyle::Number(uint64_t value, int hexDigits) const {
    return decimal_ ? std::to_string(value) : fmt::format("0x{:0{}X}", value, hexDigits);
}

std::string NumberStyle::ToDecimalFormat(std::string_view hexFormat) {
    constexpr std::string_view kPrefix = "0x%";
    std::string format(hexFormat);
    for (size_t at = format.find(kPrefix); at != std::string::npos; at = format.find(kPrefix, at + 1)) {
        const size_t conversion = format.find_first_not_of("0123456789l", at + kPrefix.size());
        if (conversion != std::string::npos && (format[conversion] == 'X' || format[conversion] == 'x')) {
            format.replace(at, conversion + 1 - at, "%u");
        }
    }
    return format;
}

std::string WithThousands(uint64_t value) {
    std::string text = std::to_string(value);
    for (size_t end = text.size(); end > 3; end -= 3) {
        text.insert(end - 3, 1, ',');
    }
    return text;
}

}  // namespace strevan
