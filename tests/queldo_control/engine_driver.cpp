/*
 * Runs an engine under a clock that the test moves, and gathers what it reports. The host stores
 * events under a lock, and the count of EV_DATA_PARSED events tells the driver how far the
 * analysis has come. Live input and 1x playback advance by moving the clock and then waiting for
 * the reader to go idle, while a run to the end just waits for the threads to stop. Mode and input
 * must be set before Play; errors are then read back from the log file.
 */
#include "queldo_control/engine_driver.h"

#include "platform/utf16.h"

namespace strevan::test {

// The event is stored and mutex_ released before the wait on holdMutex_, so a test can still count
// and read events, the held pass included, while the analysis stands still.
void RecordingHost::PostEvent(uint32_t /*slot*/, const _EventLogUnit_t& event) {
    {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
    }
    if (event.code != EV_DATA_PARSED) return;
    std::unique_lock lock(holdMutex_);
    released_.wait(lock, [this] { return !held_; });
}

void RecordingHost::HoldAnalysis(bool held) {
    const std::lock_guard lock(holdMutex_);
    held_ = held;
    released_.notify_all();
}

// The callback runs on the calling thread, after the event is stored and any hold has ended.
void RecordingHost::SendEvent(uint32_t slot, const _EventLogUnit_t& event, std::function<void()> handled) {
    PostEvent(slot, event);
    if (answers) handled();
}

void RecordingHost::ShowMessage(const std::string& text) {
    const std::lock_guard lock(mutex_);
    messages_.push_back(text);
}

std::vector<_EventLogUnit_t> RecordingHost::Events() {
    const std::lock_guard lock(mutex_);
    return events_;
}

std::vector<_EventLogUnit_t> RecordingHost::Events(EventCode code) {
    auto events = Events();
    std::erase_if(events, [code](const _EventLogUnit_t& event) { return event.code != code; });
    return events;
}

std::vector<std::string> RecordingHost::TakeMessages() {
    const std::lock_guard lock(mutex_);
    return std::exchange(messages_, {});
}

Duration SteppedClock::BeginWait(Duration /*duration*/) {
    ++waits_;
    return 100us;
}

// The reader waits only when nothing is due. Its first wait may stem from a look at the time before.
void SteppedClock::AwaitIdleReader(const std::function<bool()>& ended) const {
    // Two further waits are needed: from a count of 7, the reader is idle at 9. `ended` covers a
    // reader that has stopped and will not wait again.
    const uint64_t before = waits_;
    ASSERT_TRUE(Eventually([&] { return waits_ >= before + 2 || ended(); }));
}

EngineDriver::EngineDriver(const std::string& description, ByteSpan input) {
    folder.Write("input.ts", input);
    boards.emplace(description);
    Reboot();
    host.TakeMessages();
    Configure([](_QUELDO_CONFIG_t& config) {
        _QUELDO_RECORD_Config_t& record = config.record;
        ASSERT_TRUE(SetFieldText(record.sz_LogPath, "out/Log.csv") &&
                    SetFieldText(record.sz_TsRecordPath, "out/Record.ts") &&
                    SetFieldText(record.sz_EventRecordPath, "out/Event.ts"));
    });
}

// The old engine is gone while `meanwhile` runs, so that function must not use `api`.
void EngineDriver::Reboot(const std::function<void()>& meanwhile) {
    api.reset();
    meanwhile();
    EXPECT_EQ(api.emplace().BootInit(&host), 0U);
}

// Works on a copy and hands back four blocks; a change to any other field of the copy is lost.
void EngineDriver::Configure(const std::function<void(_QUELDO_CONFIG_t&)>& change) {
    _QUELDO_CONFIG_t config = *api->Get_Config();
    change(config);
    api->Set_Config(&config.record, &config.tr, &config.display, &config.pids);
}

void EngineDriver::SetMode(Mode mode) {
    ASSERT_EQ(api->Set_Anal_Mode(mode), 0U);
    // Loading the profile overwrites config.tr, so limits of a test's own must be set after this
    // call, and after Analyse, which makes it too.
    Configure([mode](_QUELDO_CONFIG_t& config) {
        CQueldoAPI::Get_Default_Load_TR_Config_Profile(
            mode == Mode::Atsc ? _QUELDO_TR101290_PROFILE_e::Atsc : _QUELDO_TR101290_PROFILE_e::Dvb,
            &config.tr);
        config.record.s4_LogEnable = 1;
    });
}

void EngineDriver::Choose(ByteSpan stream, Speed speed) {
    ASSERT_EQ(api->Set_Input_Port(Port::File), 0U);
    ASSERT_EQ(api->Set_File_Path(folder.Write("stream.ts", stream)), 0U);
    api->Set_File_Input_Speed(speed);
    if (api->Get_Config()->u4_FileBitrate == 0) api->Set_File_AverageBitrate(kDefaultBitRate);
}

void EngineDriver::PlayToEnd() {
    ASSERT_EQ(api->Play(), 0U);
    ASSERT_TRUE(Eventually([this] { return api->Check_All_Thread_Is_Stoped() == 1; }));
}

void EngineDriver::Analyse(ByteSpan stream, Mode mode) {
    SetMode(mode);
    Choose(stream);
    PlayToEnd();
}

void EngineDriver::Tick(int count) {
    for (; count > 0; --count) {
        const size_t passes = host.Count(EV_DATA_PARSED);
        Advance(500ms);
        ASSERT_TRUE(Eventually([&] { return host.Count(EV_DATA_PARSED) > passes; }));
    }
}

void EngineDriver::Advance(Duration duration) {
    const auto stopped = [this] { return api->Check_All_Thread_Is_Stoped() == 1; };
    // The first wait lets the reader finish what was due before the step, the second what the step
    // itself made due.
    clock.AwaitIdleReader(stopped);
    clock.Advance(duration);
    clock.AwaitIdleReader(stopped);
}

std::string EngineDriver::LogText() {
    return ReadUtf16File("out/Log" + api->Get_Status()->sz_LogSuffix);
}

std::vector<std::string> EngineDriver::ErrorLines() {
    std::vector<std::string> lines;
    const std::string text = LogText();
    // Starts at the end of the column headings. Splitting at '\r' leaves the '\n' at the front of
    // the next line, where it goes with the first column; the rest of the heading and the final
    // '\n' have no tab and are skipped.
    std::istringstream in(text.substr(text.find("Message\r\n")));
    for (std::string line; std::getline(in, line, '\r');) {
        if (line.find('\t') == std::string::npos) continue;
        line.erase(0, line.find('\t') + 1);
        if (!line.starts_with("System") && !line.ends_with("TS Sync Lock")) lines.push_back(line);
    }
    return lines;
}

std::vector<_TABLE_ES_Unit_t> EngineDriver::Units() {
    _TABLE_ES_Info_t info;
    api->Update_Table_ES_GUIAccess();
    api->Get_Table_ES_Unit_Info(&info);
    return info.units;
}

TableSlot EngineDriver::Slot(uint8_t tableId) {
    for (const auto& slot : api->Get_TableHistory_TableInfo(tableId)->slots) {
        if (slot->tableId == tableId) return *slot;
    }
    throw std::runtime_error("no such slot");
}

void EngineDriver::PlayFor(Duration length) {
    // A chunk is half a second of the file, or the least chunk for a slow one.
    constexpr uint64_t kLeastChunkBits = 178'176 * 8;
    const uint32_t rate = api->Get_Config()->u4_FileBitrate;
    // At 1,000,000 bit/s the least chunk of 1,425,408 bits lasts about 1.43 s; from about 2.85
    // Mbit/s up, the 500 ms prevail.
    const Duration chunk =
        rate == 0 ? 500ms
                  : std::max<Duration>(500ms, std::chrono::microseconds(kLeastChunkBits * 1'000'000 / rate));
    const TimePoint start = Now();
    const size_t passes = host.Count(EV_DATA_PARSED);
    while (Now() - start < length && !IsStopped()) {
        Advance(250ms);
        // A chunk is read for each that has left the board, but for the first of the prefill, and one more
        // when the output was a few bytes short of whole chunks before a pause.
        const size_t due = passes + (Now() - start) / chunk;
        // Once the file is read, the board plays out what it holds.
        const _QUELDO_STATUS_t& status = *api->Get_Status();
        // No more chunks are read by then, so waiting for passes by this count could fail; the
        // clock just moves on.
        if (status.s8_FilePos >= status.s8_FileLength && api->Get_Config()->s4_FileLoopback != 1) continue;
        ASSERT_TRUE(Eventually([&] { return host.Count(EV_DATA_PARSED) + 2 >= due || IsStopped(); }));
    }
}

}  // namespace strevan::test
