// The log file of a run: a header, then a line for each event and each error of a check.
//
// Lines are written in the order in which they are given (EventLogger orders them), in blocks of at most
// 64 KiB. A file at Max sets its own pace, so its log
// keeps every line; on an input that runs in real time, the lines of the checks are kept to 10,000 a second,
// and what is left out is counted and said in a line of its own.
#pragma once

#include <optional>

#include "platform/clock.h"
#include "platform/output_file.h"
#include "queldo_control/include/config.h"
#include "queldo_control/include/status.h"
#include "queldo_control/include/tr_records.h"

namespace strevan {

class CsvLog {
public:
    CsvLog(const _QUELDO_CONFIG_t& config, _QUELDO_STATUS_t& status) : config_(config), status_(status) {}

    static constexpr size_t kBlockBytes = 64 * 1024;
    static constexpr uint32_t kCheckLinesPerSecond = 10'000;

    // How many lines of checks were left out, up to the last of them.
    struct LeftOut {
        EventTime when;
        uint64_t count = 0;
    };

    // Each writes what the settings ask for.
    void Write(const _EventLogUnit_t& event);
    void Write(const TrItem& item);
    void Write(const LeftOut& leftOut);

    bool WantsChecks() const {
        return config_.record.s4_LogEnable == 1 && config_.record.s4_LogTr == 1 && !failed_;
    }
    // Whether the line of a check raised now may be written; counts those that may not. When a second has
    // passed since the count began, what it left out is handed to `leftOut`.
    bool AdmitCheck(const EventTime& when, std::optional<LeftOut>& leftOut);
    // What was left out since the last turn of a second, if anything.
    std::optional<LeftOut> TakeLeftOut();

    // Writes the lines that wait, and returns the first failure since the call before. The file is
    // created with the first line of a run. After a failure nothing more is written until Close.
    std::error_code Flush();
    void Close();

    const OutputFile& File() const { return file_; }

private:
    void Begin();
    void AddLine(const EventTime& when, const std::string& text);
    void WriteOut();

    const _QUELDO_CONFIG_t& config_;
    _QUELDO_STATUS_t& status_;
    OutputFile file_;
    std::string waiting_;
    std::error_code error_;
    bool begun_ = false;
    bool failed_ = false;
    // The second of the clock in which the lines of checks are counted, and the counts.
    TimePoint second_{};
    uint32_t checkLines_ = 0;
    uint64_t leftOut_ = 0;
    EventTime lastLeftOut_;
};

}  // namespace strevan
