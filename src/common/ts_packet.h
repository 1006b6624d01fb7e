// A plain look at single packets, for code that surveys a file. The analyser has a faster one of its own.
#pragma once

#include <optional>

#include "common/bit_reader.h"
#include "common/transport_stream.h"

namespace strevan {

// ISO/IEC 13818-1, 2.4.3.2 and 2.4.3.4
struct PacketHeader {
    explicit PacketHeader(ByteSpan packet) {
        BitReader in(packet);
        valid = in.Read<uint8_t>() == kSyncByte;
        in.SkipBits(1);
        unitStart = in.ReadFlag();
        in.SkipBits(1);
        pid = in.Read<uint16_t>(13);
        scrambled = in.ReadBits(2) != 0;
        const bool hasAdaptation = in.ReadFlag();
        hasPayload = in.ReadFlag();
        counter = in.Read<uint8_t>(4);
        if (!hasAdaptation) return;

        const size_t length = in.Read<uint8_t>();
        payloadOffset = std::min(kPacketHeaderSize + 1 + length, kPacketSize);
        in.SkipBits(3);
        if (length <= kPcrFieldSize || !in.ReadFlag()) return;
        in.SkipBits(4);
        const auto base = in.Read<int64_t>(33);
        in.SkipBits(6);
        pcr = base * kPcrTicksPerPtsTick + in.Read<int64_t>(9);
    }

    bool valid;
    bool unitStart;
    uint16_t pid;
    bool scrambled;
    bool hasPayload;
    uint8_t counter;
    size_t payloadOffset = kPacketHeaderSize;
    std::optional<int64_t> pcr;
};

// The rate of a multiplex, from the PCRs of one of its PIDs.
class PcrRateMeter {
public:
    void Take(int64_t pcr, uint64_t packetIndex) {
        // A step of over a second is a discontinuity, and says nothing about the rate.
        const int64_t step = lastPcr_ ? (pcr - *lastPcr_ + kPcrWrap) % kPcrWrap : 0;
        if (step > 0 && step <= kPcrHz) {
            packets_ += packetIndex - lastIndex_;
            ticks_ += step;
        }
        lastPcr_ = pcr;
        lastIndex_ = packetIndex;
    }

    // In bit/s of 188-byte packets.
    std::optional<double> BitRate() const {
        return ticks_ > 0 ? std::optional(1.0 * packets_ * kPacketBits * kPcrHz / ticks_) : std::nullopt;
    }

private:
    std::optional<int64_t> lastPcr_;
    uint64_t lastIndex_ = 0;
    uint64_t packets_ = 0;
    int64_t ticks_ = 0;
};

}  // namespace strevan
