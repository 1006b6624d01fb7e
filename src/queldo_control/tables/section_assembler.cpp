/*
 * Cuts the payloads of one PID into sections and hands each to the sink. Feed finds where sections
 * start, Begin notes the first packet's data, and Collect gathers bytes until Deliver can pass the
 * section on and return what follows it. The bytes given to the sink lie in the packet or in the
 * reused buffer, so they hold only during the call.
 */
#include "queldo_control/tables/section_assembler.h"

#include "common/bit_reader.h"
#include "common/table_id.h"
#include "queldo_control/packets/pes_header.h"

namespace strevan {

void SectionAssembler::Feed(const Pass& pass, const PacketRecord& packet) {
    if (packet.continuity != Continuity::InOrder) Abandon();
    if (!packet.HasPayload()) return;
    ByteSpan payload = packet.Payload();
    if (!packet.UnitStart()) {
        if (payload.empty()) Abandon();
        if (collecting_) Collect(payload, packet.Scrambling());
        return;
    }

    BitReader in(payload);
    // The first byte counts what still belongs to the section under way: with 5, bytes 1 to 5 end
    // it and a new one starts at byte 6.
    const ByteSpan tail = in.ReadBytes(in.Read<uint8_t>());
    if (!in.HasMore() || StartsPesPacket(payload)) {
        Abandon();
        // Begun only to be abandoned, so that the sink hears of the packet if it is scrambled.
        Begin(pass, packet);
        return Abandon();
    }
    if (collecting_) Collect(tail, packet.Scrambling());
    // Does nothing if the tail completed the section; otherwise it came up short and is given up.
    Abandon();
    for (payload = in.Rest(); !payload.empty() && payload.front() != TableId::Stuffing;) {
        Begin(pass, packet);
        payload = Collect(payload, packet.Scrambling());
    }
}

void SectionAssembler::Begin(const Pass& pass, const PacketRecord& packet) {
    section_ = {packet.pid, {}, packet.Scrambling(), pass.TimeOf(packet), pass.PositionOf(packet)};
    bytes_.clear();
    collecting_ = true;
}

ByteSpan SectionAssembler::Collect(ByteSpan payload, uint8_t scrambling) {
    const auto fillTo = [&](size_t size) {
        // The inner minimum keeps the subtraction from wrapping: for size 3 with 2 bytes held, 1
        // is taken.
        const size_t count = std::min(payload.size(), size - std::min(size, bytes_.size()));
        bytes_.insert(bytes_.end(), payload.begin(), payload.begin() + static_cast<ptrdiff_t>(count));
        payload = payload.subspan(count);
        return bytes_.size() >= size;
    };
    if (!payload.empty()) section_.scrambling = std::max(section_.scrambling, scrambling);
    // A section that lies whole in the packet is handed on where it stands.
    if (bytes_.empty() && payload.size() >= kSectionHeaderSize) {
        // The low 12 bits are the length after the header: 0x00B00D gives 13.
        const size_t size = kSectionHeaderSize + (BitReader(payload).PeekBits(24) & 0xFFF);
        if (size <= payload.size()) return Deliver(payload.first(size), payload.subspan(size));
    }
    if (!fillTo(kSectionHeaderSize)) return {};
    const size_t size = kSectionHeaderSize + (BitReader(bytes_).PeekBits(24) & 0xFFF);
    if (size > kMaxSectionSize) {
        Abandon();
        return {};
    }
    if (!fillTo(size)) return {};
    return Deliver(bytes_, payload);
}

ByteSpan SectionAssembler::Deliver(ByteSpan whole, ByteSpan rest) {
    collecting_ = false;
    section_.bytes = whole;
    sink_(section_);
    // A packet padded with zeros is one fault, not one for every three bytes.
    return BitReader(whole).PeekBits(24) != 0 ? rest : ByteSpan();
}

// What is really scrambled seldom has a length that fits, yet the checks must hear of it.
void SectionAssembler::Abandon() {
    if (std::exchange(collecting_, false) && section_.scrambling != 0) sink_(section_);
}

}  // namespace strevan
