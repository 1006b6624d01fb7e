// Writes files as a run does, until it is killed:
//
//   kill_target record FOLDER   plays the board's TS input with every recording and log on, and logs captions
//   kill_target save FOLDER     boots and ends the engine again and again, each time with other settings
//
// The board comes from STREVAN_BOARD.
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "platform/clock.h"
#include "platform/utf16.h"
#include "queldo/captions/caption_manager.h"
#include "queldo_control/include/queldo_api.h"
#include "support/caption_data.h"

namespace strevan {
namespace {

using namespace std::chrono_literals;

struct QuietHost final : EngineHost {
    void PostEvent(uint32_t /*slot*/, const _EventLogUnit_t& /*event*/) override {}
    void SendEvent(uint32_t /*slot*/, const _EventLogUnit_t& /*event*/,
                   std::function<void()> handled) override {
        handled();
    }
    void ShowMessage(const std::string& /*text*/) override {}
};

void SetPath(QueldoText& field, const std::string& path) {
    if (!SetFieldText(field, path)) throw std::runtime_error("too long: " + path);
}

[[noreturn]] void Record() {
    QuietHost host;
    CQueldoAPI api;
    api.BootInit(&host);
    _QUELDO_RECORD_Config_t record = api.Get_Config()->record;
    record.s4_TsRecord = record.s4_LogEnable = record.s4_EventRecordEnable = 1;
    record.s4_LogSystem = record.s4_LogTableUpdate = record.s4_LogTr = 1;
    record.u2_EventRecordMaxFiles = 10'000;
    record.u1_EventRecordSeconds = 1;
    SetPath(record.sz_TsRecordPath, "Record/Record.ts");
    SetPath(record.sz_LogPath, "Record/Log.csv");
    SetPath(record.sz_EventRecordPath, "Record/Event.ts");
    api.Set_Config(&record, nullptr, nullptr, nullptr);
    api.Set_Input_Port(_QUELDO_INPUT_PORT_e::TsIn);
    if (api.Play() != 0) throw std::runtime_error("Play fails");

    CaptionManager captions;
    captions.StartLogging("Record");
    const std::vector<Bytes> pictures =
        test::RollUpCaptions({"Killed at any moment", "the log still loads"}, 300);
    for (uint64_t picture = 0;; ++picture) {
        captions.CaptionInput(pictures[picture % pictures.size()], picture * 3003);
        SleepFor(33ms);
    }
}

[[noreturn]] void Save() {
    for (int round = 0;; ++round) {
        QuietHost host;
        CQueldoAPI api;
        api.BootInit(&host);
        _QUELDO_SETTINGS_DISPLAY_Config_t display = api.Get_Config()->display;
        display.s4_RefreshSec = 1 + round % 10;
        api.Set_Config(nullptr, nullptr, &display, nullptr);
    }
}

}  // namespace
}  // namespace strevan

int main(int argc, char** argv) try {
    const std::string_view command = argc == 3 ? argv[1] : "";
    if ((command != "record" && command != "save") || chdir(argv[2]) != 0) {
        std::fprintf(stderr, "usage: kill_target record|save FOLDER\n");
        return 2;
    }
    command == "record" ? strevan::Record() : strevan::Save();
} catch (const std::exception& failure) {
    std::fprintf(stderr, "kill_target: %s\n", failure.what());
    return 1;
}
