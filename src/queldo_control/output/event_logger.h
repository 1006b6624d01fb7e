// Takes every event of the engine: into the ring, the log file and the queue for the host.
//
// The lines of the log, and the events that the window lists, go out in the order of the place in the
// file that each one carries, whichever stage raised it. The stages take a pass one after another; those
// that judge times take it only up to its last PCR, and the packets after it with the next pass; and a
// stage raises a line about a thing when the thing is whole, at the place where it began: a section when its
// last packet has come, a PID that no table names half a second after its first packet, a time stamp at the
// next PCR of its program. So a pass's lines wait until the next pass ends; then those that lie a second
// of the file (at its rate) or more before that pass and before the first packet that waits for its time go
// out, merged by place, and the others wait for a later pass. A line raised after lines beyond it went out
// follows them: what is written stays written. A live input's lines print the time at which they were raised,
// and all go out at the end of their pass, in that order. What is raised outside a pass, such as Pause or the
// removal of the board, reaches the host at once, after the events that wait before it, and the file at its
// place.
#pragma once

#include <array>
#include <compare>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "queldo_control/output/csv_log.h"

namespace strevan {

// Takes no lock and never calls the host: Engine does both.
class EventLogger {
public:
    static constexpr uint32_t kRingSize = 500;
    // The place of an event that names none: where the analysis has read to.
    static constexpr int64_t kHere = -1;
    // Everything that waits goes out.
    static constexpr int64_t kAll = std::numeric_limits<int64_t>::max();

    struct Event {
        uint32_t slot;
        _EventLogUnit_t unit;
    };
    // An event, or the text of a message.
    using Notice = std::variant<Event, std::string>;

    EventLogger(const _QUELDO_CONFIG_t& config, _QUELDO_STATUS_t& status)
        : config_(config), status_(status), file_(config, status) {}

    void Log(EventCode code, int64_t position = kHere, int32_t p1 = -1, int32_t p2 = -1, int32_t p3 = -1,
             int32_t p4 = -1);
    // The error of a check goes only to the file.
    void LogCheck(const TrItem& item);
    void Tell(std::string message) { notices_.emplace_back(std::move(message)); }
    // That a file could not be created or written.
    void TellFileError(std::string_view what, const OutputFile& file, std::error_code error);

    EventTime Stamp(int64_t position, const LocalTime& now) const {
        if (!config_.IsFileInput()) return {now};
        const int64_t bytesPerSecond = config_.u4_FileBitrate / 8;
        return {{}, position, static_cast<uint32_t>(bytesPerSecond != 0 ? position / bytesPerSecond : 0)};
    }
    const _EventLogUnit_t& Unit(uint32_t slot) const { return ring_[slot % kRingSize]; }

    // What is raised from here to EndPass waits for its place.
    void BeginPass() { isInPass_ = true; }
    // Lets out, in order, what lies a second or more before the pass (whose bytes begin at the status's
    // read position) and before `settled`, the place in the file of the first packet that waits for its
    // time (kAll when none).
    void EndPass(int64_t settled);
    // A file that plays again from its start, once what its last lap held has been judged: all that waits
    // goes out, as what follows lies after it.
    void BeginLap() { LetOut(kAll); }

    // Writes out the lines so far.
    void Flush();
    // Writes all that waits, and closes the file.
    void CloseFile();
    // Swaps what waits for the host with the empty `notices`.
    void TakeNotices(std::vector<Notice>& notices) { notices_.swap(notices); }
    bool HasNotices() const { return !notices_.empty(); }

private:
    struct Waiting {
        // The place in the file or, for a live input, the second of the time that the line prints.
        int64_t place;
        std::variant<_EventLogUnit_t, TrItem, CsvLog::LeftOut> line;
        bool isPublished = false;
    };
    // What the lines that wait are sorted by: only this much moves.
    struct Order {
        int64_t place;
        uint32_t index;  // into `waiting_`, which ties are in the order of
        auto operator<=>(const Order&) const = default;
    };

    int64_t PlaceOf(const EventTime& when) const;
    void Queue(Waiting waiting);
    // Puts what waits in order, where it is not.
    void SortWaiting();
    void PublishUpTo(int64_t place);
    void LetOut(int64_t settled);
    void Publish(const _EventLogUnit_t& unit);

    const _QUELDO_CONFIG_t& config_;
    _QUELDO_STATUS_t& status_;
    CsvLog file_;
    std::array<_EventLogUnit_t, kRingSize> ring_;
    uint32_t nextSlot_ = 0;
    std::vector<Notice> notices_;
    std::vector<Waiting> waiting_;
    // Whether `waiting_` is in order: a pass that raises its lines in order costs no sort.
    bool isInOrder_ = true;
    std::vector<Order> order_;
    std::vector<Waiting> sorted_;
    bool isInPass_ = false;
    bool hadFatal_ = false;
    bool sectionChanged_ = false;
    bool versionChanged_ = false;
};

}  // namespace strevan
