// T-DMB: finds the frames of an ETI stream (EN 300 799) and keeps the transmitter's settings.
#pragma once

#include "common/bytes.h"

namespace strevan {

constexpr uint32_t kNoEtiSync = 0x11012;
// A longer block is never taken as scrambled.
constexpr size_t kMaxScrambledSize = 1 << 20;

struct CT_DMB {
    // Takes the offset, the mode and the phase of the first frame; kNoEtiSync without one.
    uint32_t Parse(ByteSpan bytes);

    int mode = 1;
    int bufferOffset = 0;
    int framePhase = 0;
    // Transmitter identification in the null symbol.
    bool tiiOn = false;
    uint8_t tiiMain = 0;
    uint8_t tiiSub = 0;
};

bool StartsWithEtiSync(ByteSpan bytes);

// Its own inverse. The last bytes that do not fill a piece of eight stay as they are.
void DescrambleEti(std::span<uint8_t> bytes);

}  // namespace strevan
