// The five RF channel plans, shared by the tuning code, the log header, the status bar and the dialogs.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace strevan {

struct RfChannel {
    int number;
    uint32_t frequencyKhz;
};

struct ChannelPlan {
    std::string_view name;
    // In the log and the status bar: "KOR-T".
    std::string_view shortName;
    std::string_view labelFormat;
    // In ascending channel number; the configuration stores a position in this list.
    std::span<const RfChannel> channels;

    // "14", "S01" or "D113".
    std::string Label(const RfChannel& channel) const;
};

// The plan of an RF source 1 to 5; null for any other (0 is a frequency typed by hand).
const ChannelPlan* FindChannelPlan(int source);

// Empty when the source is no plan or the position lies outside it.
std::optional<RfChannel> FindChannel(int source, uint32_t position);

// "474" or "205.5".
std::string FormatMhz(uint32_t frequencyKhz);

// "474 MHz" or "205,500 KHz".
std::string FrequencyText(uint32_t frequencyKhz);

}  // namespace strevan
