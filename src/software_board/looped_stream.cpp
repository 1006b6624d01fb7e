#include "software_board/looped_stream.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "common/bit_reader.h"
#include "common/bit_writer.h"
#include "common/crc32.h"
#include "common/transport_stream.h"
#include "common/ts_packet.h"

namespace strevan {
namespace {

constexpr size_t kStrides[] = {kPacketSize, 192, 204, 208};
constexpr size_t kPacketsThatProveSync = 5;
constexpr size_t kSyncSearchSize = 16'384;
constexpr uint64_t kPacketsPerRead = 1024;

constexpr size_t kTimeStampSize = 5;
constexpr size_t kPesHeaderSize = 9;
constexpr uint8_t kCounterMask = 0x0F;
constexpr size_t kCrcSize = 4;

// ETSI TS 101 191: the CRC of a mega-frame initialization packet covers its packet header, so the
// counter that a lap carries on would break it. The extent of the packet, 0 if it is none.
size_t MipSize(std::span<const uint8_t> packet, const PacketHeader& header) {
    constexpr size_t kSectionLengthOffset = 5;
    const size_t size = kSectionLengthOffset + 1 + packet[kSectionLengthOffset];
    const bool isMip = header.pid == kMipPid && header.unitStart && header.hasPayload &&
                       header.payloadOffset == kPacketHeaderSize;
    return isMip && size > kSectionLengthOffset + kCrcSize && size <= kPacketSize ? size : 0;
}

void WriteCrc(std::span<uint8_t> covered) {
    const size_t data = covered.size() - kCrcSize;
    BitWriter out;
    out.Put(32, Crc32Mpeg2(covered.first(data)));
    std::ranges::copy(out.Data(), covered.begin() + static_cast<ptrdiff_t>(data));
}

void WritePcr(std::span<uint8_t> packet, int64_t pcr) {
    BitWriter out;
    out.Put(33, pcr / kPcrTicksPerPtsTick).Reserved(6).Put(9, pcr % kPcrTicksPerPtsTick);
    std::ranges::copy(out.Data(), packet.begin() + kPcrFieldOffset);
}

// ISO/IEC 13818-1, 2.4.3.6: 33 bits in three pieces, each followed by a marker bit.
void ShiftTimeStamp(std::span<uint8_t> field, int64_t ticks) {
    BitReader in(field);
    const uint64_t prefix = in.ReadBits(4);
    uint64_t stamp = 0;
    for (const size_t bits : {3, 15, 15}) {
        stamp = stamp << bits | in.ReadBits(bits);
        in.SkipBits(1);
    }
    stamp += ticks;
    BitWriter out;
    out.Put(4, prefix)
        .Put(3, stamp >> 30)
        .Reserved(1)
        .Put(15, stamp >> 15)
        .Reserved(1)
        .Put(15, stamp)
        .Reserved(1);
    std::ranges::copy(out.Data(), field.begin());
}

void ShiftPesTimeStamps(std::span<uint8_t> payload, int64_t ticks) {
    BitReader in(payload);
    if (in.ReadBits(24) != 1) return;
    in.SkipBytes(3);
    // Streams without the optional header do not have its two fixed bits.
    if (in.ReadBits(2) != 0b10) return;
    in.SkipBits(6);
    for (size_t offset = kPesHeaderSize, stamps = 0; stamps < 2 && in.ReadFlag();
         ++stamps, offset += kTimeStampSize) {
        if (offset + kTimeStampSize <= payload.size())
            ShiftTimeStamp(payload.subspan(offset, kTimeStampSize), ticks);
    }
}

// Which PCR PID the streams of each program follow, from the first PAT and PMTs of the file.
class ClockMap {
public:
    ClockMap() : pcrPidOf_(kPidCount, kNullPid), isPmtPid_(kPidCount, false) {}

