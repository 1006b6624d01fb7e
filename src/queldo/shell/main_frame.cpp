/*
 * Ties the engine to the window: commands from the table call into the engine, and engine events
 * come back through the host to OnEngineEvent. From there data takes two paths. Refresh passes the
 * index on to the panels, at a timer's tick or after a number of passes, while UpdateControls and
 * UpdateStatusText bring the actions and the status bar up to date. Both of these call Get_Status
 * first, since config_ and status_ are current only after it. Messages to the user go through
 * Tell, which shows them one at a time and may close the window after the last.
 */
#include "queldo/shell/main_frame.h"

#include <QAction>
#include <QBoxLayout>
#include <cstring>

#include "common/table_id.h"
#include "platform/utf16.h"
#include "queldo/dialogs/file_dialog.h"
#include "queldo/dialogs/port_dialogs.h"
#include "queldo/dialogs/profile_question.h"
#include "queldo/dialogs/rf/rf_dialog_eu.h"
#include "queldo/dialogs/rf/rf_dialog_us.h"
#include "queldo/dialogs/settings/settings_dialog.h"
#include "queldo/shell/artwork.h"
#include "queldo/shell/commands.h"
#include "queldo/shell/status_bar.h"
#include "queldo/shell/status_texts.h"
#include "queldo/tools/prompts.h"
#include "queldo/tools/ratio_splitter.h"
#include "queldo/tools/tab_pages.h"
#include "queldo/tools/theme.h"

