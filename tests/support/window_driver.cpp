/*
 * Operates the main window through its named actions, buttons and dialogs, and reads trees, status
 * texts and lamps back by object name. Most steps end in ProcessEvents, so that the next one finds
 * the dialogs and states that the last one caused. A run goes through OpenFile, Press("Play") and
 * WaitForStop, which PlayToEnd chains. The scratch folder and the prompts are declared before the
 * window, so they exist when it starts and outlive it.
 */
#include "support/window_driver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "platform/utf16.h"

namespace strevan::test {

WindowDriver::WindowDriver() {
    Start();
    // The box about the missing configuration file comes first.
    if (prompts_.HasMessages()) prompts_.DropFirstMessage();
    Configure([this](_QUELDO_CONFIG_t& config) {
        for (QueldoText* path :
             {&config.record.sz_TsRecordPath, &config.record.sz_LogPath, &config.record.sz_EventRecordPath}) {
            // Only the file name of the default path is kept; the folder becomes "Record" in the
            // scratch folder.
            const std::filesystem::path name = std::filesystem::path(FieldText(*path)).filename();
            std::ignore = SetFieldText(*path, (folder_.Path() / "Record" / name).string());
        }
    });
}

void WindowDriver::Start() {
    frame_ = std::make_unique<CMainFrame>();
    frame_->resize(1600, 900);
    frame_->show();
    ProcessEvents();
}

void WindowDriver::Restart() {
    if (frame_) frame_->close();
    // Closing comes first because destroying a widget sends it no close event. The old window must
    // then be gone before Start builds the next, or both would exist at once.
    Quit();
    Start();
}

void WindowDriver::Press(const QString& command) const {
    QAction& action = Action(command);
    // Checked here because click() and trigger() silently do nothing when disabled, and the test
    // would fail later for no visible reason.
    if (!action.isEnabled()) throw std::runtime_error(command.toStdString() + " is disabled");
    if (auto* button = frame_->findChild<QWidget*>("ribbon")->findChild<QToolButton*>(command)) {
        button->click();
    } else {
        action.trigger();
    }
    ProcessEvents();
}

QAction& WindowDriver::Action(const QString& command) const {
    auto* action = frame_->findChild<QAction*>(command);
    if (!action) throw std::runtime_error("no command " + command.toStdString());
    return *action;
}

QDialog& WindowDriver::Dialog() const {
    if (!HasDialog()) throw std::runtime_error("no dialog is open");
    // HasDialog has already checked the type, so the cast needs no second test.
    return static_cast<QDialog&>(*QApplication::activeModalWidget());
}

bool WindowDriver::HasDialog() const {
    return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr;
}

void WindowDriver::ClickInDialog(const QString& name) const {
    auto& button = Child<QAbstractButton>(Dialog(), name);
    if (!button.isEnabled()) throw std::runtime_error(name.toStdString() + " is disabled");
    Click(button);
    ProcessEvents();
}

void WindowDriver::SetMode(_QUELDO_ANALYZE_MODE_e mode) const {
    constexpr const char* kCommands[] = {"MPEG2", "DVB", "ATSC", "ISDB"};
    // The mode is the index, so the names must stay in the order of the enumeration: value 1
    // presses "DVB".
    Press(kCommands[int(mode)]);
    if (HasDialog()) ClickInDialog("Yes");
}

void WindowDriver::Configure(const std::function<void(_QUELDO_CONFIG_t&)>& change) const {
    // The change works on a copy, and the engine takes over only the four parts passed to
    // Set_Config.
    _QUELDO_CONFIG_t config = Config();
    change(config);
    Api().Set_Config(&config.record, &config.tr, &config.display, &config.pids);
}

void WindowDriver::OpenFile(const std::filesystem::path& file, _QUELDO_INPUT_FILE_SPEED_e speed,
                            uint32_t bitrate) {
    Press("File");
    // The answer must be queued before the click on "Open", because a chooser without one counts
    // as cancelled.
    prompts_.WillChoose(file);
    ClickInDialog("Open");
    // Any speed other than Max selects "1x".
    Choose(Child<QComboBox>(Dialog(), "speed"), speed == _QUELDO_INPUT_FILE_SPEED_e::Max ? "Max" : "1x");
    if (bitrate != 0) Api().Set_File_AverageBitrate(bitrate);
    ClickInDialog("OK");
}

void WindowDriver::WaitForStop() const {
    // Both must hold: the window has disabled "Stop" and the engine's threads have ended. This is
    // also true before a run, so call it after "Play" has taken effect. The wait gives up after
    // the 60 seconds of Eventually.
    if (!WaitUntil([this] { return !Action("Stop").isEnabled() && Api().Check_All_Thread_Is_Stoped(); })) {
        throw std::runtime_error("the run does not end");
    }
    // Handles what was still queued when the last check succeeded, so that the panels are up to
    // date.
    ProcessEvents();
}

void WindowDriver::PlayToEnd(const std::filesystem::path& file) {
    OpenFile(file);
    Press("Play");
    WaitForStop();
}

void WindowDriver::PlayToEnd(ByteSpan stream) {
    PlayToEnd(folder_.Write("stream.ts", stream));
}

TreeView& WindowDriver::Tree(const QString& name) const {
    return Child<TreeView>(*frame_, name);
}

TreeView& WindowDriver::LeftTree(const QString& name) const {
    // The search starts at the pane, since a tree of the same name may exist on the other side.
    return Child<TreeView>(Child<QWidget>(*frame_, "Left Window"), name);
}

TreeView& WindowDriver::RightTree(const QString& name) const {
    return Child<TreeView>(Child<QWidget>(*frame_, "Right Window"), name);
}

std::string WindowDriver::Status(const QString& pane) const {
    return Child<QLabel>(Child<QWidget>(*frame_, "statusBar"), pane).text().toStdString();
}

std::string WindowDriver::Lamp(const QString& name) const {
    return Child<QLabel>(*frame_, name + " lamp").accessibleDescription().toStdString();
}

}  // namespace strevan::test
