/*
 * Ties the chosen adapter to 24 bits of a CRC of its name, and finds its index again by comparing
 * the marks of the names now listed. Equal marks resolve to the first name in the list.
 */
#include "queldo_control/config/adapter_choice.h"

#include <algorithm>

#include "common/crc32.h"

namespace strevan {
namespace {

constexpr uint8_t kNoAdapter = 0xFF;

using Mark = std::array<uint8_t, 3>;

// Never all zero, which is no mark.
Mark MarkOf(const std::string& name) {
    const uint32_t crc = Crc32Mpeg2({reinterpret_cast<const uint8_t*>(name.data()), name.size()});
    const Mark mark{uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)};
    // A CRC of 0x5A000000 leaves 0, 0, 0 and becomes 1, 0, 0.
    return mark == Mark{} ? Mark{1, 0, 0} : mark;
}

}  // namespace

void MarkAdapter(_QUELDO_CONFIG_t& config, std::span<const std::string> names) {
    if (config.u1_IP_DeviceNum < names.size()) config.pids.padding = MarkOf(names[config.u1_IP_DeviceNum]);
}

AdapterChoice FindMarkedAdapter(_QUELDO_CONFIG_t& config, std::span<const std::string> names) {
    if (config.pids.padding == Mark{}) return AdapterChoice::Unmarked;
    const auto found = std::ranges::find(names, config.pids.padding, MarkOf);
    if (found == names.end()) {
        // With up to 255 names, 0xFF fails the range test in MarkAdapter, which then leaves the
        // mark alone.
        config.u1_IP_DeviceNum = kNoAdapter;
        return AdapterChoice::Gone;
    }
    config.u1_IP_DeviceNum = static_cast<uint8_t>(found - names.begin());
    return AdapterChoice::Found;
}

}  // namespace strevan
