/*
 * Selects packets by looking for a video parameter set near their start and then counting down a
 * few packets after it. OnIntraPicture() feeds back the time from which Admits() measures the gap.
 */
#include "queldo/player/hevc_gate.h"

#include "common/bit_reader.h"
#include "common/transport_stream.h"

namespace strevan {
namespace {

struct GateRule {
    int gapSeconds;
    int packetsAfterParameters;
};

// By HevcMode.
constexpr GateRule kGateRules[] = {{5, 2}, {3, 5}, {1, 10}};

// ITU-T H.265, 7.3.1.2 and B.2.
bool HasVideoParameterSet(ByteSpan packet) {
    constexpr size_t kSearchedBytes = 1000;
    constexpr uint64_t kStartCode = 1;
    constexpr uint64_t kVpsType = 32;
    for (BitReader in(packet.first(std::min(packet.size(), kSearchedBytes))); in.HasMore(); in.SkipBytes(1)) {
        // Start code and first header byte together: 00 00 01 40 passes, since 0x40 >> 1 is 32.
        const uint64_t word = in.PeekBits(32);
        if (word >> 8 == kStartCode && (word >> 1 & 0x3F) == kVpsType) return true;
    }
    return false;
}

}  // namespace

HevcGate::HevcGate(HevcMode mode)
    : gapTicks_(kGateRules[static_cast<size_t>(mode)].gapSeconds * kPtsHz),
      packetsAfterParameters_(kGateRules[static_cast<size_t>(mode)].packetsAfterParameters) {}

bool HevcGate::Admits(ByteSpan packet, std::optional<int64_t> pts) {
    if (pts && lastIPts_ && *pts > *lastIPts_ && *pts - *lastIPts_ < gapTicks_) {
        // Gives up the rest of the run, so that after the gap a new parameter set is needed.
        keepCountdown_ = 0;
        return false;
    }
    if (keepCountdown_ > 0) {
        --keepCountdown_;
        return true;
    }
    if (!HasVideoParameterSet(packet)) return false;
    keepCountdown_ = packetsAfterParameters_;
    return true;
}

}  // namespace strevan
