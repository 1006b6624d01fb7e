// What a graph shows, as plain data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace strevan {

struct GraphAxis {
    int64_t minimum = 0;
    int64_t maximum = 0;
    // Between two grid lines, from the minimum on.
    int64_t step = 1;
    // Follows each label.
    std::string unit;

    // Moves a sample that is off the axis to just inside its end.
    int64_t Clamp(int64_t sample) const;

    bool operator==(const GraphAxis&) const = default;
};

struct GraphLine {
    // Empty for no legend.
    std::string legend;
    // The oldest first; the newest stands at the right edge.
    std::vector<std::optional<int64_t>> samples;
};

struct GraphBar {
    std::string label;
    int64_t value = 0;
    uint32_t color = 0;  // ARGB of its outline; the inside is translucent
};

struct Graph {
    GraphAxis axis;
    // How many samples fit the width.
    int capacity = 0;
    std::string title;
    std::vector<std::string> captions;
    std::vector<int64_t> limits;
    // At most two.
    std::vector<GraphLine> lines;
    std::vector<GraphBar> bars;
};

enum class GraphPreset { TotalBitrate, TrHistory, ServiceTiming, RfStatus, ServiceBitrate };

// A graph as it is before it has data.
Graph EmptyGraph(GraphPreset preset);

}  // namespace strevan
