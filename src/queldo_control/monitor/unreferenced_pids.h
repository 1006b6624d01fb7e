// Check 3.4 of ETSI TR 101 290: PIDs that no table announces.
#pragma once

#include <array>
#include <deque>
#include <functional>

#include "queldo_control/packets/pass.h"
#include "queldo_control/tables/table_stage.h"

namespace strevan {

// A PID is unreferenced when no table in force announces it half a second of stream time after its first
// packet, or after the first PAT if that came later (before it, nothing can announce a PID). It is raised
// again each half second after that in which it occurs and stays so. The tables take the packets up to that
// moment first: the stretches that they take end where a half second ends, or at the next PCR of the time
// line after it.
class UnreferencedPids {
public:
    UnreferencedPids(TableStage& tables, TrMonitor& monitor);

    // Runs the tables over the packets of a view, which follows the view before in the stream.
    // `pause` lets the getters that wait in between the packets that carry sections.
    void Take(const Pass& view, const std::function<void()>& pause = {});

private:
    enum class State : uint8_t {
        Unseen,   // since the tables last changed
        Quiet,    // announced, or assigned by the standards
        Watched,  // in a half second
    };
    struct Window {
        uint16_t pid;
        StreamTime start;
        bool isFirst;  // since the PID was last unseen
    };
    struct Watch {
        int64_t position = 0;  // of its first packet in the half second
        bool occurred = false;
    };

    void Scan(const Pass& view, size_t from, size_t to);
    void Know(StreamTime now);
    // At `now`, at offset `end` of `clock`, once the tables have taken the packets before it.
    void Judge(const TimeLine& clock, StreamTime now, int64_t end);
    void TakeRevision();
    void Restart();
    bool IsReferenced(uint16_t pid);

    TableStage& tables_;
    TrMonitor& monitor_;
    std::array<State, kPidCount> states_;
    std::array<Watch, kPidCount> watches_{};
    // The half seconds under way, in the order that they end.
    std::deque<Window> windows_;
    // Those that were quiet, to be looked at again when the tables change.
    std::vector<uint16_t> quiet_;
    uint32_t revision_ = 0;
    // When the tables first knew the programs, in the epoch under way.
    StreamTime knownSince_;
    uint32_t epoch_ = StreamTime::kNoEpoch;
    // Classifying a PID looks through every program, so the answer is kept until the tables change: a PID
    // is known while its revision is that of the tables, plus one.
    std::array<uint32_t, kPidCount> knownAt_{};
    std::array<bool, kPidCount> referenced_{};
};

}  // namespace strevan
