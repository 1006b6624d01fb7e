// The log file of a run: a header, then a line for each event and each error of a check.
#pragma once

#include "platform/output_file.h"
#include "queldo_control/include/config.h"
#include "queldo_control/include/status.h"
#include "queldo_control/include/tr_records.h"

namespace strevan {

class CsvLog {
public:
    CsvLog(const _QUELDO_CONFIG_t& config, _QUELDO_STATUS_t& status) : config_(config), status_(status) {}

    // Each writes what the settings ask for. Lines wait for Flush.
    void Write(const _EventLogUnit_t& event);
    void Write(const TrItem& item);

    // Creates the file with the first line of a run. After a failure nothing more is written until Close.
    std::error_code Flush();
    void Close();

    const OutputFile& File() const { return file_; }

private:
    void Begin();
    void AddLine(const EventTime& when, const std::string& text);

    const _QUELDO_CONFIG_t& config_;
    _QUELDO_STATUS_t& status_;
    OutputFile file_;
    std::string waiting_;
    bool begun_ = false;
    bool failed_ = false;
};

}  // namespace strevan
