#include "support/stream_builder.h"

#include <algorithm>
#include <deque>
#include <map>

#include "common/bit_writer.h"
#include "common/transport_stream.h"
#include "support/packets.h"

namespace strevan::test {
namespace {

constexpr size_t kPayloadSize = kPacketSize - kPacketHeaderSize;
constexpr size_t kPcrFieldSize = 8;
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

enum class Kind { Sections, Payload, Pes };

// Bytes that become due together and are cut into packets of one PID.
struct Burst {
    Duration due;
    uint16_t pid;
    Kind kind;
    Bytes bytes;
    // Where sections start in `bytes`.
    std::vector<size_t> starts;
    Duration spacing{};
    size_t sent = 0;
};

struct Lane {
    std::deque<Burst> bursts;
    Duration notBefore{};
};

struct PcrTime {
    Duration due;
    uint16_t pid;
};

int64_t Scale(int64_t value, int64_t numerator, int64_t denominator) {
    return static_cast<int64_t>((__int128_t{value} * numerator + denominator / 2) / denominator);
}

std::vector<Duration> Times(const Repeat& repeat, Duration length) {
    std::vector<Duration> times;
    for (Duration time = repeat.start; time < std::min(repeat.end, length); time += repeat.period) {
        times.push_back(time);
        if (repeat.period == Duration::zero()) break;
    }
    return times;
}

Bytes PesPacket(const ElementaryStream& stream, const AccessUnit& unit, int64_t startPcr) {
    BitWriter stamps;
    const auto putStamp = [&](int prefix, Duration time) {
        const int64_t ticks = startPcr / kPcrTicksPerPtsTick +
                              Scale((time + stream.delay).count(), kPtsHz, kNanosecondsPerSecond);
        stamps.Append(TimeStampField(prefix, ticks));
    };
    const int flags = unit.dts ? 0b11 : 0b10;
    putStamp(flags, unit.pts);
    if (unit.dts) putStamp(0b01, *unit.dts);

    const bool isVideo = (stream.streamId & 0xF0) == 0xE0;
    const size_t length = isVideo ? 0 : 3 + stamps.Data().size() + unit.data.size();
    constexpr uint8_t kAlignedPes = 0x84;
    BitWriter header;
    header.Put(24, 1).Put(8, stream.streamId).Put(16, length).Put(8, kAlignedPes).Put(2, flags).Put(6, 0);
    Bytes packet = header.Sized(8, stamps.Data()).Data();
    packet.insert(packet.end(), unit.data.begin(), unit.data.end());
    return packet;
}

// Cuts bursts into packets and keeps the continuity counters.
class Packetizer {
public:
    // `burst` is null for a packet that only carries its PCR.
    void Write(Packet packet, uint16_t pid, Burst* burst, std::optional<int64_t> pcr) {
        size_t room = kPayloadSize - (pcr ? kPcrFieldSize : 0);
        bool unitStart = burst != nullptr && burst->sent == 0;
        std::optional<uint8_t> pointer;
        if (burst == nullptr) {
            room = 0;
        } else if (burst->kind == Kind::Pes) {
            room = std::min(room, burst->bytes.size() - burst->sent);
        } else if (burst->kind == Kind::Sections) {
            const auto start = std::ranges::lower_bound(burst->starts, burst->sent);
            const size_t distance = start != burst->starts.end() ? *start - burst->sent : kPacketSize;
            unitStart = distance + 1 < room;
            if (unitStart) pointer = distance;
            // A section cannot start in the last byte, which a pointer_field would take.
            if (distance + 1 == room) --room;
        }

        uint8_t& counter = counters_[pid];
        if (room > 0) ++counter;
        packet[0] = kSyncByte;
        packet[1] = (unitStart ? 0x40 : 0) | pid >> 8;
        packet[2] = pid & 0xFF;
        packet[3] = (room < kPayloadSize ? 0x20 : 0) | (room > 0 ? 0x10 : 0) | ((counter - 1) & 0x0F);
        if (room < kPayloadSize) packet[4] = kPayloadSize - room - 1;
        if (room + 1 < kPayloadSize) packet[5] = 0;
        if (pcr) SetPcr(packet, *pcr);
        if (burst == nullptr) return;

        std::span<uint8_t> payload = packet.last(room);
        if (pointer) {
            payload[0] = *pointer;
            payload = payload.subspan(1);
        }
        const size_t count = std::min(payload.size(), burst->bytes.size() - burst->sent);
        std::copy_n(burst->bytes.data() + burst->sent, count, payload.data());
        burst->sent += count;
    }

private:
    Bytes counters_ = Bytes(kPidCount);
};

// Decides whose packet comes next.
class Scheduler {
public:
    Scheduler(std::deque<Burst> bursts, std::deque<PcrTime> pcrs)
        : waiting_(std::move(bursts)), pcrs_(std::move(pcrs)) {
        std::ranges::stable_sort(waiting_, {}, &Burst::due);
        std::ranges::stable_sort(pcrs_, {}, &PcrTime::due);
    }

