#include "kvt2api/standards/dtmb.h"

#include <iterator>

#include "common/transport_stream.h"

namespace strevan {

std::optional<DtmbCapacity> DtmbCapacityOf(const _t_KVT_DTMB_CONFIG& config) {
    // An LDPC block of 4QAM-NR and the fifth one of 32QAM span two frames, and exist only at rate 0.8.
    constexpr struct {
        uint32_t blocks;
        uint32_t frames;
    } kConstellations[] = {{1, 2}, {1, 1}, {2, 1}, {5, 2}, {3, 1}};
    constexpr uint32_t kFramesPerSuperFrame[] = {225, 216, 200};
    constexpr int kSuperFramesPerSecond = 8;

    if (config.u4_Constellation >= std::size(kConstellations) || config.u4_CodeRate > 2 ||
        config.u4_FrameHeader >= std::size(kFramesPerSuperFrame)) {
        return std::nullopt;
    }
    const auto [blocks, frames] = kConstellations[config.u4_Constellation];
    if (frames == 2 && config.u4_CodeRate != 2) return std::nullopt;
    const uint32_t packets = blocks * (config.u4_CodeRate + 2);
    const uint32_t unitBytes = packets * kPacketSize * kFramesPerSuperFrame[config.u4_FrameHeader];
    return DtmbCapacity{static_cast<double>(packets) / frames,
                        static_cast<int>(unitBytes * 8 * kSuperFramesPerSecond / frames), unitBytes};
}

double CalcDtmbRevision(uint32_t constellation, uint32_t codeRate, int packetSize) {
    constexpr double kDataSymbols = 3744;
    const auto capacity = DtmbCapacityOf({.u4_Constellation = constellation, .u4_CodeRate = codeRate});
    return capacity && (packetSize == 188 || packetSize == 204)
               ? kDataSymbols / (packetSize * capacity->packetsPerFrame)
               : 0;
}

}  // namespace strevan
