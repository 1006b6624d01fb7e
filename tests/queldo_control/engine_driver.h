// A booted engine in a folder of its own, with a host that keeps what it is told.
#pragma once

#include <gmock/gmock.h>

#include <condition_variable>
#include <mutex>
#include <set>

#include "queldo_control/include/queldo_api.h"
#include "support/faults.h"
#include "support/files.h"
#include "support/multiplex.h"
#include "support/software_boards.h"
#include "support/test_clocks.h"

namespace strevan::test {

using Mode = _QUELDO_ANALYZE_MODE_e;
using Port = _QUELDO_INPUT_PORT_e;
using Speed = _QUELDO_INPUT_FILE_SPEED_e;

class RecordingHost final : public EngineHost {
public:
    void PostEvent(uint32_t slot, const _EventLogUnit_t& event) override;
    void SendEvent(uint32_t slot, const _EventLogUnit_t& event, std::function<void()> handled) override;
    void ShowMessage(const std::string& text) override;

    std::vector<_EventLogUnit_t> Events();
    std::vector<_EventLogUnit_t> Events(EventCode code);
    size_t Count(EventCode code) { return Events(code).size(); }
    std::vector<std::string> TakeMessages();

    // Otherwise an event that is sent is never handled.
    std::atomic<bool> answers = true;
    // While held, the analysis stops at the end of its next pass, as behind a slow stage. Nothing of the
    // engine may be called meanwhile, for its events wait too.
    void HoldAnalysis(bool held);

private:
    std::mutex holdMutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::mutex mutex_;
    std::vector<_EventLogUnit_t> events_;
    std::vector<std::string> messages_;
};

// Stands still until the test moves it, so a loaded machine changes nothing.
class SteppedClock final : public Clock {
public:
    TimePoint Monotonic() override { return TimePoint(Elapsed()); }
    std::chrono::system_clock::time_point Wall() override { return kStart + Elapsed(); }
    Duration BeginWait(Duration duration) override;

    Duration Elapsed() const { return Duration(elapsed_); }
    void Advance(Duration duration) { elapsed_ += duration.count(); }
    // Waits until the reader has done all that was due, or `ended` holds.
    void AwaitIdleReader(const std::function<bool()>& ended) const;

private:
    static constexpr std::chrono::sys_days kStart{std::chrono::year(2026) / 1 / 15};

    std::atomic<Duration::rep> elapsed_ = 0;
    std::atomic<uint64_t> waits_ = 0;
    Replacement<Clock> inForce_{*this};
};

class EngineDriver {
public:
    // `boards` is a board description, in which "input.ts" is a file of the bytes of `input`.
    explicit EngineDriver(const std::string& boards = "board type=none", ByteSpan input = {});

    // Ends the engine and boots a new one, after `meanwhile`.
    void Reboot(const std::function<void()>& meanwhile = [] {});
    // Changes the blocks that Set_Config takes.
    void Configure(const std::function<void(_QUELDO_CONFIG_t&)>& change);
    // With the profile of the mode, and the log on.
    void SetMode(Mode mode);
    // Where the probe finds no bit rate, that of the stream builder is set.
    void Choose(ByteSpan stream, Speed speed = Speed::Max);
    void PlayToEnd();
    void Analyse(ByteSpan stream, Mode mode = Mode::Dvb);

    // For a running live input: moves the clock, and waits until the reader has caught up.
    void Advance(Duration duration);
    // The same by half seconds, each of which must bring a pass.
    void Tick(int count = 1);
    // For a file played at 1x through a board: moves the clock in step with the analysis, which would
    // otherwise drop what it cannot take.
    void PlayFor(Duration length);
    bool IsStopped() { return api->Get_Status()->s4_RunState == RunState::Stopped; }

    // The errors of the checks in the log, from their "Message Type" on.
    std::vector<std::string> ErrorLines();
    // Of the last run.
    std::string LogText();

    std::vector<_TABLE_ES_Unit_t> Units();
    // Of the units with this table_id or stream_type, in their order.
    template <class Record>
    std::vector<Record> Records(std::optional<uint8_t> id = std::nullopt) {
        std::vector<Record> records;
        uint32_t index = 0;
        for (const _TABLE_ES_Unit_t& unit : Units()) {
            const auto* record = api->Get_Table_ES_Unit_Data(index++)->As<Record>();
            if (record != nullptr && unit.id == id.value_or(unit.id)) records.push_back(*record);
        }
        return records;
    }
    // Throws when there is none.
    template <class Header>
    Header HeaderOf(uint16_t pid) {
        const auto records = Records<EsHeaderRecord>();
        return std::get<Header>(
            records.at(std::ranges::find(records, pid, &EsHeaderRecord::pid) - records.begin()).header);
    }
    TableSlot Slot(uint8_t tableId);

    ScratchFolder folder;
    SteppedClock clock;
    std::optional<SoftwareBoards> boards;
    RecordingHost host;
    std::optional<CQueldoAPI> api;
};

}  // namespace strevan::test
