/*
 * Prepares the data of the two bit-rate graphs. TotalBitrateHistory keeps its samples, extremes
 * and axis from call to call, while ServiceBitrateGraph builds its bars anew from the current
 * groups.
 */
#include "queldo/views/monitoring/bitrate_graphs.h"

#include "queldo/shell/table_es_index.h"

namespace strevan {
namespace {

constexpr int64_t kMegabit = 1'000'000;
constexpr int64_t kWindowMegabits = 8;

constexpr uint32_t kProgramColor = 0xFF0064C8;
constexpr uint32_t kTablesColor = 0xFFE87A0E;
constexpr uint32_t kEtcColor = 0xFF535353;

// 12,300,000 gives 13, an exact 12,000,000 gives 12, and 0 stays 0.
int64_t MegabitsRoundedUp(int64_t bitrate) {
    return (bitrate + kMegabit - 1) / kMegabit;
}

std::string RateText(std::string_view label, uint32_t bitrate) {
    return fmt::format("{} : {} bps", label, WithThousands(bitrate));
}

GraphBar BarOf(const PanelContext& context, const BitrateGroup& group) {
    if (group.kind == BitrateGroupKind::Tables) return {"Tables", group.bitrate, kTablesColor};
    if (group.kind == BitrateGroupKind::Etc) return {"Etc", group.bitrate, kEtcColor};
    const std::string name = context.index.GetServiceName(group.programNumber);
    return {name.empty() ? context.Numbers().Format("Program:0x%04X", group.programNumber) : name,
            group.bitrate, kProgramColor};
}

}  // namespace

void TotalBitrateHistory::UpdateRange(int64_t bitrate) {
    GraphAxis& axis = graph_.axis;
    // The rate lies above this many whole megabits.
    const int64_t band = MegabitsRoundedUp(bitrate) - 1;
    int64_t low = axis.minimum / kMegabit;
    // Places the window for the first sample: 12.3 Mbit/s gives band 12 and a window from 7 to 15.
    // Rates above 0 but below 8 Mbit/s keep the preset minimum.
    if (graph_.lines.empty()) {
        if (bitrate >= kWindowMegabits * kMegabit) low = band - 5;
        if (bitrate == 0) low = band - 2;
    } else if (bitrate >= axis.maximum) {
        // With a window of 7 to 15, a rise to 15.2 Mbit/s moves it to 8 to 16, and a fall to 6.5
        // moves it to 6 to 14.
        low = band + 1 - kWindowMegabits;
    } else if (bitrate <= axis.minimum) {
        low = band;
    }
    axis.minimum = low * kMegabit;
    axis.maximum = (low + kWindowMegabits) * kMegabit;
}

const Graph& TotalBitrateHistory::PushSample(uint32_t bitrate) {
    // Comes before the resize, because UpdateRange knows the first sample by the missing line.
    UpdateRange(bitrate);
    graph_.lines.resize(1);
    auto& samples = graph_.lines[0].samples;
    if (std::ssize(samples) == graph_.capacity) samples.erase(samples.begin());
    samples.emplace_back(bitrate);

    // The zeros before the engine's first measurement are no minimum.
    minimum_ = maximum_ == 0 ? bitrate : std::min(minimum_, bitrate);
    maximum_ = std::max(maximum_, bitrate);
    graph_.title = RateText("Total Bitrate", bitrate);
    graph_.captions = {RateText("MIN", minimum_) + " | " + RateText("MAX", maximum_)};
    return graph_;
}

Graph ServiceBitrateGraph(const PanelContext& context) {
    Graph graph = EmptyGraph(GraphPreset::ServiceBitrate);
    for (const BitrateGroup& group : context.index.Rates().groups) {
        graph.bars.push_back(BarOf(context, group));
        // Scales to the highest peak of the groups, not their present rates, and never goes below
        // the preset maximum.
        graph.axis.maximum = std::max(graph.axis.maximum, MegabitsRoundedUp(group.maximum) * kMegabit);
    }
    if (graph.axis.maximum <= 2 * kMegabit) graph.axis.step = kMegabit / 5;
    return graph;
}

}  // namespace strevan
