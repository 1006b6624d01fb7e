// The two graphs of the bit-rate panel.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/views/monitoring/graph.h"

namespace strevan {

// The total bit rate at the latest refreshes, in a window of 8 Mbit/s that follows it.
class TotalBitrateHistory {
public:
    const Graph& PushSample(uint32_t bitrate);

private:
    void UpdateRange(int64_t bitrate);

    Graph graph_ = EmptyGraph(GraphPreset::TotalBitrate);
    uint32_t minimum_ = 0;
    uint32_t maximum_ = 0;
};

// A bar for each program, for the tables and for the rest.
Graph ServiceBitrateGraph(const PanelContext& context);

}  // namespace strevan
