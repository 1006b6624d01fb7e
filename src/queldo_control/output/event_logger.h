// Takes every event of the engine: into the ring, the log file and the queue for the host.
#pragma once

#include <array>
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

    struct Event {
        uint32_t slot;
        _EventLogUnit_t unit;
    };
    // An event, or the text of a message.
    using Notice = std::variant<Event, std::string>;

    EventLogger(const _QUELDO_CONFIG_t& config, _QUELDO_STATUS_t& status)
        : config_(config), file_(config, status) {}

    void Log(EventCode code, int64_t position = 0, int32_t p1 = -1, int32_t p2 = -1, int32_t p3 = -1,
             int32_t p4 = -1);
    // The error of a check goes only to the file.
    void LogCheck(const TrItem& item) { file_.Write(item); }
    void Tell(std::string message) { notices_.emplace_back(std::move(message)); }
    // That a file could not be created or written.
    void TellFileError(std::string_view what, const OutputFile& file, std::error_code error);

    EventTime Stamp(int64_t position, const LocalTime& now) const {
        if (!config_.IsFileInput()) return {now};
        const int64_t bytesPerSecond = config_.u4_FileBitrate / 8;
        return {{}, position, static_cast<uint32_t>(bytesPerSecond != 0 ? position / bytesPerSecond : 0)};
    }
    const _EventLogUnit_t& Unit(uint32_t slot) const { return ring_[slot % kRingSize]; }

    // Writes out the lines so far.
    void Flush();
    void CloseFile();
    // Swaps what waits for the host with the empty `notices`.
    void TakeNotices(std::vector<Notice>& notices) { notices_.swap(notices); }
    bool HasNotices() const { return !notices_.empty(); }

private:
    void Publish(const _EventLogUnit_t& unit);

    const _QUELDO_CONFIG_t& config_;
    CsvLog file_;
    std::array<_EventLogUnit_t, kRingSize> ring_;
    uint32_t nextSlot_ = 0;
    std::vector<Notice> notices_;
    bool hadFatal_ = false;
    bool sectionChanged_ = false;
    bool versionChanged_ = false;
};

}  // namespace strevan
