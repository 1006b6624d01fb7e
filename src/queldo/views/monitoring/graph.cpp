/*
 * Gives each preset its empty graph and pulls stray samples onto an axis.
 */
#include "queldo/views/monitoring/graph.h"

namespace strevan {

// On the axis -50 to 550 the margin is 600 / 100 + 1 = 7, so 700 becomes 543 and -80 becomes -43;
// samples exactly on the ends stay.
int64_t GraphAxis::Clamp(int64_t sample) const {
    const int64_t margin = (maximum - minimum) / 100 + 1;
    if (sample > maximum) return maximum - margin;
    return sample < minimum ? minimum + margin : sample;
}

Graph EmptyGraph(GraphPreset preset) {
    switch (preset) {
        case GraphPreset::TotalBitrate: return {{0, 8'000'000, 1'000'000}, 100};
        case GraphPreset::TrHistory:
        case GraphPreset::ServiceTiming: return {{-50, 550, 50, " ms"}, 200};
        case GraphPreset::RfStatus: return {{-10, 60, 10, " dB"}, 300, "MER"};
        case GraphPreset::ServiceBitrate: break;
    }
    return {{0, 0, 1'000'000}};
}

}  // namespace strevan