    void Fill(Packet packet, Duration now, int64_t pcr) {
        for (; !waiting_.empty() && waiting_.front().due <= now; waiting_.pop_front()) {
            lanes_[waiting_.front().pid].bursts.push_back(std::move(waiting_.front()));
        }
        if (!pcrs_.empty() && pcrs_.front().due <= now && !lanes_.contains(kPatPid)) {
            Send(packet, pcrs_.front().pid, now, pcr);
            pcrs_.pop_front();
        } else if (const auto pid = MostUrgent(now)) {
            Send(packet, *pid, now, std::nullopt);
        } else {
            MakeNull(packet);
        }
    }

private:
    std::optional<uint16_t> MostUrgent(Duration now) const {
        std::optional<std::tuple<bool, Kind, bool, Duration, uint16_t>> best;
        for (const auto& [pid, lane] : lanes_) {
            if (lane.notBefore > now) continue;
            const Burst& burst = lane.bursts.front();
            const std::tuple rank(pid != kPatPid, burst.kind, burst.spacing == Duration::zero(), burst.due,
                                  pid);
            if (!best || rank < *best) best = rank;
        }
        return best ? std::optional(std::get<uint16_t>(*best)) : std::nullopt;
    }

    void Send(Packet packet, uint16_t pid, Duration now, std::optional<int64_t> pcr) {
        const auto found = lanes_.find(pid);
        if (found == lanes_.end()) return packetizer_.Write(packet, pid, nullptr, pcr);
        Lane& lane = found->second;
        Burst& burst = lane.bursts.front();
        packetizer_.Write(packet, pid, &burst, pcr);
        lane.notBefore = now + burst.spacing;
        if (burst.sent == burst.bytes.size()) lane.bursts.pop_front();
        if (lane.bursts.empty()) lanes_.erase(found);
    }

    std::deque<Burst> waiting_;
    std::deque<PcrTime> pcrs_;
    // Only the PIDs that have something due.
    std::map<uint16_t, Lane> lanes_;
    Packetizer packetizer_;
};

void AddSections(std::deque<Burst>& bursts, Duration due, uint16_t pid, const std::vector<Bytes>& sections,
                 Packing packing) {
    for (const Bytes& section : sections) {
        if (packing == Packing::OwnPackets || &section == &sections.front()) {
            bursts.push_back({due, pid, Kind::Sections});
        }
        Burst& burst = bursts.back();
        burst.starts.push_back(burst.bytes.size());
        burst.bytes.insert(burst.bytes.end(), section.begin(), section.end());
    }
}

void AddPes(std::deque<Burst>& bursts, uint16_t pid, const ElementaryStream& stream, int64_t startPcr) {
    const Duration spacing(
        stream.peakBitRate != 0 ? Scale(kPacketBits, kNanosecondsPerSecond, stream.peakBitRate) : 0);
    for (const AccessUnit& unit : stream.units) {
        bursts.push_back(
            {unit.dts.value_or(unit.pts), pid, Kind::Pes, PesPacket(stream, unit, startPcr), {}, spacing});
    }
}

}  // namespace

StreamBuilder& StreamBuilder::Section(uint16_t pid, const Bytes& section, Repeat repeat) {
    return Sections(pid, {section}, repeat);
}

StreamBuilder& StreamBuilder::Sections(uint16_t pid, const std::vector<Bytes>& sections, Repeat repeat,
                                       Packing packing) {
    return ChangingSections(
        pid, [sections](Duration) { return sections; }, repeat, packing);
}

StreamBuilder& StreamBuilder::ChangingSections(uint16_t pid, SectionSource source, Repeat repeat,
                                               Packing packing) {
    sections_.push_back({pid, std::move(source), repeat, packing});
    return *this;
}

StreamBuilder& StreamBuilder::Payload(uint16_t pid, const Bytes& payload, Repeat repeat) {
    payloads_.push_back({pid, payload, repeat});
    return *this;
}

StreamBuilder& StreamBuilder::Pes(uint16_t pid, const ElementaryStream& stream) {
    streams_.emplace_back(pid, stream);
    return *this;
}

StreamBuilder& StreamBuilder::Pcr(uint16_t pid, Repeat repeat) {
    pcrs_.emplace_back(pid, repeat);
    return *this;
}

StreamBuilder& StreamBuilder::StartClockAt(int64_t pcr) {
    startPcr_ = pcr;
    return *this;
}

Bytes StreamBuilder::Build(Duration length) const {
    std::deque<Burst> bursts;
    for (const SectionFeed& feed : sections_) {
        for (const Duration due : Times(feed.repeat, length)) {
            AddSections(bursts, due, feed.pid, feed.source(due), feed.packing);
        }
    }
    for (const PayloadFeed& feed : payloads_) {
        for (const Duration due : Times(feed.repeat, length)) {
            bursts.push_back({due, feed.pid, Kind::Payload, feed.payload});
        }
    }
    for (const auto& [pid, stream] : streams_) {
        AddPes(bursts, pid, stream, startPcr_);
    }
    std::deque<PcrTime> pcrs;
    for (const auto& [pid, repeat] : pcrs_) {
        for (const Duration due : Times(repeat, length)) {
            pcrs.push_back({due, pid});
        }
    }

    Scheduler scheduler(std::move(bursts), std::move(pcrs));
    const size_t count = Scale(length.count(), bitRate_, kNanosecondsPerSecond * int64_t{kPacketBits});
    Bytes stream(count * kPacketSize, 0xFF);
    for (size_t index = 0; index < count; ++index) {
        const auto bits = static_cast<int64_t>(index * kPacketBits);
        scheduler.Fill(PacketAt(stream, index), Duration(Scale(bits, kNanosecondsPerSecond, bitRate_)),
                       startPcr_ + Scale(bits, kPcrHz, bitRate_));
    }
    return stream;
}

}  // namespace strevan::test
