// The bench console of the EU front end: one command for each call.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "kvt2api/consoles/console.h"
#include "kvt2api/consoles/front_end_texts.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/receiver/eu_front_end.h"
#include "kvt2api/receiver/i2c_port.h"
#include "platform/clock.h"

namespace strevan {
namespace {

using enum Si21xxStandard;

constexpr size_t kMaxLineLength = 199;
constexpr int kMonitorIntervalMs = 200;
constexpr int kMaxTypedRead = 256;
constexpr int kMinBlindSymbolRate = 1'000'000;
constexpr int kMaxBlindSymbolRate = 7'420'000;
constexpr ValueName kTsModes[] = {{0, "TRISTATE"}, {1, "SERIAL"}, {2, "PARALLEL"}, {4, "OFF"}};

struct Seek {
    int64_t nextHz = 1;
    int64_t lastHz = 0;
    int32_t stepHz = Si21xxFrontEnd::kUsualBandwidthHz;
};

int calls = 0;
FrontEndStatus lastStatus;
Seek seek;
std::vector<EuTuneSettings> carriers;
size_t currentCarrier = 0;

std::string Ask(std::string_view prompt) {
    Print("%s", prompt);
    return ReadLine(kMaxLineLength).value_or("");
}

int32_t AskNumber(std::string_view prompt, int32_t otherwise = 0) {
    return Arguments(Ask(prompt)).Decimal().value_or(otherwise);
}

int32_t AskId(std::string_view name) {
    const std::string answer = Ask(fmt::sprintf("%s ID ('auto' or <0-255>) ? ", name));
    if (answer == "auto") return KVT_AUTOMATIC;
    const int32_t id = Arguments(answer).Decimal().value_or(0);
    return id >= 0 && id <= UINT8_MAX ? id : 0;
}

std::optional<int> AskChoice(std::string_view prompt, ValueNames choices) {
    const auto choice = std::ranges::find(choices, Ask(prompt), &ValueName::name);
    return choice != choices.end() ? std::optional<int>(choice->first) : std::nullopt;
}

uint32_t AskFrequency(Si21xxStandard standard) {
    const bool inKhz =
        standard == DvbS || standard == DvbS2 || standard == Analogue || standard == Dss || standard == Sleep;
    const uint32_t typed = AskNumber(inKhz ? "tuning frequency (in kHz)? " : "tuning frequency (in Hz)? ");
    return inKhz ? typed * 1000 : typed;
}

bool AskAndSwitchStandard() {
    const auto standard = AskChoice("standard (T T2 C C2)? ", kStandardNames);
    if (!standard) Print("Invalid standard selection !\n");
    return standard && EuFrontEnd().SwitchStandard(static_cast<Si21xxStandard>(*standard), false);
}

void ClearScreen() {
    Print("\033[2J\033[H");
}

void ShowStatus() {
    const auto status = EuFrontEnd().RefreshStatus();
    lastStatus = status.value_or(FrontEndStatus());
    Print("%s", status ? StatusText(EuFrontEnd().Settings().hz, *status) : "No status\n");
}

void Monitor() {
    if (EuFrontEnd().Standard() == None) {
        return Print("Init not ok. Please use 'lock' or 'scan' to perform the init first!\n");
    }
    Print("Monitoring ...\n");
    ShowStatus();
}

void MonitorUntilKey() {
    pollfd keyboard{.fd = STDIN_FILENO, .events = POLLIN};
    do {
        ClearScreen();
        ShowStatus();
        APlusFE_Sleep(kMonitorIntervalMs);
    } while (std::cin.rdbuf()->in_avail() == 0 && poll(&keyboard, 1, 0) == 0);
    ReadLine(kMaxLineLength);
}

bool Lock(const EuTuneSettings& settings) {
    return LockWithHandshakes(settings) == Si21xxFrontEnd::kLocked;
}

void LockAndShow(const EuTuneSettings& settings) {
    if (Lock(settings)) ShowStatus();
}

void AskAndLock() {
    if (!AskAndSwitchStandard()) return;
    EuTuneSettings settings{.standard = EuFrontEnd().Standard(), .constellation = KVT_AUTOMATIC};
    settings.hz = AskFrequency(settings.standard);
    if (settings.standard == DvbT || settings.standard == DvbT2)
        settings.bandwidthHz = AskNumber("bandwidth (in Hz)? ");
    if (settings.standard == DvbT) settings.stream = Ask("stream (HP LP)? ") == "LP";
    if (settings.standard == DvbC) settings.symbolRate = AskNumber("symbol rate (in symbols/s)? ");
    if (settings.standard == DvbC2) settings.dataSliceId = AskId("Data slice");
    if (settings.standard == DvbT2 || settings.standard == DvbC2) settings.plpId = AskId("PLP");
    LockAndShow(settings);
}

void Store() {
    carriers.push_back(EuFrontEnd().Settings());
    Print("Stored %s\n", CarrierText(carriers.back()));
}

void StartSeek() {
    seek.nextHz = AskNumber("first frequency (in Hz)? ");
    seek.lastHz = AskNumber("last frequency (in Hz)? ");
    seek.stepHz =
        std::max(AskNumber("step and bandwidth (in Hz)? ", Si21xxFrontEnd::kUsualBandwidthHz), 1'000'000);
}

// Leaves the front end locked to what it found.
bool SeekNext() {
    while (seek.nextHz <= seek.lastHz) {
        const Si21xxStandard standard = EuFrontEnd().Standard();
        const auto hz = static_cast<uint32_t>(std::exchange(seek.nextHz, seek.nextHz + seek.stepHz));
        if (!Lock({.standard = standard,
                   .hz = hz,
                   .bandwidthHz = seek.stepHz,
                   .symbolRate = standard == DvbC ? EuTuneSettings::kAnySymbolRate : 0,
                   .constellation = KVT_AUTOMATIC,
                   .dataSliceId = KVT_AUTOMATIC,
                   .plpId = KVT_AUTOMATIC})) {
            continue;
        }
        const int64_t symbolRate = EuFrontEnd().Settings().symbolRate;
        if (symbolRate >= kMinBlindSymbolRate && symbolRate <= kMaxBlindSymbolRate) return true;
    }
    return false;
}

void ShowNextChannel() {
    Print("%s\n", SeekNext() ? "Found " + CarrierText(EuFrontEnd().Settings()) : "No more channels");
}

void Scan() {
    if (!AskAndSwitchStandard()) return;
    StartSeek();
    while (SeekNext()) {
        Store();
    }
}

void BlindLock() {
    if (EuFrontEnd().Standard() != DvbC) EuFrontEnd().Reinitialise(DvbC);
    const uint32_t hz = AskFrequency(DvbC);
    EuFrontEnd().Tune(hz);
    const TimePoint start = Now();
    seek = {.nextHz = hz, .lastHz = hz};
    const bool locked = SeekNext();
    seek = {};
    Print("lock %d after %6.3f ms\n", int{locked},
          std::chrono::duration<double, std::milli>(Now() - start).count());
    if (locked) Print("symbol_rate %d\n", EuFrontEnd().Settings().symbolRate);
}

void ListCarriers() {
    for (size_t index = 0; index < carriers.size(); ++index) {
        Print("%3d %s\n", index, CarrierText(carriers[index]));
    }
}

void Zap(size_t index) {
    if (index >= carriers.size()) return Print("No such carrier\n");
    currentCarrier = index;
    LockAndShow(carriers[index]);
}

// Both ends of the table lead to each other.
void ZapBy(int step) {
    Zap(carriers.empty() ? 0 : (currentCarrier + carriers.size() + step) % carriers.size());
}

void AskAndSetTsMode() {
    const auto mode = AskChoice("TS mode (OFF SERIAL PARALLEL TRISTATE ", kTsModes);
    if (!mode) return Print("Invalid TS mode selection !\n");
    EuFrontEnd().SetTsMode(static_cast<TsMode>(*mode));
}

void CheckCommunication() {
    Si21xxFrontEnd& frontEnd = EuFrontEnd();
    const bool answers =
        frontEnd.ConnectTunerBus(true) && frontEnd.Demodulator().channel.CheckStatus() == KVT_OK;
    frontEnd.ConnectTunerBus(false);
    Print(answers ? "Demod Communication OK\n" : "Demod Communication error !\n");
}

void TypedRead() {
    Arguments typed(Ask("I2C address (hex) and number of bytes? "));
    const auto address = typed.Hex();
    Bytes bytes(std::clamp(typed.Decimal().value_or(1), 1, kMaxTypedRead));
    if (address && Report(APlusFE_I2CRead(*address, bytes)) == KVT_OK)
        Print("%s\n", fmt::format("{:02X}", fmt::join(bytes, " ")));
}

void TypedWrite() {
    Arguments typed(Ask("I2C address and bytes (hex)? "));
    Bytes bytes;
    while (const auto byte = typed.Hex()) {
        bytes.push_back(*byte);
    }
    Report(APlusFE_I2CWriteRaw(bytes));
}

void ToggleTrace() {
    bool& trace = EuFrontEnd().Demodulator().trace;
    trace = !trace;
    Print("trace %s\n", trace ? "on" : "off");
}

struct Command {
    std::string_view line;
    void (*run)();
};

// "quit" needs no row: every line that has none does nothing.
constexpr Command kCommands[] = {
    {"", Monitor},
    {"hwinit", [] { EuFrontEnd().Reinitialise(EuFrontEnd().Standard()); }},
    {"comm", CheckCommunication},
    {"infos", [] { Print("%s", InformationText(EuFrontEnd())); }},
    {"cell_id", [] { Print("Cell ID %d\n", lastStatus.cellId); }},
    {"PLP", [] { EuFrontEnd().SelectPlp(AskId("PLP")); }},
    {"lock", AskAndLock},
    {"store", Store},
    {"SeekInit", StartSeek},
    {"SeekNext", ShowNextChannel},
    {"SeekEnd", [] { seek = {}; }},
    {"r", [] { Report(Si2164_L1_DD_RESTART(EuFrontEnd().Demodulator())); }},
    {"u", [] { Report(Si2164_L1_DD_UNCOR(EuFrontEnd().Demodulator(), 1)); }},
    {"ts", AskAndSetTsMode},
    {"trace", ToggleTrace},
    {"AutoTER", [] { EuFrontEnd().SetAutoDetect(true); }},
    {"NoAutoTER", [] { EuFrontEnd().SetAutoDetect(false); }},
    {"autocheck", [] { Print("auto_detect TER %d \n", int{EuFrontEnd().AutoDetects()}); }},
    {"cls", ClearScreen},
    {"exit", [] { std::exit(EXIT_SUCCESS); }},
    {"read", TypedRead},
    {"write", TypedWrite},
    {"scan", Scan},
    {"clear", [] { carriers.clear(); }},
    {"channels", ListCarriers},
    {"zap", [] { Zap(AskNumber("carrier index? ")); }},
    {"up", [] { ZapBy(+1); }},
    {"down", [] { ZapBy(-1); }},
    {"tune", [] { EuFrontEnd().Tune(AskFrequency(EuFrontEnd().Standard())); }},
    {"blindlock", BlindLock},
    {"monitor", MonitorUntilKey},
    {"broadcast_tuners",
     [] {
         if (EuFrontEnd().IsSetUp()) EuFrontEnd().ConnectTunerBus(true);
     }},
};

void APlusFE_Si21xxConsoleTest() {
    Print("\n%04d FrontEnd[%d] Command > ", ++calls, 0);
    const auto line = ReadLine(kMaxLineLength);
    if (!line) return;
    const auto* command = std::ranges::find(kCommands, *line, &Command::line);
    const auto* standard = std::ranges::find(kStandardNames, *line, &ValueName::name);
    if (command != std::end(kCommands)) {
        command->run();
    } else if (standard != std::end(kStandardNames)) {
        EuFrontEnd().SwitchStandard(static_cast<Si21xxStandard>(standard->first), false);
    }
}

}  // namespace
}  // namespace strevan

uint32_t CKvtAPI::KorvatAPlus_Console_TestForEU() {
    strevan::APlusFE_Si21xxConsoleTest();
    return KVT_OK;
}