namespace strevan {
namespace {

using Input = _QUELDO_INPUT_PORT_e;
using Mode = _QUELDO_ANALYZE_MODE_e;
using Profile = _QUELDO_TR101290_PROFILE_e;

constexpr int kMinimumWidth = 865;
constexpr QSize kRestoredSize(1280, 720);
// 25 times a second.
constexpr std::chrono::milliseconds kStatusTextPeriod(40);

// The defaults are those of a US board. An EU receiver that runs on them, as it does after a default load,
// starts in the mode and with the profile of its own region.
void FitDefaultsToTheBoard(CQueldoAPI& api) {
    _QUELDO_CONFIG_t defaults;
    CQueldoAPI::Default_Load_Config(&defaults);
    // The save marks the capture adapter in the PID block's free bytes, which tell nothing of the defaults.
    defaults.pids.padding = api.Get_Config()->pids.padding;
    // The whole structure is compared byte by byte, so a single changed setting marks the
    // configuration as the user's own, and it is left alone.
    const bool isDefault = std::memcmp(api.Get_Config(), &defaults, sizeof defaults) == 0;
    if (!isDefault || api.Get_Status()->hardware.s4_BoardVariant != BoardVariant::EuReceiver) return;
    api.Set_Anal_Mode(Mode::Dvb);
    _QUELDO_TR_Config_t profile;
    CQueldoAPI::Get_Default_Load_TR_Config_Profile(Profile::Dvb, &profile);
    api.Set_Config(nullptr, &profile, nullptr, nullptr);
}

// Runs among the member initializers, so the engine has booted before the configuration, status,
// index and panels that depend on it are set up. The host must exist by then, as BootInit is given
// its address.
std::unique_ptr<CQueldoAPI> Boot(EngineHost& host) {
    auto api = std::make_unique<CQueldoAPI>();
    api->BootInit(&host);
    FitDefaultsToTheBoard(*api);
    return api;
}

// Tables that change all the time would drown the other lines of the event log.
bool IsRoutineTable(int tableId) {
    using namespace TableId;
    constexpr int kRoutine[] = {kMipTableId, NitOther, SdtOther, Bat, Tot, AtscEit, Ett, Stt};
    return (Eit <= tableId && tableId <= Tdt) || std::ranges::find(kRoutine, tableId) != std::end(kRoutine);
}

std::string PlayFailureText(const _QUELDO_CONFIG_t& config, const _QUELDO_STATUS_t& status) {
    std::string text = "Cannot open the input.\n" + MakeStatusTexts(config, status).input;
    if (config.IsFileInput()) return text + "\n" + FieldText(config.sz_FilePath);
    if (config.s4_InputPort != Input::Ip) return text;
    // The configured number may lie beyond the present list: with two adapters, number 2 gives "-"
    // instead of a read past the end.
    const bool listed = config.u1_IP_DeviceNum < status.sz_AdapterName.size();
    return text + "\nAdapter : " + (listed ? status.sz_AdapterName[config.u1_IP_DeviceNum] : "-");
}

}  // namespace

CMainFrame::CMainFrame()
    : host_([this](const _EventLogUnit_t& event) { OnEngineEvent(event); },
            [this](const QString& text) { Tell(text); }),
      api_(Boot(host_)),
      config_(*api_->Get_Config()),
      status_(*api_->Get_Status()),
      names_(config_),
      index_(*api_, names_),
      context_{*api_, config_, status_, index_, names_},
      panels_(MakePanels(context_)),
      statusBar_(new StatusBar) {
    setWindowTitle(QString("%1 v%2").arg(kProgramName, kProgramVersion));
    setMinimumWidth(kMinimumWidth);
    resize(kRestoredSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(CreateRibbon());
    panes_.reset(CreatePanes());
    layout->addWidget(panes_.get(), 1);
    layout->addWidget(statusBar_);
    CreateShortcuts();

    // Refresh comes first; UpdateControls may then stop this very timer, when the run is no longer
    // going.
    connect(&refreshTimer_, &QTimer::timeout, this, [this] {
        Refresh();
        UpdateControls();
    });
    // At Max the passes come far faster than a screen shows them, and each text shown is a repaint.
    statusTimer_.setSingleShot(true);
    statusTimer_.setInterval(kStatusTextPeriod);
    connect(&statusTimer_, &QTimer::timeout, this, [this] {
        // Say a text is shown at 0 ms and updates come at 10 and 30 ms. They only set the flag,
        // and at 40 ms one text with the latest values is shown and the timer starts again. A
        // period without updates ends here, and the next update is shown at once.
        if (!std::exchange(statusIsDue_, false)) return;
        statusBar_->Show(config_, status_, trState_);
        statusTimer_.start();
    });
    BroadcastStreamReset();
    UpdateControls();
    if (status_.hardware.s4_DeviceOpen != 1) {
        // The zero delay puts the box off until the event loop runs. Without a fault text closing_
        // is set, so Tell closes the window after the box; with one, the window stays.
        QTimer::singleShot(0, this, [this, fault = api_->Get_Device_Fault()] {
            // A board description that gives no board leaves files at Max and UDP, which need none.
            closing_ = fault.empty();
            Tell(fault.empty() ? QString("Device Disconnected")
                               : QString("The board description gives no board\n\n%1")
                                     .arg(QString::fromStdString(fault)));
        });
    }
}

// Stopping in the body, while all members still exist, means that an event arriving meanwhile
// finds the panels it updates.
CMainFrame::~CMainFrame() {
    api_->Stop();
    host_.ShowMessagesAlone();
}

void CMainFrame::OnPlay() {
    if (api_->Play() != 0) return Tell(QString::fromStdString(PlayFailureText(config_, status_)));
    panels_.serviceViewer->OnPlay();
}

void CMainFrame::OnPause() {
    api_->Pause();
}

void CMainFrame::OnStop() {
    api_->Stop();
}

void CMainFrame::OnRecord() {
    api_->Record();
}

void CMainFrame::OnCurrentInput() {
    OnInput(config_.s4_InputPort);
}

void CMainFrame::OnInput(Input port) {
    // The port is set before its dialog opens, and the frame does not set it back when the dialog
    // is cancelled. If the engine refuses the port, no dialog opens.
    if (api_->Set_Input_Port(port) != 0) return;
    switch (port) {
        case Input::File: return OpenDialog(std::make_unique<CDlg_Input_File>(*api_, this));
        case Input::Ip: return OpenDialog(std::make_unique<CDlg_Input_IP>(*api_, this));
        case Input::Rf: return OpenRfDialog();
        case Input::TsIn:
            if (status_.hardware.s4_BoardVariant != BoardVariant::UsReceiver) return;
            return OpenDialog(std::make_unique<CDlg_Input_TS>(*api_, this));
    }
}

void CMainFrame::OnOutput(_QUELDO_INPUT_HW_TS_OUTPUT_e port) {
    api_->Set_Output_Port(port);
}

void CMainFrame::OnMode(Mode mode) {
    if (mode == config_.s4_AnalyzeMode || api_->Set_Anal_Mode(mode) != 0) return;
    if (mode != Mode::Dvb && mode != Mode::Atsc) return;
    const Profile profile = mode == Mode::Dvb ? Profile::Dvb : Profile::Atsc;
    // Going to DVB with the ATSC profile asks the question; with the DVB profile or the user's own
    // it does not. MPEG2 and ISDB have left above, as no profile is matched to them here.
    if (config_.tr.s4_Profile == profile || config_.tr.s4_Profile == Profile::User) return;
    OpenDialog(std::make_unique<CDlg_Msg_TR_Mode>(*api_, profile, this));
}

void CMainFrame::OnLeftWindow(int mode) {
    left_->SetCurrent(mode);
}

void CMainFrame::OnRightWindow(int mode) {
    right_->SetCurrent(mode);
    // Choosing a page resets its splitters even if it was already shown. The search also finds
    // splitters nested deeper in the page.
    for (RatioSplitter* splitter : right_->Page(mode)->findChildren<RatioSplitter*>()) {
        splitter->ResetRatio();
    }
}

void CMainFrame::OnClearAlarms() {
    api_->ClearAlarms();
    panels_.AlarmsCleared(IsRfInput());
}

void CMainFrame::OnSettings() {
    // Asked again here, because the action's enabled state is only as fresh as the last
    // UpdateControls.
    if (IsStopped()) OpenDialog(std::make_unique<CDlg_Settings>(*api_, this));
}

void CMainFrame::UpdateControls() {
    api_->Get_Status();  // Brings config_ and status_ up to date.
    trState_ = api_->Get_TR_data()->overall;
    const FrameState state{config_, status_, trState_ == TrState::Error, left_->Current(), right_->Current()};
    // actions_ must hold one action for each command, in table order: the iterator advances in
    // step and is not checked against the end.
    for (auto next = actions_.begin(); const Command& command : Commands()) {
        QAction& action = **next++;
        action.setEnabled(!command.enabled || command.enabled(state));
        action.setChecked(command.checked && command.checked(state));
        const Command::Look look = command.lookIn ? command.lookIn(state) : command.look;
        // The action's data keeps the name of the icon last set, so text and icon are touched only
        // when the look changes.
        if (action.data() == look.icon) continue;
        action.setData(look.icon);
        action.setText(look.text);
        action.setIcon(LoadIcon(std::string("ribbon/") + look.icon));
    }
    statusBar_->Show(config_, status_, trState_);
    // The text just shown is the latest, so a pending one need not follow.
    statusIsDue_ = false;
    UpdateRefreshTimer();
}

// The overall TR state changes only with an event that updates the controls, or with Clear, which does too.
void CMainFrame::UpdateStatusText() {
    api_->Get_Status();
    if (statusTimer_.isActive()) {
        statusIsDue_ = true;
        return;
    }
    statusBar_->Show(config_, status_, trState_);
    statusTimer_.start();
}

// A file at Max has no timer: its passes set the pace.
void CMainFrame::UpdateRefreshTimer() {
    if (status_.s4_RunState != RunState::Running) {
        refreshTimer_.stop();
        parsedEventCount_ = 0;
    } else if (!config_.IsFileAtMax() && !refreshTimer_.isActive()) {
        // Starting an active timer again would push its tick back at each update, so a new period
        // applies only from the next start. A setting of 0 gives one second, not a timer that
        // fires without pause.
        refreshTimer_.start(std::chrono::seconds(std::max(1, config_.display.s4_RefreshSec)));
    }
}

void CMainFrame::OnEngineEvent(const _EventLogUnit_t& event) {
    // Fatal events never reach the event log or the switch below.
    if (IsFatal(event.code)) return OnFatalEvent(event.code);
    switch (event.code) {
        case EV_DATA_PARSED:
            // With a setting of 5 the eleventh pass refreshes, and Refresh sets the count back to
            // 0. Passes are counted only for a file at Max.
            if (config_.IsFileAtMax() && ++parsedEventCount_ > 2 * config_.display.s4_RefreshSec) Refresh();
            return UpdateStatusText();
        case EV_TR_STATUS_CHANGED: return UpdateControls();
        case EV_TABLE_VERSION_CHANGED:
        case EV_SECTION_CHANGED: return index_.SetChanged();
        case EV_TABLE_UPDATED:
            index_.SetChanged();
            // The index has been told of the change, but the log and the controls are passed over.
            if (IsRoutineTable(event.p1)) return;
            break;
        case EV_START: BroadcastStreamReset(); break;
        case EV_STOP:
            // What came since the last tick, or all of a short file, would otherwise never be shown.
            Refresh();
            panels_.serviceViewer->OnStop();
            break;
        default: break;
    }
    // This relies on the numeric order of the codes: one above EV_DATA_PARSED that gets this far
    // is logged without an update of the controls. A new code must be placed accordingly.
    if (event.code < EV_DATA_PARSED) UpdateControls();
    panels_.eventLog->OnEventLogAdd(event);
}

void CMainFrame::OnFatalEvent(EventCode code) {
    EndDialogs();
    api_->Stop();
    // Must be set before Tell, which reads it after the last box. If a box is already open, this
    // text waits behind it and the outer Tell closes the window.
    closing_ = true;
    Tell(code == EV_FATAL_DEVICE_REMOVED
             ? QString("Device Disconnected!")
             : QString::asprintf("S/W Crashed : Error code : 0x%X", unsigned(code)));
}

void CMainFrame::BroadcastStreamReset() {
    index_.Reset();
    panels_.Reset();
}

void CMainFrame::Refresh() {
    parsedEventCount_ = 0;
    panels_.Update(index_.Refresh(), IsRfInput());
    // Comes last, when the panels have finished with what the index returned.
    index_.EndRefresh();
}

void CMainFrame::OpenDialog(std::unique_ptr<QDialog> dialog) {
    // Destroys the dialog held before, so only one of these exists at a time. open() returns at
    // once, and the controls follow when the dialog finishes.
    dialog_ = std::move(dialog);
    connect(dialog_.get(), &QDialog::finished, this, &CMainFrame::UpdateControls);
    dialog_->open();
}

void CMainFrame::OpenRfDialog() {
    // Unlike the others this dialog is kept and opened again. Its connections are made only here,
    // since making them at each opening would multiply the updates.
    if (!rfDialog_) {
        std::unique_ptr<RfDialog> dialog;
        switch (status_.hardware.s4_BoardVariant) {
            case BoardVariant::UsReceiver: dialog = std::make_unique<CDlg_Input_RF_US>(*api_, this); break;
            case BoardVariant::EuReceiver: dialog = std::make_unique<CDlg_Input_RF_EU>(*api_, this); break;
            default: return;
        }
        connect(dialog.get(), &QDialog::finished, this, &CMainFrame::UpdateControls);
        dialog->WhenReceiverChanged([this] { UpdateStatusText(); });
        rfDialog_ = std::move(dialog);
    }
    rfDialog_->open();
}

void CMainFrame::EndDialogs() {
    // Covers message boxes and nested dialogs that are children of the frame too, not just the two
    // it holds. Hidden ones are skipped, so they do not report an end again.
    for (QDialog* dialog : findChildren<QDialog*>()) {
        if (dialog->isVisible()) dialog->done(QDialog::Rejected);
    }
}

// A text stays at the front of the queue while its box is open. If B arrives during A's box, the
// size is 2 and the inner call returns; the outer loop then removes A and shows B. Thus the window
// closes only when all texts have been read.
void CMainFrame::Tell(const QString& text) {
    messages_.push_back(text);
    if (messages_.size() > 1) return;  // A box is open, further up this very stack.
    for (; !messages_.empty(); messages_.pop_front()) {
        ShowMessage(this, messages_.front());
    }
    if (closing_) close();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    EndDialogs();
    // The destructor calls Stop again, and a fatal event has called it before, so Stop must bear
    // being repeated.
    api_->Stop();
    QWidget::closeEvent(event);
}

}  // namespace strevan