    void Take(ByteSpan packet, const PacketHeader& header) {
        if ((header.pid != kPatPid && !isPmtPid_[header.pid]) || !header.hasPayload) return;
        ByteSpan payload = packet.subspan(header.payloadOffset);
        const auto partial = partial_.find(header.pid);
        if (header.unitStart && !payload.empty() && 1U + payload[0] < payload.size()) {
            payload = payload.subspan(1U + payload[0]);
            partial_[header.pid].assign(payload.begin(), payload.end());
        } else if (partial != partial_.end() && !header.unitStart) {
            partial->second.insert(partial->second.end(), payload.begin(), payload.end());
        }
        const auto collected = partial_.find(header.pid);
        if (collected == partial_.end() || collected->second.size() < kSectionHeaderSize) return;
        BitReader in(collected->second);
        in.SkipBits(8 + 4);
        const size_t size = kSectionHeaderSize + in.ReadBits(12);
        if (collected->second.size() < size) return;
        const Bytes section(collected->second.begin(),
                            collected->second.begin() + static_cast<ptrdiff_t>(size));
        partial_.erase(collected);
        if (size >= kLongHeaderSize + kCrcSize && Crc32Mpeg2(section) == 0) Read(section);
    }

    // kNullPid for a PID that no PMT names.
    uint16_t PcrPidOf(uint16_t pid) const { return pcrPidOf_[pid]; }

private:
    static constexpr size_t kSectionHeaderSize = 3;
    static constexpr size_t kLongHeaderSize = 8;
    static constexpr uint8_t kPatTableId = 0x00;
    static constexpr uint8_t kPmtTableId = 0x02;

    void Read(ByteSpan section) {
        BitReader in(section.subspan(kLongHeaderSize, section.size() - kLongHeaderSize - kCrcSize));
        if (section[0] == kPatTableId) {
            while (in.HasMore()) {
                const auto programNumber = in.Read<uint16_t>();
                in.SkipBits(3);
                const auto pid = in.Read<uint16_t>(13);
                if (programNumber != 0 && !in.Overrun()) isPmtPid_[pid] = true;
            }
        } else if (section[0] == kPmtTableId) {
            in.SkipBits(3);
            const auto pcrPid = in.Read<uint16_t>(13);
            in.SkipBits(4);
            in.SkipBytes(in.ReadBits(12));
            Follow(pcrPid, pcrPid);
            while (in.HasMore()) {
                in.SkipBits(8 + 3);
                const auto pid = in.Read<uint16_t>(13);
                in.SkipBits(4);
                in.SkipBytes(in.ReadBits(12));
                if (!in.Overrun()) Follow(pid, pcrPid);
            }
        }
    }

    void Follow(uint16_t pid, uint16_t pcrPid) {
        if (pcrPidOf_[pid] == kNullPid) pcrPidOf_[pid] = pcrPid;
    }

