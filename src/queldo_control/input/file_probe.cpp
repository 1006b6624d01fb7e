#include "queldo_control/input/file_probe.h"

#include <algorithm>
#include <array>

#include "queldo_control/packets/pass.h"
#include "queldo_control/packets/sync_search.h"

namespace strevan {
namespace {

constexpr size_t kPacketSizes[] = {kPacketSize, 192, 204, 208};
constexpr int64_t kLongestSearch = 10'001;
// For a file whose ends do not belong together.
constexpr int64_t kShortWindow = 20'000;
constexpr uint64_t kLowestRate = 500'000;
constexpr uint64_t kHighestRate = 110'000'000;

class RateEstimator {
public:
    RateEstimator(const InputFile& file, size_t syncOffset, size_t packetSize)
        : file_(file),
          syncOffset_(static_cast<int64_t>(syncOffset)),
          packetSize_(static_cast<int64_t>(packetSize)) {}

    // Of a 192-byte packet the last may lack the bytes that follow it.
    int64_t PacketCount() const {
        return (file_.Length() - syncOffset_ + packetSize_ - static_cast<int64_t>(kPacketSize)) / packetSize_;
    }

    std::optional<uint64_t> Estimate(int64_t lastPacket) const {
        const auto first = FindPcr(0, +1, std::nullopt);
        const auto last = first ? FindPcr(lastPacket, -1, first->pid) : std::nullopt;
        if (!last) return std::nullopt;
        const int64_t ticks = ForwardTicks(first->value, last->value);
        if (ticks == 0) return 0;
        const auto rate = __uint128_t(last->offset - first->offset) * 8 * kPcrHz / ticks;
        return rate <= kHighestRate ? std::optional<uint64_t>(rate) : std::nullopt;
    }

private:
    std::optional<PcrSample> FindPcr(int64_t index, int step, std::optional<uint16_t> pid) const {
        std::array<uint8_t, kPacketSize> bytes{};
        for (int64_t tries = 0; tries < kLongestSearch && index >= 0; ++tries, index += step) {
            const int64_t offset = syncOffset_ + index * packetSize_;
            if (file_.ReadAt(offset, bytes).size() < bytes.size() || bytes[0] != kSyncByte) break;
            const PacketRecord packet = ReadPacketHeader(bytes.data());
            if (packet.HasPcr() && packet.Pcr() != 0 && packet.pid != kPatPid &&
                packet.pid == pid.value_or(packet.pid)) {
                return PcrSample{offset, packet.Pcr(), packet.pid};
            }
        }
        return std::nullopt;
    }

    const InputFile& file_;
    int64_t syncOffset_;
    int64_t packetSize_;
};

}  // namespace

FileFormat ProbeFile(const InputFile& file) {
    std::array<uint8_t, kPacketsForLock * std::ranges::max(kPacketSizes)> start{};
    if (file.ReadAt(0, start).size() < start.size()) return {};
    for (const size_t packetSize : kPacketSizes) {
        const auto syncOffset = FindSync(start, packetSize);
        if (!syncOffset) continue;
        const RateEstimator estimator(file, *syncOffset, packetSize);
        auto rate = estimator.Estimate(estimator.PacketCount() - 1);
        if (rate < kLowestRate) rate = estimator.Estimate(kShortWindow);
        return {packetSize, static_cast<uint32_t>(rate >= kLowestRate ? *rate : 0)};
    }
    return {};
}

}  // namespace strevan
