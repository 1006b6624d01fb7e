// The first stage: keeps sync, finds the packets of a buffer, follows their counters and gives them a time.
#pragma once

#include <array>
#include <memory>

#include "queldo_control/monitor/tr_monitor.h"
#include "queldo_control/packets/pass.h"
#include "queldo_control/packets/sync_search.h"

namespace strevan {

// The packets from `packet` on, up to the first bad sync byte or `end`; returns where they end.
const uint8_t* FindRun(const uint8_t* packet, const uint8_t* end, std::vector<PacketRecord>& packets);

class Packetizer {
public:
    // Fewer bytes than this are left over from a buffer.
    static constexpr size_t kLeftoverLimit = kPacketsForLock * kPacketSize;

    Packetizer(EventLogger& log, TrMonitor& monitor);

    // `buffer` starts with the `carried` bytes that the call before left over. The result points into it.
    // The buffer of the call before stays as it is until this call returns. `found` may hold what FindRun
    // gives from a packet of `buffer` on, found ahead of time: it is taken where the search reaches it,
    // and is left empty.
    const Pass& Packetize(ByteSpan buffer, size_t carried, const BufferOrigin& origin,
                          std::vector<PacketRecord>& found);
    // `buffer` holds whole packets of `stride` bytes, each with its sync byte, and nothing is carried;
    // only while the packetizer is locked. The same holds for the buffer before.
    const Pass& PacketizeAtStride(ByteSpan buffer, size_t stride, const BufferOrigin& origin);
    bool IsLocked() const { return state_ == SyncState::Locked; }
    // The input ends after the next pass, or goes on elsewhere now: what waits for a PCR is timed at once.
    void EndInput() { endsInput_ = true; }
    void ReleaseTime() { clock_.Release(); }
    const TimeLine& Clock() const { return clock_; }

private:
    // What follows one PID: its counter across buffers, and its packets in the buffer under way.
    struct PidState {
        // The last packet, to know it again: in this buffer or the one before, else in the PID's copy.
        const uint8_t* lastBytes = nullptr;
        // Its packets in this buffer, but for those with a transport error; `first` is null until one.
        const PacketRecord* first = nullptr;
        const PacketRecord* last = nullptr;
        uint32_t count = 0;
        uint8_t scrambling = 0;
        uint8_t counter = 0;
        bool seen = false;
        bool mayRepeat = false;

        void ResetCounter() {
            lastBytes = nullptr;
            counter = 0;
            seen = false;
            mayRepeat = false;
        }
    };

    void FindPackets(ByteSpan buffer);
    size_t TakeRun(ByteSpan buffer, size_t offset);
    bool TakeBadSyncByte(ByteSpan buffer, size_t& offset);
    void Enter(SyncState state, size_t offset, uint8_t byte = 0);
    void Digest(ByteSpan buffer);
    // How a packet follows the one before on its PID.
    struct Followed {
        Continuity continuity;
        uint8_t previousCounter;
    };
    Followed FollowCounter(PidState& state, const PacketRecord& packet) const;
    static void Write(PacketRecord& packet, Followed followed) {
        packet.continuity = followed.continuity;
        packet.previousCounter = followed.previousCounter;
    }
    void KeepCopies(ByteSpan buffer);
    // ISO/IEC 13818-1, 2.4.3.3: adaptation_field_control '00' is reserved, and a decoder discards the packet.
    static bool IsDiscarded(const PacketRecord& packet) {
        return !packet.HasAdaptationField() && !packet.HasPayload();
    }
    void FollowTime();
    void Publish();
    void Restart();

    EventLogger& log_;
    TrMonitor& monitor_;
    Pass pass_;
    TimeLine clock_;
    bool endsInput_ = false;
    std::vector<PacketRecord>* found_ = nullptr;
    // What pass_ shows.
    std::vector<PacketRecord> packets_;
    std::vector<PidTally> tallies_;
    std::vector<PacketRecord> landmarks_;
    std::vector<PacketRecord> errors_;
    std::vector<PcrSample> pcrs_;
    SyncState state_ = SyncState::Lost;
    // Bytes of the input consumed before the present buffer, and where the last bad sync byte stood.
    int64_t consumed_ = 0;
    int64_t badSyncByteAt_ = 0;
    int starvedBuffers_ = 0;
    bool resyncsQuietly_ = false;
    std::array<PidState, kPidCount> pids_{};
    // The PIDs of this buffer's packets, in the order of their first ones, then those of its damaged ones;
    // and those of the buffer before, whose bytes stay as they are until this one is digested.
    std::vector<uint16_t> followed_;
    std::vector<uint16_t> followedBefore_;
    ByteSpan before_;
    // Of the last packet of each PID, once its buffer has gone. Taken only as far as they are used.
    std::unique_ptr<std::array<uint8_t, kPacketSize>[]> copies_ =
        std::make_unique_for_overwrite<std::array<uint8_t, kPacketSize>[]>(kPidCount);
};

}  // namespace strevan
