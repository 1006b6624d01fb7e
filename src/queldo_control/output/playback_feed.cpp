/*
 * Queues the packets of one program in a byte ring, for a reader that takes them out in pieces of
 * its own size. Select decides which PIDs pass, Feed copies matching packets in, and Take copies
 * them out. A packet on the PAT PID is replaced by one built here that lists only the chosen
 * program. During a lead-in, Feed also sets packets of all programs aside, and Select replays
 * those of its own. The public methods that touch this state lock a mutex that is not recursive,
 * so the private ones rely on their caller's lock.
 */
#include "queldo_control/output/playback_feed.h"

#include <algorithm>

#include "common/bit_writer.h"
#include "common/crc32.h"
#include "common/table_id.h"

namespace strevan {
namespace {

// Just under 16 MiB: no packet lies across the end.
constexpr size_t kRingSize = (16 << 20) / kPacketSize * kPacketSize;
constexpr size_t kLargestTake = 2 << 20;
constexpr uint8_t kPayloadOnly = 0x10;
// The window learns of the programs at its refreshes, and chooses one at the first after the tables.
constexpr int kLongestRefreshSeconds = 10;
constexpr Duration kLeadInMargin = std::chrono::seconds(2);

Bytes PatPacket(const ProgramInfo& program) {
    // Counts the bytes after the length field: 5 up to the program loop, 4 for the one program and
    // 4 of CRC.
    constexpr int kSectionLength = 13;
    constexpr int kTransportStreamId = 1;
    constexpr int kVersion = 1;
    BitWriter section;
    section.Put(8, TableId::Pat).Put(2, 0b10).Reserved(2).Put(12, kSectionLength).Put(16, kTransportStreamId);
    section.Reserved(2).Put(5, kVersion).Put(1, 1).Put(8, 0).Put(8, 0);
    section.Put(16, program.number).Reserved(3).Put(13, program.pmtPid);
    section.Put(32, Crc32Mpeg2(section.Data()));

    BitWriter header;
    header.Put(8, kSyncByte).Put(3, 0b010).Put(13, kPatPid).Put(8, kPayloadOnly).Put(8, 0);
    Bytes packet = header.Append(section.Data()).Data();
    packet.resize(kPacketSize, TableId::Stuffing);
    return packet;
}

}  // namespace

Duration PlaybackFeed::LeadInOf(const _QUELDO_CONFIG_t& config) {
    if (!config.IsFileAtRealTime()) return Duration::zero();
    // A refresh setting of 5 gives 7 s; 0 is raised to 1 and gives 3 s; 30 is cut to 10 and gives
    // 12 s.
    return std::chrono::seconds(std::clamp(config.display.s4_RefreshSec, 1, kLongestRefreshSeconds)) +
           kLeadInMargin;
}

void PlaybackFeed::Begin(Duration leadIn) {
    const std::lock_guard lock(mutex_);
    EndLeadIn();
    if (leadIn > Duration::zero()) leadInEnd_ = Now() + leadIn;
}

void PlaybackFeed::Select(const ProgramInfo* program) {
    const std::lock_guard lock(mutex_);
    head_ = stored_ = 0;
    passes_.reset();
    if (program == nullptr) return;
    patPacket_ = PatPacket(*program);
    passes_.set(kPatPid);
    // Until the PMT is known only the PAT passes, and the lead-in goes on for a later Select to
    // use.
    if (!program->hasPmt) return;
    passes_.set(program->pmtPid).set(program->pcrPid);
    for (const ProgramInfo::Stream& stream : program->streams) {
        passes_.set(stream.pid);
    }
    // A program without a PCR names the null PID as its PCR PID, which would let stuffing into the
    // queue.
    passes_.reset(kNullPid);
    if (!leadInEnd_) return;
    if (Now() < *leadInEnd_) {
        // It holds no more than the queue does.
        ring_.resize(kRingSize);
        for (size_t at = 0; at < leadIn_.size(); at += kPacketSize) {
            const PacketRecord packet = ReadPacketHeader(&leadIn_[at]);
            if (passes_[packet.pid]) Offer(packet.bytes, packet.pid);
        }
    }
    EndLeadIn();
}

void PlaybackFeed::Clear() {
    const std::lock_guard lock(mutex_);
    head_ = stored_ = 0;
    EndLeadIn();
}

bool PlaybackFeed::Feed(const Pass& pass) {
    const std::lock_guard lock(mutex_);
    // This comes before the check of passes_, as packets must be kept while no program is chosen
    // yet.
    if (leadInEnd_) Keep(pass);
    if (passes_.none()) return true;
    ring_.resize(kRingSize);
    for (const PacketRecord& packet : pass.packets) {
        if (!passes_[packet.pid] || packet.TransportError()) continue;
        if (!Offer(packet.bytes, packet.pid)) return false;
    }
    return true;
}

void PlaybackFeed::Keep(const Pass& pass) {
    if (Now() >= *leadInEnd_) return EndLeadIn();
    for (const PacketRecord& packet : pass.packets) {
        if (packet.pid == kNullPid || packet.TransportError()) continue;
        // Too late a choice would start the preview far behind the analysis; the queue is no larger.
        if (leadIn_.size() + kPacketSize > kRingSize) return EndLeadIn();
        leadIn_.insert(leadIn_.end(), packet.bytes, packet.bytes + kPacketSize);
    }
}

void PlaybackFeed::EndLeadIn() {
    leadIn_ = {};
    leadInEnd_.reset();
}

bool PlaybackFeed::Offer(const uint8_t* packet, uint16_t pid) {
    if (kRingSize - stored_ < kPacketSize) return false;
    // The counter moves only once there is room, so a refused PAT leaves no gap in the counters
    // queued.
    if (pid == kPatPid) patPacket_[3] = kPayloadOnly | (patCounter_++ & 0x0F);
    Append(pid == kPatPid ? patPacket_ : ByteSpan(packet, kPacketSize));
    return true;
}

void PlaybackFeed::Append(ByteSpan packet) {
    // Take may stop inside a packet, but what it adds to head_ it takes from stored_, so the write
    // position stays on a packet boundary: 100 + 276 is 2 * 188. The copy therefore needs no split
    // at the ring's end.
    std::ranges::copy(packet, &ring_[(head_ + stored_) % kRingSize]);
    stored_ += packet.size();
}

size_t PlaybackFeed::Waiting() {
    const std::lock_guard lock(mutex_);
    return stored_;
}

size_t PlaybackFeed::Take(std::span<uint8_t> buffer) {
    const std::lock_guard lock(mutex_);
    const size_t count = std::min({buffer.size(), stored_, kLargestTake});
    // With head_ 188 bytes before the end, a take of 1000 copies 188 bytes there and 812 from the
    // front.
    const size_t beforeEnd = std::min(count, kRingSize - head_);
    std::copy_n(ring_.data() + head_, beforeEnd, buffer.data());
    std::copy_n(ring_.data(), count - beforeEnd, buffer.data() + beforeEnd);
    head_ = (head_ + count) % kRingSize;
    stored_ -= count;
    return count;
}

}  // namespace strevan
