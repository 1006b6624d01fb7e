// A transport-stream file as an endless signal: every lap carries continuity counters, PCR, PTS and DTS on.
#pragma once

#include <fstream>
#include <functional>

#include "common/bytes.h"
#include "software_board/board_description.h"

namespace strevan {

// The file is first read when the signal is first wanted. Its packets may have 188, 192, 204 or 208 bytes.
class LoopedStream {
public:
    explicit LoopedStream(StreamFile file) : description_(std::move(file)) {}

    // 0 when the file is missing or shorter than a packet.
    double BitRate() { return Surveyed().bitRate; }

    // Lets `count` packets go by, and returns the offset in the signal of the first one's first byte.
    uint64_t Pass(uint64_t count);

    // The signal's bytes from `offset` on, in packets of 188 bytes. The bit rate must not be 0.
    void Read(uint64_t offset, std::span<uint8_t> bytes);

private:
    struct Survey {
        uint64_t start = 0;
        size_t stride = 0;
        uint64_t packets = 0;
        double bitRate = 0;
        // By PID: how far the clock that its PCRs or its time stamps follow goes in a lap. The programs of
        // a multiplex may each have a clock of their own.
        std::vector<int64_t> pcrTicksPerLap;
        std::vector<uint8_t> counterStepPerLap;
    };

    const Survey& Surveyed();
    void FindPackets();
    void MeasureLap();
    // Within one lap. What cannot be read any more comes back as zeros.
    void ForEachPacket(uint64_t first, uint64_t count, const std::function<void(std::span<uint8_t>)>& visit);
    void CarryOn(std::span<uint8_t> packet, uint64_t lap) const;

    StreamFile description_;
    std::ifstream file_;
    bool surveyed_ = false;
    Survey survey_;
    uint64_t packetsPassed_ = 0;
};

}  // namespace strevan
