#include "queldo_control/packets/packetizer.h"

#include <cstring>

namespace strevan {
namespace {

constexpr int kStarvedBuffersForSyncLoss = 5;
constexpr auto kPacketStride = static_cast<int64_t>(kPacketSize);
// Another core wrote the buffer, and the stride of the headers outruns the processor's own prefetch.
constexpr size_t kPrefetchDistance = 24 * kPacketSize;
// In packets.
constexpr size_t kPcrFetchAhead = 16;

// ISO/IEC 13818-1, 2.4.3.3: a duplicate repeats every byte of the packet before but the PCR, which holds a
// valid value of its own.
bool IsCopy(const PacketRecord& packet, const uint8_t* before) {
    constexpr size_t kPcrEnd = kPcrFieldOffset + kPcrFieldSize;
    const uint8_t* bytes = packet.bytes;
    if (!packet.HasPcr()) return std::memcmp(bytes, before, kPacketSize) == 0;
    return std::memcmp(bytes, before, kPcrFieldOffset) == 0 &&
           std::memcmp(bytes + kPcrEnd, before + kPcrEnd, kPacketSize - kPcrEnd) == 0;
}

}  // namespace

const uint8_t* FindRun(const uint8_t* packet, const uint8_t* end, std::vector<PacketRecord>& packets) {
    // The records are written through a pointer of its own, a block at a time: appended one by one, each
    // store into the list could change the list's own ends, as far as the compiler knows, which it then read
    // again and wrote back at every packet. A block is small enough to be in the cache when it is filled.
    constexpr size_t kBlock = 256;
    size_t count = packets.size();
    packets.reserve(count + static_cast<size_t>(end - packet) / kPacketSize);
    while (end - packet >= static_cast<ptrdiff_t>(kPacketSize) && *packet == kSyncByte) {
        const size_t block = std::min(kBlock, static_cast<size_t>(end - packet) / kPacketSize);
        packets.resize(count + block);
        PacketRecord* const first = packets.data() + count;
        PacketRecord* record = first;
        for (const uint8_t* const last = packet + block * kPacketSize; packet != last && *packet == kSyncByte;
             packet += kPacketSize) {
            __builtin_prefetch(std::min(packet + kPrefetchDistance, end));
            *record++ = ReadPacketHeader(packet);
        }
        count += static_cast<size_t>(record - first);
    }
    packets.resize(count);
    return packet;
}

Packetizer::Packetizer(EventLogger& log, TrMonitor& monitor) : log_(log), monitor_(monitor) {
    pass_.clock = &clock_;
}

const Pass& Packetizer::Packetize(ByteSpan buffer, size_t carried, const BufferOrigin& origin,
                                  std::vector<PacketRecord>& found) {
    pass_.buffer = buffer.data();
    pass_.stride = kPacketStride;
    pass_.origin = origin;
    pass_.origin.position = std::max<int64_t>(0, pass_.PositionAt(-static_cast<int64_t>(carried)));
    pass_.start = consumed_;
    packets_.clear();
    if (origin.restarts) Restart();

    const bool starved = buffer.size() - carried <= kPacketSize;
    starvedBuffers_ = starved ? std::min(starvedBuffers_ + 1, kStarvedBuffersForSyncLoss) : 0;
    if (starvedBuffers_ == kStarvedBuffersForSyncLoss) Enter(SyncState::Lost, 0);

    found_ = &found;
    FindPackets(buffer);
    found.clear();
    found_ = nullptr;
    Digest(buffer);
    FollowTime();
    Publish();
    return pass_;
}

const Pass& Packetizer::PacketizeAtStride(ByteSpan buffer, size_t stride, const BufferOrigin& origin) {
    pass_.buffer = buffer.data();
    pass_.stride = static_cast<int64_t>(stride);
    pass_.origin = origin;
    pass_.start = consumed_;
    packets_.clear();
    starvedBuffers_ = 0;
    const size_t prefetchDistance = kPrefetchDistance / kPacketSize * stride;
    for (size_t offset = 0; offset + kPacketSize <= buffer.size(); offset += stride) {
        __builtin_prefetch(buffer.data() + std::min(offset + prefetchDistance, buffer.size()));
        packets_.push_back(ReadPacketHeader(&buffer[offset]));
    }
    pass_.length = std::ssize(packets_) * kPacketStride;
    consumed_ += pass_.length;
    Digest(buffer);
    FollowTime();
    Publish();
    return pass_;
}

void Packetizer::FindPackets(ByteSpan buffer) {
    size_t offset = 0;
    while (offset < buffer.size()) {
        const size_t rest = buffer.size() - offset;
        if (state_ != SyncState::Locked) {
            // The next buffer will tell.
            if (rest < kLeftoverLimit) break;
            const auto found = FindSync(buffer.subspan(offset), kPacketSize);
            offset += found.value_or(kPacketSize);
            // ETSI TR 101 290, 5.2.1: two corrupted sync bytes in a row lose sync. A packet that lost bytes
            // shifts the packets after it, so the sync byte expected after the bad one is corrupted too.
            const bool slipped = state_ == SyncState::ByteError &&
                                 consumed_ + static_cast<int64_t>(offset) != badSyncByteAt_ + kPacketStride;
            if (!found || slipped) Enter(SyncState::Lost, offset);
            if (found) Enter(SyncState::Locked, offset);
        } else if (buffer[offset] == kSyncByte) {
            if (rest < kPacketSize) break;
            offset = TakeRun(buffer, offset);
        } else if (!TakeBadSyncByte(buffer, offset)) {
            break;
        }
    }
    pass_.length = static_cast<int64_t>(offset);
    consumed_ += pass_.length;
}

// ETSI TR 101 290, 5.2.1: a corrupted sync byte where one is due. Its packet is dropped; while the next sync
// byte is where it should be, sync holds and nothing else is lost. Returns false where the next buffer must
// tell, and `offset` is then where this one ends.
bool Packetizer::TakeBadSyncByte(ByteSpan buffer, size_t& offset) {
    const bool follows = !packets_.empty() && packets_.back().bytes + kPacketSize == &buffer[offset];
    const size_t after = offset + kPacketSize;
    if (after >= buffer.size() && !endsInput_) {
        // The packet before waits with it, as it may have been cut short.
        if (follows) {
            packets_.pop_back();
            offset -= kPacketSize;
        }
        return false;
    }
    badSyncByteAt_ = consumed_ + static_cast<int64_t>(offset);
    Enter(SyncState::ByteError, offset, buffer[offset]);
    // The packet before costs nothing for the damage of this one, unless it lost bytes itself: then the next
    // one began inside it, and is whole. The sync byte due after the bad one is missing too, which loses
    // sync.
    const std::optional<size_t> next =
        follows ? FindCutShort(buffer, offset).value_or(std::nullopt) : std::nullopt;
    if (next) {
        packets_.pop_back();
        Enter(SyncState::Lost, *next + kPacketSize);
        Enter(SyncState::Locked, *next + kPacketSize);
        offset = *next;
    } else if (after < buffer.size() && buffer[after] == kSyncByte) {
        Enter(SyncState::Locked, after);
        offset = after;
    } else {
        ++offset;
    }
    return true;
}

// The packets from `offset` on, up to the first bad sync byte. Returns where they end.
size_t Packetizer::TakeRun(ByteSpan buffer, size_t offset) {
    const uint8_t* const end = buffer.data() + buffer.size();
    const uint8_t* packet = buffer.data() + offset;
    // Those found ahead of time are taken as they are, once this run reaches the first of them: from
    // there on the search would find what they hold.
    if (found_ != nullptr && !found_->empty()) {
        std::vector<PacketRecord>& found = *found_;
        const uint8_t* const from = found.front().bytes;
        if (std::less_equal()(packet, from) && std::less()(from, end) &&
            (from - packet) % static_cast<ptrdiff_t>(kPacketSize) == 0) {
            packet = FindRun(packet, from, packets_);
            if (packet == from) {
                packet = found.back().bytes + kPacketSize;
                // Most often they are all the packets of the buffer: the lists trade places, and what
                // this list held goes back to be found into.
                if (packets_.empty()) {
                    packets_.swap(found);
                } else {
                    packets_.insert(packets_.end(), found.begin(), found.end());
                }
                found_ = nullptr;
            }
        }
    }
    return static_cast<size_t>(FindRun(packet, end, packets_) - buffer.data());
}

// The file begins again: a seam, like a signalled discontinuity of everything.
void Packetizer::Restart() {
    for (PidState& pid : pids_) {
        pid.ResetCounter();
    }
    clock_.Restart();
    // Sync is sought anew, and only a failure to find it is reported.
    resyncsQuietly_ = state_ == SyncState::Locked;
    state_ = SyncState::Lost;
}

void Packetizer::Enter(SyncState state, size_t offset, uint8_t byte) {
    const bool quietly = std::exchange(resyncsQuietly_, false);
    if (quietly && state == SyncState::Locked) {
        state_ = state;
        return;
    }
    if (state == state_ && !quietly) return;
    state_ = state;
    monitor_.ReportSync(state, byte, pass_.PositionAt(static_cast<int64_t>(offset)));
}

void Packetizer::Digest(ByteSpan buffer) {
    tallies_.clear();
    landmarks_.clear();
    errors_.clear();
    pcrs_.clear();
    followed_.clear();
    // The PCRs are read here, from packets that the reader found on another core or whose headers the
    // search read a whole buffer ago, which has outgrown the cache since: those some way ahead are fetched.
    // Held apart from the list, whose ends the stores to the other lists would make the compiler read again.
    const std::span<PacketRecord> packets(packets_);
    for (size_t i = 0; i < std::min(kPcrFetchAhead, packets.size()); ++i) {
        if (packets[i].HasPcr()) __builtin_prefetch(packets[i].bytes + kPcrFieldOffset);
    }
    for (size_t i = 0; i < packets.size(); ++i) {
        if (i + kPcrFetchAhead < packets.size() && packets[i + kPcrFetchAhead].HasPcr())
            __builtin_prefetch(packets[i + kPcrFetchAhead].bytes + kPcrFieldOffset);
        PacketRecord& packet = packets[i];
        PidState& state = pids_[packet.pid];
        if (packet.TransportError()) {
            // Its counter is the one that the next packet follows; it is itself judged by its damage alone.
            if (packet.pid != kNullPid) Write(packet, FollowCounter(state, packet));
            errors_.push_back(packet);
            continue;
        }
        if (state.first == nullptr) {
            state.first = &packet;
            followed_.push_back(packet.pid);
        }
        state.last = &packet;
        state.scrambling |= packet.Scrambling();
        ++state.count;
        if (packet.pid == kNullPid || IsDiscarded(packet)) continue;

        // The lists take their copies before the record is written: read back at once, the fields just
        // written would stall the copy.
        const Followed followed = FollowCounter(state, packet);
        if (followed.continuity == Continuity::Broken) Write(errors_.emplace_back(packet), followed);
        // A landmark is news: it has no transport error, and is no duplicate.
        if ((packet.UnitStart() || packet.HasPcr()) && followed.continuity != Continuity::Duplicate) {
            Write(landmarks_.emplace_back(packet), followed);
            if (packet.HasPcr())
                pcrs_.push_back({pass_.OffsetOf(packet), packet.Pcr(), packet.pid, packet.Discontinuity()});
        }
        Write(packet, followed);
    }
    // In the order of their first packets.
    for (const uint16_t pid : followed_) {
        PidState& state = pids_[pid];
        tallies_.push_back({state.first, state.last, state.count, state.scrambling});
        state.first = nullptr;
        state.count = 0;
        state.scrambling = 0;
    }
    // A damaged packet has no tally, but its counter is followed too.
    for (const PacketRecord& packet : errors_) {
        if (packet.TransportError()) followed_.push_back(packet.pid);
    }
    KeepCopies(buffer);
}

// ISO/IEC 13818-1, 2.4.3.3. The packet before is compared only when the counter repeats, which is rare.
inline Packetizer::Followed Packetizer::FollowCounter(PidState& state, const PacketRecord& packet) const {
    Followed followed{Continuity::InOrder, state.counter};
    // A decoder discards it, counter and all.
    if (IsDiscarded(packet)) return followed;
    const uint8_t expected = (state.counter + (packet.HasPayload() ? 1 : 0)) & 0x0F;

    if (state.seen && packet.Counter() == expected) {
        followed.continuity = Continuity::InOrder;
    } else if (state.mayRepeat && packet.Counter() == state.counter &&
               IsCopy(packet, state.lastBytes != nullptr ? state.lastBytes : copies_[packet.pid].data())) {
        followed.continuity = Continuity::Duplicate;
    } else {
        followed.continuity =
            !state.seen || packet.Discontinuity() ? Continuity::Restarted : Continuity::Broken;
    }
    const bool repeats =
        followed.continuity != Continuity::InOrder && state.seen && packet.Counter() == state.counter;
    state.lastBytes = packet.bytes;
    state.counter = packet.Counter();
    state.seen = true;
    state.mayRepeat = packet.HasPayload() && !repeats;
    return followed;
}

// The buffer before goes once this one is digested: the next packet of a PID that this one did not follow
// may repeat its last packet there.
void Packetizer::KeepCopies(ByteSpan buffer) {
    const auto before = [this](const uint8_t* bytes) {
        return std::less_equal()(before_.data(), bytes) &&
               std::less()(bytes, before_.data() + before_.size());
    };
    for (const uint16_t pid : followedBefore_) {
        PidState& state = pids_[pid];
        if (state.lastBytes == nullptr || !before(state.lastBytes)) continue;
        if (state.mayRepeat) std::memcpy(copies_[pid].data(), state.lastBytes, kPacketSize);
        state.lastBytes = nullptr;
    }
    std::swap(followed_, followedBefore_);
    before_ = buffer;
}

void Packetizer::FollowTime() {
    const TimeLine::Change change =
        clock_.Follow(pcrs_, pass_.start, pass_.length, pass_.origin, std::exchange(endsInput_, false));
    if (change != TimeLine::Change::None) {
        log_.Log(
            change == TimeLine::Change::FollowsPcrs ? EV_PCR_PREDICTION_ACTIVE : EV_PCR_PREDICTION_FAILED,
            pass_.origin.position);
    }
}

void Packetizer::Publish() {
    pass_.packets = packets_;
    pass_.tallies = tallies_;
    pass_.landmarks = landmarks_;
    pass_.errors = errors_;
    pass_.pcrs = pcrs_;
}

}  // namespace strevan
