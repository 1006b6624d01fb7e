// Rebuilds the sections of one PID from its packets (ISO/IEC 13818-1, 2.4.4).
#pragma once

#include <functional>
#include <utility>

#include "queldo_control/packets/pass.h"

namespace strevan {

struct Section {
    uint16_t pid = 0;
    // Empty for a scrambled section that could not be put together.
    ByteSpan bytes;
    uint8_t scrambling = 0;  // the highest of its packets
    // Of its first packet.
    StreamTime time;
    int64_t position = 0;
};

class SectionAssembler {
public:
    using Sink = std::function<void(const Section&)>;

    explicit SectionAssembler(Sink sink) : sink_(std::move(sink)) {}

    void Feed(const Pass& pass, const PacketRecord& packet);
    // Drops the section under way.
    void Reset() { collecting_ = false; }

private:
    void Begin(const Pass& pass, const PacketRecord& packet);
    // Returns the bytes that are left when the section is complete.
    ByteSpan Collect(ByteSpan payload, uint8_t scrambling);
    ByteSpan Deliver(ByteSpan whole, ByteSpan rest);
    void Abandon();

    Sink sink_;
    bool collecting_ = false;
    Section section_;
    Bytes bytes_;
};

}  // namespace strevan
