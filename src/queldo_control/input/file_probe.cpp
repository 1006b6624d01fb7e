#include "queldo_control/input/file_probe.h"

#include <algorithm>
#include <array>

#include "queldo_control/packets/pass.h"
#include "queldo_control/packets/pcr_step.h"
#include "queldo_control/packets/sync_search.h"

namespace strevan {
namespace {

constexpr size_t kPacketSizes[] = {kPacketSize, 192, 204, 208};
// So many packets at each end of a file are read for their PCRs; a file of up to twice as many is read whole.
constexpr int64_t kEndPackets = 20'000;
constexpr uint64_t kLowestRate = 500'000;
constexpr uint64_t kHighestRate = 110'000'000;
// Of a variable rate, the time between two PCRs differs from what the bytes between them take at the
// average rate by at most so many times; beyond that the time base jumped, or a PCR is damaged.
constexpr double kSpread = 8;
// Before a line has a rate, the longest step that it takes.
constexpr int64_t kLongestFirstStep = kPcrHz;

// The PCRs of the packets between `from` and `to`, by their offsets in the file. A packet that is cut
// short, or bytes between packets, cost only the packets that they touch: the search for the packets starts
// again behind them.
void ReadPcrs(const InputFile& file, int64_t from, int64_t to, size_t packetSize,
              std::vector<PcrSample>& pcrs) {
    Bytes room(static_cast<size_t>(to - from));
    const ByteSpan bytes = file.ReadAt(from, room);
    std::optional<size_t> at = FindLock(bytes, 0, bytes.size(), packetSize);
    while (at && *at + kPacketSize <= bytes.size()) {
        if (bytes[*at] != kSyncByte) {
            at = FindLock(bytes, *at, bytes.size(), packetSize);
            continue;
        }
        const PacketRecord packet = ReadPacketHeader(&bytes[*at]);
        // ISO/IEC 13818-1, 2.4.3.4: the PCRs of PID 0 mean nothing, and a clock of 0 has not started.
        if (packet.HasPcr() && packet.pid != kPatPid && packet.Pcr() != 0) {
            pcrs.push_back(
                {from + static_cast<int64_t>(*at), packet.Pcr(), packet.pid, packet.Discontinuity()});
        }
        *at += packetSize;
    }
}

// PCRs of one PID that keep to one time base, by the bytes between them and the time that they tell.
class Line {
public:
    explicit Line(const PcrSample& first) : first_(first), last_(first) {}

    int64_t Bytes() const { return last_.offset - first_.offset; }
    size_t Count() const { return count_; }

    // Whether the time from the line's last PCR to `pcr` is what its bytes take on the line, as closely as
    // the rate of a recording varies.
    bool Keeps(const PcrSample& pcr) const {
        const int64_t step = SignedTicks(pcr.value, last_.value);
        if (step <= 0) return false;
        if (count_ == 1) return step <= kLongestFirstStep;
        const double expected = static_cast<double>(pcr.offset - last_.offset) * static_cast<double>(ticks_) /
                                static_cast<double>(Bytes());
        if (static_cast<double>(step) < expected / kSpread) return false;
        if (step <= kLongestPcrGap) return true;
        // ISO/IEC 13818-1, 2.4.3.5: a new time base.
        return !pcr.discontinuity && static_cast<double>(step) <= kSpread * expected + kLongestPcrGap;
    }

    void Add(const PcrSample& pcr) {
        ticks_ += SignedTicks(pcr.value, last_.value);
        last_ = pcr;
        ++count_;
    }

    // In bits per second, of every byte between the first PCR and the last.
    uint64_t Rate() const { return static_cast<uint64_t>(__uint128_t(Bytes()) * 8 * kPcrHz / ticks_); }

private:
    PcrSample first_;
    PcrSample last_;
    int64_t ticks_ = 0;
    size_t count_ = 1;
};

// Of the lines that a PID's PCRs draw, the one over most bytes. A PCR off the line that goes on after it is
// damaged, and left out; where the line does not go on, its time base jumped.
std::optional<Line> LongestLine(std::span<const PcrSample> pcrs) {
    if (pcrs.empty()) return std::nullopt;
    Line longest(pcrs[0]);
    Line line(pcrs[0]);
    for (size_t i = 1; i < pcrs.size(); ++i) {
        if (line.Keeps(pcrs[i])) {
            line.Add(pcrs[i]);
        } else if (i + 1 == pcrs.size() || !line.Keeps(pcrs[i + 1])) {
            if (line.Bytes() > longest.Bytes()) longest = line;
            line = Line(pcrs[i]);
        }
    }
    if (line.Bytes() > longest.Bytes()) longest = line;
    return longest.Count() >= 2 ? std::optional(longest) : std::nullopt;
}

// The rate of the longest line of the first PID, in the order in which they first carry a PCR, that draws
// one of a likely rate. A PID whose PCRs stand still draws none.
uint64_t RateOfPcrs(const std::vector<PcrSample>& pcrs) {
    std::vector<uint16_t> pids;
    for (const PcrSample& pcr : pcrs) {
        if (std::ranges::find(pids, pcr.pid) == pids.end()) pids.push_back(pcr.pid);
    }
    std::vector<PcrSample> ofPid;
    for (const uint16_t pid : pids) {
        ofPid.clear();
        std::ranges::copy_if(pcrs, std::back_inserter(ofPid),
                             [pid](const PcrSample& pcr) { return pcr.pid == pid; });
        const std::optional<Line> line = LongestLine(ofPid);
        if (line && line->Rate() >= kLowestRate && line->Rate() <= kHighestRate) return line->Rate();
    }
    return 0;
}

}  // namespace

FileFormat ProbeFile(const InputFile& file) {
    std::array<uint8_t, kPacketsForLock * std::ranges::max(kPacketSizes)> start{};
    if (file.ReadAt(0, start).size() < start.size()) return {};
    const auto packetSize = std::ranges::find_if(
        kPacketSizes, [&start](size_t size) { return FindSync(start, size).has_value(); });
    if (packetSize == std::end(kPacketSizes)) return {};

    // The PCRs of both ends of the file, which tell its average rate, and of the start alone, should its
    // time base jump between them.
    const int64_t window = kEndPackets * static_cast<int64_t>(*packetSize);
    const int64_t length = file.Length();
    const int64_t headEnd = length <= 2 * window ? length : window;
    std::vector<PcrSample> pcrs;
    ReadPcrs(file, 0, headEnd, *packetSize, pcrs);
    if (headEnd < length) ReadPcrs(file, length - window, length, *packetSize, pcrs);
    return {*packetSize, static_cast<uint32_t>(RateOfPcrs(pcrs))};
}

}  // namespace strevan
