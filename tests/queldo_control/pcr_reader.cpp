/*
 * Reads PCRs straight off the bytes of a transport stream and derives from them what an analysis
 * can be compared with: steps between PCRs, a time for each packet, and the expected 2.3 log
 * lines. The PCRs read on the packet grid go through one judgement of what is a jump, which both
 * the packet times and the error lines build on. Nothing is kept between calls.
 */
#include "queldo_control/pcr_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "support/packets.h"

namespace strevan::test {
namespace {

// With packets of 204 bytes, index 2 begins at byte 408 and the view leaves out the 16 bytes after
// the first 188.
ByteSpan PacketOf(ByteSpan stream, size_t index, size_t packetSize) {
    return stream.subspan(index * packetSize, kPacketSize);
}

}  // namespace

std::vector<PcrRead> ReadPcrs(ByteSpan stream, uint16_t pid, size_t packetSize) {
    std::vector<PcrRead> pcrs;
    for (size_t index = 0; (index + 1) * packetSize <= stream.size(); ++index) {
        const ByteSpan packet = PacketOf(stream, index, packetSize);
        // A packet with the transport error bit set may hold a damaged PID or PCR, so it is left
        // out.
        if (packet[0] != kSyncByte || PidOf(packet) != pid || (packet[1] & 0x80) != 0) continue;
        if (const auto pcr = PcrOf(packet)) pcrs.push_back({index, *pcr, (packet[5] & 0x80) != 0});
    }
    return pcrs;
}

// Entry k describes the interval from PCR k - 1 to PCR k; entry 0 has none and keeps its defaults.
std::vector<PcrStep> StepsOf(const std::vector<PcrRead>& pcrs) {
    std::vector<PcrStep> steps(pcrs.size());
    // The rate of the intervals of the last one to two seconds: ticks and packets summed in halves, the
    // older half of a second or more.
    struct Sums {
        int64_t ticks = 0;
        double packets = 0;
    };
    Sums older;
    Sums newer;
    // Ticks per packet, or 0 until a first interval has been counted.
    const auto rate = [&] {
        const double packets = older.packets + newer.packets;
        return packets > 0 ? static_cast<double>(older.ticks + newer.ticks) / packets : 0.0;
    };
    for (size_t k = 1; k < pcrs.size(); ++k) {
        const int64_t step = pcrs[k].value - pcrs[k - 1].value;
        const auto packets = static_cast<double>(pcrs[k].index - pcrs[k - 1].index);
        // A long step is no jump if the packets between account for it: where they should take 10
        // ms, the limit is 4 * 10 + 100 = 140 ms.
        const bool isJump = step < 0 || pcrs[k].signalled ||
                            (step > 100 * kTicksPerMs && step > 4 * rate() * packets + 100 * kTicksPerMs);
        steps[k] = {step, isJump ? std::llround(rate() * packets) : step, isJump};
        // Jumps and repeated values would distort the rate that later jumps are measured by.
        if (isJump || step == 0) continue;
        newer.ticks += step;
        newer.packets += packets;
        if (newer.ticks >= 27'000'000) older = std::exchange(newer, {});
    }
    return steps;
}

// Needs two PCRs at least, as a slope takes a pair. With PCRs of 1000 ticks at packet 10 and 6000
// at packet 20, packet 14 gets 1000 + 4 * 500 = 3000.
std::vector<int64_t> PacketTimes(ByteSpan stream, uint16_t pid, size_t packetSize) {
    const auto pcrs = ReadPcrs(stream, pid, packetSize);
    const auto steps = StepsOf(pcrs);
    std::vector<int64_t> ticks(pcrs.size());
    for (size_t k = 0; k < pcrs.size(); ++k) {
        ticks[k] = k == 0 ? pcrs[0].value : ticks[k - 1] + steps[k].elapsed;
    }
    std::vector<int64_t> times(stream.size() / packetSize);
    size_t k = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        while (k + 1 < pcrs.size() && pcrs[k + 1].index <= i) {
            ++k;
        }
        // Packets after the last PCR continue the slope of the last interval; those before the
        // first extend the first one backwards.
        const size_t from = std::min(k, pcrs.size() - 2);
        const double slope = static_cast<double>(ticks[from + 1] - ticks[from]) /
                             static_cast<double>(pcrs[from + 1].index - pcrs[from].index);
        times[i] = ticks[from] +
                   std::llround(slope * (static_cast<double>(i) - static_cast<double>(pcrs[from].index)));
    }
    return times;
}

std::vector<size_t> Starts(ByteSpan stream, uint16_t pid, std::optional<uint8_t> tableId, size_t packetSize) {
    std::vector<size_t> starts;
    for (size_t index = 0; (index + 1) * packetSize <= stream.size(); ++index) {
        const ByteSpan packet = PacketOf(stream, index, packetSize);
        if (packet[0] != kSyncByte || PidOf(packet) != pid || (packet[1] & 0x80) != 0) continue;
        const ByteSpan payload = PayloadOf(packet);
        if ((packet[1] & 0x40) == 0 || payload.size() < 9) continue;
        const bool isPes = payload[0] == 0 && payload[1] == 0 && payload[2] == 1;
        // With a table ID, the byte after the pointer field's skip must match it; without one, a
        // PES header must carry a PTS.
        if (tableId ? !isPes && payload[1 + payload[0]] == *tableId : isPes && (payload[7] & 0x80) != 0)
            starts.push_back(index);
    }
    return starts;
}

std::vector<std::string> PcrErrorsOf(ByteSpan stream, uint16_t pid, uint16_t program, size_t packetSize) {
    std::vector<std::string> errors;
    const auto pcrs = ReadPcrs(stream, pid, packetSize);
    const auto steps = StepsOf(pcrs);
    for (size_t k = 1; k < pcrs.size(); ++k) {
        const auto where = [&](int64_t ticks) {
            return fmt::format("[Program:0x{:04X}, PCR PID:0x{:04X}, {} ms", program, pid,
                               ticks / kTicksPerMs);
        };
        // Uses the elapsed time, so a jump in value alone is no repetition error.
        if (steps[k].elapsed > 40 * kTicksPerMs)
            errors.push_back("TR101290 \t2.3 \tPCR Repetition Error " + where(steps[k].elapsed) + "]");
        // A PCR that repeats the one before while bytes went by stands still: one discontinuity.
        const bool standsStill = steps[k].step == 0 && (k < 2 || steps[k - 1].step != 0);
        if (!pcrs[k].signalled && (standsStill || steps[k].step < 0 || steps[k].step > 100 * kTicksPerMs))
            errors.push_back("TR101290 \t2.3 \tPCR Discontinuity Indicator Error " + where(steps[k].step) +
                             " without PCR Discontinuity]");
    }
    return errors;
}

}  // namespace strevan::test
