// Tables that give a name to a value or to a range of values.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace strevan {

// {0x01, "Digital TV"}, {0x80, 0xFE, "User Defined"} or, as the last row, Otherwise("Reserved").
struct ValueName {
    constexpr ValueName(uint64_t value, std::string_view text) : ValueName(value, value, text) {}
    constexpr ValueName(uint64_t from, uint64_t to, std::string_view text)
        : first(from), last(to), name(text) {}

    uint64_t first;
    uint64_t last;
    std::string_view name;
};

using ValueNames = std::span<const ValueName>;

constexpr ValueName Otherwise(std::string_view name) {
    return {0, std::numeric_limits<uint64_t>::max(), name};
}

// The first row that holds the value wins; without one the name is empty.
constexpr std::string_view NameOf(ValueNames names, uint64_t value) {
    for (const ValueName& row : names) {
        if (row.first <= value && value <= row.last) return row.name;
    }
    return {};
}

}  // namespace strevan
