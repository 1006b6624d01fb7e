/*
 * Builds altered copies of a transport stream, or alters it in place, and checks continuity
 * counters, always in steps of whole packets. The functions that thin out null packets pass a
 * predicate to RemoveNulls, which does the copying. Those that insert, cut, jump or freeze turn a
 * PCR number into a packet index through PcrsOf, which throws when the stream has too few PCRs.
 * Adding or dropping packets returns a new buffer, while the jump and the freeze write into the
 * caller's stream.
 */
#include "support/stream_transforms.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "support/faults.h"

namespace strevan::test {
namespace {

ByteSpan PacketOf(ByteSpan stream, size_t index) {
    return stream.subspan(index * kPacketSize, kPacketSize);
}

// Bytes after the last whole packet do not count: 1000 bytes of 188-byte packets make 5, and the
// other 60 are ignored.
size_t PacketCount(ByteSpan stream) {
    return stream.size() / kPacketSize;
}

std::vector<size_t> PcrsOf(ByteSpan stream, uint16_t pcrPid, size_t needed) {
    std::vector<size_t> pcrs = FindPcrPackets(stream, pcrPid);
    if (pcrs.size() < needed) throw std::out_of_range("the stream has too few PCRs");
    return pcrs;
}

}  // namespace

Bytes RemoveNulls(ByteSpan stream, uint16_t pcrPid, const std::function<bool(size_t, size_t)>& keep) {
    Bytes kept;
    kept.reserve(stream.size());
    size_t interval = 0;
    size_t nth = 0;
    for (size_t index = 0; index < PacketCount(stream); ++index) {
        const ByteSpan packet = PacketOf(stream, index);
        const uint16_t pid = PidOf(packet);
        if (pid == pcrPid && PcrOf(packet)) {
            ++interval;
            nth = 0;
        }
        if (pid == kNullPid && !keep(interval, nth++)) continue;
        kept.insert(kept.end(), packet.begin(), packet.end());
    }
    return kept;
}

Bytes WithoutNulls(ByteSpan stream) {
    return RemoveNulls(stream, kNullPid, [](size_t, size_t) { return false; });
}

Bytes WithEveryOtherNull(ByteSpan stream) {
    return RemoveNulls(stream, kNullPid, [](size_t, size_t nth) { return nth % 2 == 0; });
}

Bytes WithoutNullsAfter(ByteSpan stream, uint16_t pcrPid, size_t pcr) {
    // Interval 0 lies before the first PCR, so PCR 0 opens interval 1 and `pcr` opens interval pcr
    // + 1.
    return RemoveNulls(stream, pcrPid, [pcr](size_t interval, size_t) { return interval != pcr + 1; });
}

Bytes WithExactPcrAfter(ByteSpan stream, uint16_t pcrPid, size_t pcr) {
    const auto pcrs = PcrsOf(stream, pcrPid, pcr + 2);
    const size_t at = pcrs[pcr];
    // As a remultiplexer would, in place of the first null packet before the next PCR, if there is one, so
    // that the packets after keep their places.
    size_t replaced = pcrs[pcr + 1];
    for (size_t index = at + 1; index < pcrs[pcr + 1]; ++index) {
        if (PidOf(PacketOf(stream, index)) == kNullPid) {
            replaced = index;
            break;
        }
    }
    const bool grows = replaced == pcrs[pcr + 1];
    const int64_t from = *PcrOf(PacketOf(stream, at));
    const int64_t to = *PcrOf(PacketOf(stream, pcrs[pcr + 1]));
    // Packet steps between the two PCRs in the result. With PCRs at packets 10 and 20, replacing a
    // null packet leaves 10 steps and inserting makes 11. The new PCR lies one step after the
    // first, so it adds a tenth or an eleventh of the distance, rounded down.
    const auto packets = static_cast<int64_t>(pcrs[pcr + 1] - at + (grows ? 1 : 0));
    const int64_t value = from + ((to - from + kPcrWrap) % kPcrWrap) / packets;

    std::array<uint8_t, kPacketSize> added{};
    added.fill(0xFF);
    const ByteSpan before = PacketOf(stream, at);
    added[0] = kSyncByte;
    added[1] = before[1] & 0x1F;
    added[2] = before[2];
    // An adaptation field without payload, not scrambled. The counter is repeated because only
    // payload advances it.
    added[3] = 0x20 | (before[3] & 0x0F);
    added[4] = kPacketSize - kPacketHeaderSize - 1;
    added[5] = 0x10;
    SetPcr(Packet(added), value);

    const auto offsetOf = [](size_t index) { return static_cast<ptrdiff_t>(index * kPacketSize); };
    Bytes result(stream.begin(), stream.begin() + offsetOf(at + 1));
    result.insert(result.end(), added.begin(), added.end());
    result.insert(result.end(), stream.begin() + offsetOf(at + 1), stream.begin() + offsetOf(replaced));
    // An insertion resumes at the next PCR packet, which is not copied yet; a replacement resumes
    // after the null packet.
    const size_t rest = grows ? replaced : replaced + 1;
    result.insert(result.end(), stream.begin() + offsetOf(rest),
                  stream.begin() + offsetOf(PacketCount(stream)));
    return result;
}

Bytes CutAfter(ByteSpan stream, uint16_t pcrPid, size_t pcr, size_t count) {
    // Both end packets survive: with pcr 2 and count 3 the copy stops after PCR 2 and resumes at
    // PCR 5, so six PCRs are needed and PCRs 3 and 4 are lost.
    const auto pcrs = PcrsOf(stream, pcrPid, pcr + count + 1);
    Bytes result(stream.begin(), stream.begin() + static_cast<ptrdiff_t>((pcrs[pcr] + 1) * kPacketSize));
    result.insert(result.end(), stream.begin() + static_cast<ptrdiff_t>(pcrs[pcr + count] * kPacketSize),
                  stream.begin() + static_cast<ptrdiff_t>(PacketCount(stream) * kPacketSize));
    return result;
}

void AnnounceJumpAfter(Bytes& stream, uint16_t pcrPid, size_t pcr, int64_t ticks) {
    const size_t from = PcrsOf(stream, pcrPid, pcr + 2)[pcr + 1];
    ShiftTimeBase(stream, from, ticks);
    std::vector<bool> announced(kPidCount);
    for (size_t index = from; index < PacketCount(stream); ++index) {
        const uint16_t pid = PidOf(PacketOf(stream, index));
        if (announced[pid] || !PcrOf(PacketOf(stream, index))) continue;
        SetDiscontinuityIndicator(stream, index);
        announced[pid] = true;
    }
}

size_t FreezePcrsAfter(Bytes& stream, uint16_t pcrPid, size_t pcr, int64_t ticks) {
    const auto pcrs = PcrsOf(stream, pcrPid, pcr + 1);
    const int64_t held = *PcrOf(PacketOf(stream, pcrs[pcr]));
    size_t frozen = 0;
    for (size_t k = pcr + 1; k < pcrs.size(); ++k) {
        const Packet packet = PacketAt(stream, pcrs[k]);
        // Reads the PCR before it is overwritten, modulo the wrap. With PCRs 40 ms apart and
        // 27,000,000 ticks (one second), 24 are frozen, and the 25th, exactly one second on, ends
        // the loop.
        if ((*PcrOf(packet) - held + kPcrWrap) % kPcrWrap >= ticks) break;
        SetPcr(packet, held);
        ++frozen;
    }
    return frozen;
}

std::vector<uint16_t> PidsWithBrokenCounters(ByteSpan stream) {
    std::vector<int> last(kPidCount, -1);
    std::vector<uint16_t> broken;
    for (size_t index = 0; index < PacketCount(stream); ++index) {
        const ByteSpan packet = PacketOf(stream, index);
        const uint16_t pid = PidOf(packet);
        if (pid == kNullPid || (packet[1] & 0x80) != 0) continue;
        const int counter = packet[3] & 0x0F;
        const bool hasPayload = (packet[3] & 0x10) != 0;
        const bool announced = (packet[3] & 0x20) != 0 && packet[4] > 0 && (packet[5] & 0x80) != 0;
        if (last[pid] >= 0 && !announced) {
            // After 15, a packet with payload must carry 0, and one without payload 15 again.
            const int expected = (last[pid] + (hasPayload ? 1 : 0)) & 0x0F;
            // The one legal repetition is of a packet with payload.
            if (counter != expected && !(hasPayload && counter == last[pid])) broken.push_back(pid);
        }
        // Taken over after a break too, so one loss is reported once: the counters 4, 7, 8 give a
        // single entry.
        last[pid] = counter;
    }
    return broken;
}

}  // namespace strevan::test
