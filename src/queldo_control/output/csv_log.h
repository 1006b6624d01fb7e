// The log file of a run: a header, then a line for each event and each error of a check.
//
// Lines are written as they come, in blocks of at most 64 KiB. A file at Max sets its own pace, so its log
// keeps every line; on an input that runs in real time, the lines of the checks are kept to 10,000 a second,
// and what is left out is counted and said in a line of its own.
#pragma once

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

    // Each writes what the settings ask for.
    void Write(const _EventLogUnit_t& event);
    void Write(const TrItem& item);

    // Writes the lines that wait, and returns the first failure since the call before. The file is
    // created with the first line of a run. After a failure nothing more is written until Close.
    std::error_code Flush();
    // Says how many lines of checks were left out since the last such line, if any were.
    void WriteLeftOut();
    void Close();

    const OutputFile& File() const { return file_; }

private:
    void Begin();
    void AddLine(const EventTime& when, const std::string& text);
    // Whether a line of a check may be written now; counts those that may not.
    bool TakeCheckLine(const EventTime& when);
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
