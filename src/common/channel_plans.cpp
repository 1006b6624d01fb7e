#include "common/channel_plans.h"

#include <fmt/printf.h>

#include <array>
#include <stdexcept>

#include "common/number_text.h"

namespace strevan {
namespace {

// Channels `first` to `last`, evenly spaced.
struct Band {
    int first;
    int last;
    uint32_t firstKhz;
    uint32_t stepKhz;
};

template <size_t kCount>
consteval std::array<RfChannel, kCount> Channels(std::initializer_list<Band> bands) {
    std::array<RfChannel, kCount> channels{};
    size_t count = 0;
    for (const Band& band : bands) {
        for (int number = band.first; number <= band.last; ++number) {
            channels.at(count++) = {number, band.firstKhz + band.stepKhz * (number - band.first)};
        }
    }
    if (count != kCount) throw std::logic_error("the bands do not fill the plan");
    return channels;
}

constexpr auto kKorTerrestrial = Channels<68>(
    {{2, 4, 57'000, 6000}, {5, 6, 79'000, 6000}, {7, 13, 177'000, 6000}, {14, 69, 473'000, 6000}});

constexpr auto kKorCable = Channels<157>({{2, 4, 57'000, 6000},
                                          {5, 6, 79'000, 6000},
                                          {7, 13, 177'000, 6000},
                                          {14, 22, 123'000, 6000},
                                          {23, 94, 219'000, 6000},
                                          {95, 99, 93'000, 6000},
                                          {100, 158, 651'000, 6000}});

constexpr auto kEuNormal =
    Channels<60>({{2, 4, 50'500, 7000}, {5, 12, 177'500, 7000}, {21, 69, 474'000, 8000}});

constexpr auto kEuSpecial =
    Channels<41>({{1, 10, 107'500, 7000}, {11, 20, 233'500, 7000}, {21, 41, 306'000, 8000}});

// These channels are numbered by their frequency in MHz.
constexpr auto kEuDigital = [] {
    constexpr std::array kMhz{73,  81,  113, 114, 121, 122, 129, 130, 137, 138, 145, 146,
                              153, 154, 161, 162, 169, 170, 178, 186, 194, 202, 210, 218,
                              226, 234, 242, 250, 258, 266, 274, 282, 290, 298};
    std::array<RfChannel, kMhz.size()> channels{};
    for (size_t i = 0; i < kMhz.size(); ++i) {
        channels[i] = {kMhz[i], kMhz[i] * 1000U};
    }
    return channels;
}();

constexpr ChannelPlan kPlans[] = {
    {"KOR-Terrestrial", "KOR-T", "%d", kKorTerrestrial}, {"KOR-Cable", "KOR-C", "%d", kKorCable},
    {"EU-Normal", "EU-Normal", "%d", kEuNormal},         {"EU-Special", "EU-Special", "S%02d", kEuSpecial},
    {"EU-Digital", "EU-Digital", "D%d", kEuDigital},
};

}  // namespace

std::string ChannelPlan::Label(const RfChannel& channel) const {
    return fmt::sprintf(labelFormat, channel.number);
}

const ChannelPlan* FindChannelPlan(int source) {
    return source >= 1 && source <= std::ssize(kPlans) ? &kPlans[source - 1] : nullptr;
}

std::optional<RfChannel> FindChannel(int source, uint32_t position) {
    const ChannelPlan* plan = FindChannelPlan(source);
    if (plan == nullptr || position >= plan->channels.size()) return std::nullopt;
    return plan->channels[position];
}

std::string FormatMhz(uint32_t frequencyKhz) {
    return fmt::format("{}", frequencyKhz / 1000.0);
}

std::string FrequencyText(uint32_t frequencyKhz) {
    return frequencyKhz % 1000 == 0 ? WithThousands(frequencyKhz / 1000) + " MHz"
                                    : WithThousands(frequencyKhz) + " KHz";
}

}  // namespace strevan
