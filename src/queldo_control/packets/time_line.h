// When each packet arrived: one time line through the stream, drawn through the PCRs of one PID.
#pragma once

#include <span>
#include <vector>

#include "queldo_control/packets/pcr_step.h"

namespace strevan {

// Where a buffer comes from.
struct BufferOrigin {
    int64_t position = 0;                  // of its first byte in the file; 0 for a live input
    int64_t filePacketSize = kPacketSize;  // what a packet takes up there
    int64_t nominalTicks = kPcrHz / 2;     // how long it lasts when no PCR says so
    int64_t bitRate = 0;                   // of a file; 0 for a live input
    int64_t arrival = -1;                  // of a live buffer, on the 27 MHz clock of the machine
    bool restarts = false;                 // the file begins again at its first byte
};

// Offsets count the bytes of the stream as the packetizer consumes them, 188 a packet: a pass begins at the
// offset where the one before ended.
//
// A packet's time lies between the two PCRs of the followed PID that bracket it, as the bytes between two
// PCRs arrive at a constant rate (ISO/IEC 13818-1, 2.4.2.2). Times up to the last PCR are final; those after
// it wait for the next one, for at most a second at the rate of the PCRs of the last second or more. A PCR
// that jumps, signalled or not, or stands still, re-anchors the line at once, and the time between goes on
// from the bytes at that rate. Across a stretch without PCRs, and in a stream without any, the line follows
// the byte positions at that rate or the file's (a file), or the arrival of the buffers (a live input).
//
// Times are of one epoch, which changes only where a file begins again; within it they only grow.
class TimeLine {
public:
    // The times of a pass become known.
    enum class Change { None, FollowsPcrs, LostPcrs };

    // Once for every pass, with its PCRs in their order. `ends` when the input ends after it: what waits is
    // timed at the last rate.
    Change Follow(std::span<const PcrSample> pcrs, int64_t start, int64_t length, const BufferOrigin& origin,
                  bool ends);
    // The next pass begins a new epoch.
    void Restart();
    // What waits is timed at the last rate: the input goes on elsewhere.
    void Release();
    // The PCR_PIDs that the PMTs in force name: the line follows one of them, once its PCRs come, and a PID
    // that none names only while they name none.
    void NamePcrPids(std::span<const uint16_t> pids);

    StreamTime At(int64_t offset) const {
        // Mostly asked in the order of the packets, between the two anchors of the call before: inline.
        const size_t next = cursor_;
        if (next > 0 && next < anchors_.size() && anchors_[next - 1].at <= offset &&
            anchors_[next].at > offset)
            return Between(anchors_[next - 1], anchors_[next], offset);
        return Find(offset);
    }
    // Times are final up to this offset (the packet that starts there included), and only guessed beyond.
    int64_t Horizon() const { return horizon_; }
    // Whether the times of the last pass come from PCRs.
    bool FollowsPcrs() const { return following_ && rateIsMeasured_; }
    // The first offset, on the packet grid of its pass, whose time is `ticks` or more; at most `limit`.
    int64_t FirstOffsetAt(int64_t ticks, int64_t limit) const;
    // The first offset after `offset` at which the line passes through a PCR, if it does before `limit`.
    int64_t NextAnchorAfter(int64_t offset, int64_t limit) const;
    // In the file, for the offsets of the last passes.
    int64_t PositionAt(int64_t offset) const;

private:
    struct Span {
        int64_t start;
        int64_t length;
        int64_t position;
        int64_t filePacketSize;
    };

    StreamTime Between(const TimeAnchor& from, const TimeAnchor& next, int64_t offset) const {
        const double share = static_cast<double>(offset - from.at) / static_cast<double>(next.at - from.at);
        return {from.ticks + NearestWhole(static_cast<double>(next.ticks - from.ticks) * share), epoch_};
    }
    StreamTime Find(int64_t offset) const;
    void Take(const PcrSample& pcr, int64_t at);
    void FollowArrival(const BufferOrigin& origin, int64_t start, int64_t length);
    void Drop();
    double FileRate(const BufferOrigin& origin, int64_t length) const;

    uint32_t epoch_ = StreamTime::kNoEpoch;
    // What the PCRs, or the bytes and arrivals where there are none, say of the time: the last one before
    // the pass under way, then those of the pass.
    std::vector<TimeAnchor> anchors_;
    mutable size_t cursor_ = 0;
    // Ticks per offset after the last anchor: the window's, once it has measured one.
    double rate_ = 0;
    bool rateIsMeasured_ = false;
    uint16_t pid_ = kNullPid;
    std::vector<bool> named_ = std::vector<bool>(kPidCount);
    bool anyNamed_ = false;
    bool following_ = false;
    // The last PCR of the followed PID, and how its PCRs follow each other.
    PcrSample last_{};
    PcrPace pace_;
    bool hasLast_ = false;
    int64_t end_ = 0;
    int64_t horizon_ = 0;
    int64_t lastArrival_ = -1;
    int64_t lastPcrArrival_ = -1;
    std::vector<Span> spans_;
};

}  // namespace strevan