    std::vector<uint16_t> pcrPidOf_;
    std::vector<bool> isPmtPid_;
    std::map<uint16_t, Bytes> partial_;
};

bool PacketsStartAt(ByteSpan head, size_t start, size_t stride) {
    for (size_t n = 0, at = start; n < kPacketsThatProveSync && at < head.size(); ++n, at += stride) {
        if (head[at] != kSyncByte) return false;
    }
    return true;
}

}  // namespace

uint64_t LoopedStream::Pass(uint64_t count) {
    return std::exchange(packetsPassed_, packetsPassed_ + count) * kPacketSize;
}

void LoopedStream::Read(uint64_t offset, std::span<uint8_t> bytes) {
    const uint64_t packetsPerLap = Surveyed().packets;
    uint64_t packet = offset / kPacketSize;
    size_t skipped = offset % kPacketSize;
    while (!bytes.empty()) {
        const uint64_t lap = packet / packetsPerLap;
        const uint64_t first = packet % packetsPerLap;
        const uint64_t count =
            std::min((skipped + bytes.size() + kPacketSize - 1) / kPacketSize, packetsPerLap - first);
        ForEachPacket(first, count, [&](std::span<uint8_t> content) {
            if (lap > 0) CarryOn(content, lap);
            const size_t size = std::min(kPacketSize - skipped, bytes.size());
            std::ranges::copy(content.subspan(std::exchange(skipped, 0), size), bytes.begin());
            bytes = bytes.subspan(size);
        });
        packet += count;
    }
}

const LoopedStream::Survey& LoopedStream::Surveyed() {
    if (!std::exchange(surveyed_, true)) {
        FindPackets();
        if (survey_.packets > 0) MeasureLap();
    }
    return survey_;
}

void LoopedStream::FindPackets() {
    std::error_code error;
    const uint64_t size = file_size(description_.path, error);
    file_.open(description_.path, std::ios::binary);
    if (error || !file_ || size < kPacketSize) return;

    Bytes head(std::min<uint64_t>(size, kSyncSearchSize));
    file_.read(reinterpret_cast<char*>(head.data()), std::ssize(head));
    const auto use = [&](size_t start, size_t stride) {
        survey_ = {.start = start, .stride = stride, .packets = (size - start - kPacketSize) / stride + 1};
    };
    for (size_t start = 0; start < head.size() / 2 && start + kPacketSize <= size; ++start) {
        for (const size_t stride : kStrides) {
            if (PacketsStartAt(head, start, stride)) return use(start, stride);
        }
    }
    // Whatever it is, it goes out as it stands: that is a fault for the analyser to find.
    use(0, kPacketSize);
}

void LoopedStream::MeasureLap() {
    std::vector<std::optional<uint8_t>> counterBeforeLap(kPidCount);
    survey_.counterStepPerLap.assign(kPidCount, 0);
    std::optional<uint16_t> firstPcrPid;
    std::map<uint16_t, PcrRateMeter> meters;
    ClockMap clocks;
    uint64_t index = 0;

    ForEachPacket(0, survey_.packets, [&](ByteSpan packet) {
        ++index;
        const PacketHeader header(packet);
        if (!header.valid || header.pid == kNullPid) return;
        auto& before = counterBeforeLap[header.pid];
        if (!before) before = header.counter - (header.hasPayload ? 1 : 0);
        survey_.counterStepPerLap[header.pid] = (header.counter - *before) & kCounterMask;
        clocks.Take(packet, header);

        if (!header.pcr) return;
        if (!firstPcrPid) firstPcrPid = header.pid;
        meters[header.pid].Take(*header.pcr, index);
    });

    const double givenRate = description_.bitRate != 0 ? description_.bitRate : kAtscBitRate;
    const auto rateOf = [&](std::optional<uint16_t> pcrPid) {
        const auto meter = pcrPid ? meters.find(*pcrPid) : meters.end();
        return meter != meters.end() ? meter->second.BitRate() : std::nullopt;
    };
    const auto lapOf = [&](double rate) {
        return std::llround(1.0 * survey_.packets * kPacketBits * kPcrHz / rate);
    };
    const double ownRate = rateOf(firstPcrPid).value_or(givenRate);
    survey_.bitRate = description_.bitRate != 0 ? givenRate : ownRate;
    survey_.pcrTicksPerLap.assign(kPidCount, lapOf(ownRate));
    for (size_t pid = 0; pid < kPidCount; ++pid) {
        const auto pidValue = static_cast<uint16_t>(pid);
        const uint16_t pcrPid = meters.contains(pidValue) ? pidValue : clocks.PcrPidOf(pidValue);
        if (const auto rate = rateOf(pcrPid)) survey_.pcrTicksPerLap[pid] = lapOf(*rate);
    }
}

void LoopedStream::ForEachPacket(uint64_t first, uint64_t count,
                                 const std::function<void(std::span<uint8_t>)>& visit) {
    Bytes block;
    file_.clear();
    file_.seekg(static_cast<std::streamoff>(survey_.start + first * survey_.stride));
    while (count > 0) {
        const uint64_t packets = std::min(count, kPacketsPerRead);
        block.assign(packets * survey_.stride, 0);
        file_.read(reinterpret_cast<char*>(block.data()), std::ssize(block));
        for (size_t offset = 0; offset < block.size(); offset += survey_.stride) {
            visit({&block[offset], kPacketSize});
        }
        count -= packets;
    }
}

void LoopedStream::CarryOn(std::span<uint8_t> packet, uint64_t lap) const {
    const PacketHeader header(packet);
    if (!header.valid) return;
    const size_t mipSize = MipSize(packet, header);
    // A MIP that is damaged in the file stays damaged.
    const bool mipIntact = mipSize != 0 && Crc32Mpeg2(packet.first(mipSize)) == 0;
    uint8_t& counterByte = packet[kPacketHeaderSize - 1];
    counterByte = (counterByte & ~kCounterMask) |
                  ((header.counter + lap * survey_.counterStepPerLap[header.pid]) & kCounterMask);
    if (mipIntact) WriteCrc(packet.first(mipSize));

    const auto ticks = static_cast<int64_t>(lap * survey_.pcrTicksPerLap[header.pid] % kPcrWrap);
    if (header.pcr) WritePcr(packet, (*header.pcr + ticks) % kPcrWrap);
    if (header.unitStart && header.hasPayload && !header.scrambled) {
        ShiftPesTimeStamps(packet.subspan(header.payloadOffset), ticks / kPcrTicksPerPtsTick);
    }
}

}  // namespace strevan
