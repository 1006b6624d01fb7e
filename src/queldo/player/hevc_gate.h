// Thins an HEVC stream out to the few packets that give one I picture every so many seconds.
#pragma once

#include "queldo/player/player_types.h"

namespace strevan {

// Time stamps are in 90 kHz ticks.
class HevcGate {
public:
    // Any mode but HevcMode::AllFrames.
    explicit HevcGate(HevcMode mode);

    // Lets a packet with a video parameter set through, and a few after it, unless it lies in the gap
    // behind the last I picture.
    bool Admits(ByteSpan packet, std::optional<int64_t> pts);
    void OnIntraPicture(int64_t pts) { lastIPts_ = pts; }

private:
    int64_t gapTicks_;
    int packetsAfterParameters_;
    int keepCountdown_ = 0;
    std::optional<int64_t> lastIPts_;
};

}  // namespace strevan
