/*
 * Builds the table that describes each command as data: where it stands, how it looks, what it
 * calls on the frame, and when it is enabled or checked. The rules and look functions only read
 * the FrameState they are given, so the frame can evaluate them again at each update of its
 * controls. The order of the rows carries meaning: a row without a group belongs to the button
 * before it, and the frame matches its actions to the rows by position.
 */
#include "queldo/shell/commands.h"

#include "queldo/shell/main_frame.h"

namespace strevan {
namespace {

using Look = Command::Look;
using Input = _QUELDO_INPUT_PORT_e;
using Mode = _QUELDO_ANALYZE_MODE_e;
using Output = _QUELDO_INPUT_HW_TS_OUTPUT_e;

constexpr Look kTsIn{"TS-In", "ts_in"};
constexpr Look kFile{"File", "file"};
constexpr Look kIpIn{"IP-In", "ip_in"};
constexpr Look kRfIn{"RF-In", "rf_in"};
constexpr Look kAsi{"ASI", "asi"};
constexpr Look kMpeg2{"MPEG2", "mpeg2"};
constexpr Look kDvb{"DVB", "dvb"};
constexpr Look kAtsc{"ATSC", "atsc"};
constexpr Look kIsdb{"ISDB", "isdb"};
constexpr Look kServices{"Services", "services"};
constexpr Look kPid{"PID", "pid"};
constexpr Look kTable{"Table", "table"};
constexpr Look kClear{"Clear", "clear"};

bool IsStopped(const FrameState& state) {
    return state.status.s4_RunState == RunState::Stopped;
}

bool IsRunning(const FrameState& state) {
    return state.status.s4_RunState == RunState::Running;
}

bool CanPlay(const FrameState& state) {
    // Without a board, a file at Max and UDP still play.
    const bool needsBoard = state.config.IsFileAtRealTime() || state.config.s4_InputPort == Input::TsIn ||
                            state.config.s4_InputPort == Input::Rf;
    // Any state but Running passes, not just Stopped. With no device open, a file at real time is
    // refused and an IP input passes. A file whose bitrate is 0 is refused even with a board.
    return !IsRunning(state) && (state.status.hardware.s4_DeviceOpen != 0 || !needsBoard) &&
           (!state.config.IsFileInput() || state.config.u4_FileBitrate != 0);
}

bool CanPause(const FrameState& state) {
    return IsRunning(state) && state.config.IsFileInput();
}

bool CanRecord(const FrameState& state) {
    return IsRunning(state) && !state.config.IsFileInput();
}

bool IsRecording(const FrameState& state) {
    return state.config.record.s4_TsRecord == 1;
}

bool CanChooseOutput(const FrameState& state) {
    return IsStopped(state) && state.config.s4_InputPort != Input::Ip;
}

bool IsUsBoard(const FrameState& state) {
    return state.status.hardware.s4_BoardVariant == BoardVariant::UsReceiver;
}

bool HasReceiver(const FrameState& state) {
    return IsUsBoard(state) || state.status.hardware.s4_BoardVariant == BoardVariant::EuReceiver;
}

// Keeps the ISDB item disabled, while ModeLook still has a look for that mode should the
// configuration hold it.
bool Never(const FrameState& /*state*/) {
    return false;
}

Look InputLook(const FrameState& state) {
    switch (state.config.s4_InputPort) {
        case Input::TsIn: return kTsIn;
        case Input::Ip: return kIpIn;
        case Input::Rf: return kRfIn;
        // Covers Input::File and also a value that none of the cases names.
        default: return kFile;
    }
}

Look OutputLook(const FrameState& state) {
    return state.config.s4_HW_TSOut_Port == Output::Asi ? kAsi : Look{"SMPTE", "smpte"};
}

Look ModeLook(const FrameState& state) {
    switch (state.config.s4_AnalyzeMode) {
        case Mode::Dvb: return kDvb;
        case Mode::Atsc: return kAtsc;
        case Mode::Isdb: return kIsdb;
        default: return kMpeg2;
    }
}

// Both looks have the same text and differ in the icon name. UpdateControls applies a look only
// when that name changes, so two looks of one command need different icons.
Look ClearLook(const FrameState& state) {
    return state.alarm ? Look{"Clear", "clear_alarm"} : kClear;
}

// Binds a handler to its one argument, copying both into the function. The handler's parameter and
// the argument must have exactly the same type, or Argument cannot be deduced.
template <class Argument>
std::function<void(CMainFrame&)> With(void (CMainFrame::*handler)(Argument), Argument argument) {
    return [=](CMainFrame& frame) { (frame.*handler)(argument); };
}

// A page of one of the two panes, checked while it is shown.
Command Page(const char* group, void (CMainFrame::*show)(int), int FrameState::*shown, int mode,
             const char* name, Look look) {
    // Captured by value, because the rule lives on in the table after this call has returned.
    const auto isShown = [shown, mode](const FrameState& state) { return state.*shown == mode; };
    return {group, name, look, With(show, mode), {}, isShown};
}

// Left(1, ...) calls OnLeftWindow(1) and is checked while leftMode is 1, so the number must be the
// index of the page in its pane.
Command Left(int mode, const char* name, Look look) {
    return Page(kLeftWindowGroup, &CMainFrame::OnLeftWindow, &FrameState::leftMode, mode, name, look);
}

Command Right(int mode, const char* name, Look look) {
    return Page(kRightWindowGroup, &CMainFrame::OnRightWindow, &FrameState::rightMode, mode, name, look);
}

}  // namespace

std::span<const Command> Commands() {
    using Frame = CMainFrame;
    // The rows are built at the first call and kept, so the returned span stays valid. The checked
    // rule of Clear is a pointer to the member alarm, which std::function reads from the state as
    // if it were a function.
    static const Command commands[] = {
        {"Active", "Play", {"Play", "play"}, &Frame::OnPlay, CanPlay},
        {"Active", "Pause", {"Pause", "pause"}, &Frame::OnPause, CanPause},
        {"Active", "Stop", {"Stop", "stop"}, &Frame::OnStop, std::not_fn(IsStopped)},
        {"Active", "Record", {"Record", "record"}, &Frame::OnRecord, CanRecord, IsRecording},

        {"Input", "Input", kTsIn, &Frame::OnCurrentInput, IsStopped, {}, InputLook},
        {nullptr, "File", kFile, With(&Frame::OnInput, Input::File)},
        {nullptr, "TS-In", kTsIn, With(&Frame::OnInput, Input::TsIn)},
        {nullptr, "IP-In", kIpIn, With(&Frame::OnInput, Input::Ip)},
        {nullptr, "RF-In", kRfIn, With(&Frame::OnInput, Input::Rf), HasReceiver},

        {"Output", "Output", kAsi, {}, CanChooseOutput, {}, OutputLook},
        {nullptr, "ASI", kAsi, With(&Frame::OnOutput, Output::Asi)},
        {nullptr,
         "SMPTE-310M",
         {"SMPTE-310M", "smpte"},
         With(&Frame::OnOutput, Output::Smpte310M),
         IsUsBoard},

        {"Mode", "Mode", kAtsc, {}, IsStopped, {}, ModeLook},
        {nullptr, "MPEG2", kMpeg2, With(&Frame::OnMode, Mode::Mpeg2)},
        {nullptr, "ATSC", kAtsc, With(&Frame::OnMode, Mode::Atsc)},
        {nullptr, "DVB", kDvb, With(&Frame::OnMode, Mode::Dvb)},
        {nullptr, "ISDB", kIsdb, With(&Frame::OnMode, Mode::Isdb), Never},

        Left(0, "Left Services", kServices),
        Left(1, "Left PID", kPid),
        Left(2, "Left Table", kTable),

        Right(0, "Right Services", kServices),
        Right(1, "Right PID", kPid),
        Right(2, "Right Table", kTable),
        Right(3, "Service View", {"Service View", "service_view"}),
        Right(4, "Bitrate", {"Bitrate", "bitrate"}),
        Right(5, "TR101290", {"TR101290", "tr101290"}),
        Right(6, "Table History", {"Table History", "table_history"}),

        {"Option", "Clear", kClear, &Frame::OnClearAlarms, {}, &FrameState::alarm, ClearLook},
        {"Option", "Settings", {"Settings", "settings"}, &Frame::OnSettings, IsStopped},
    };
    return commands;
}

}  // namespace strevan
