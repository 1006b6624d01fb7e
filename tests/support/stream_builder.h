// Multiplexes sections, PES packets and exact PCRs into a transport stream of constant rate.
// For a whole clean multiplex start from multiplex.h; to damage the result see faults.h.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include "common/bytes.h"
#include "platform/clock.h"

namespace strevan::test {

using namespace std::chrono_literals;

// A packet takes exactly half a millisecond.
constexpr uint32_t kDefaultBitRate = 3'008'000;

// At `start`, then every `period` until before `end`. A period of 0 means once.
struct Repeat {
    Duration period{};
    Duration start{};
    Duration end = Duration::max();
};

enum class Packing {
    OwnPackets,  // each section starts a packet
    BackToBack,  // a section starts where the one before ends
};

// One PES packet. Its times count from the start of the stream.
struct AccessUnit {
    Bytes data;
    Duration pts{};
    std::optional<Duration> dts;
};

struct ElementaryStream {
    uint8_t streamId = 0xE0;
    std::vector<AccessUnit> units;
    // A unit is sent at its decoding time, and its time stamps lie this far ahead.
    Duration delay = 300ms;
    // Spaces the packets, as a decoder's transport buffer needs; 0 sends a unit in one burst.
    uint32_t peakBitRate = 0;
};

// When several packets are due, the PAT goes first, then PCRs, then sections, then the rest; null
// packets fill the gaps. What does not fit the rate is late, and what is late at the end is cut.
class StreamBuilder {
public:
    using SectionSource = std::function<std::vector<Bytes>(Duration now)>;

    explicit StreamBuilder(uint32_t bitRate = kDefaultBitRate) : bitRate_(bitRate) {}

    StreamBuilder& Section(uint16_t pid, const Bytes& section, Repeat repeat);
    StreamBuilder& Sections(uint16_t pid, const std::vector<Bytes>& sections, Repeat repeat,
                            Packing packing = Packing::OwnPackets);
    // For content that changes: `source` is asked at each repetition.
    StreamBuilder& ChangingSections(uint16_t pid, SectionSource source, Repeat repeat,
                                    Packing packing = Packing::OwnPackets);

    // Packets that hold `payload` as it is, padded with 0xFF; the first has payload_unit_start_indicator.
    StreamBuilder& Payload(uint16_t pid, const Bytes& payload, Repeat repeat);
    StreamBuilder& Pes(uint16_t pid, const ElementaryStream& stream);
    // A PCR rides on the PID's next packet if one is due, and else gets a packet without payload.
    StreamBuilder& Pcr(uint16_t pid, Repeat repeat = {30ms});

    // The system clock at the first packet, in 27 MHz ticks: just under kPcrWrap gives a wrap.
    StreamBuilder& StartClockAt(int64_t pcr);

    Bytes Build(Duration length) const;

private:
    struct SectionFeed {
        uint16_t pid;
        SectionSource source;
        Repeat repeat;
        Packing packing;
    };
    struct PayloadFeed {
        uint16_t pid;
        Bytes payload;
        Repeat repeat;
    };

    uint32_t bitRate_;
    int64_t startPcr_ = 27'000'000;
    std::vector<SectionFeed> sections_;
    std::vector<PayloadFeed> payloads_;
    std::vector<std::pair<uint16_t, ElementaryStream>> streams_;
    std::vector<std::pair<uint16_t, Repeat>> pcrs_;
};

}  // namespace strevan::test
