// Starts the real window, with the real engine, in a scratch folder, and works it as a user does.
#pragma once

#include <QDialog>
#include <memory>

#include "queldo/shell/main_frame.h"
#include "support/files.h"
#include "support/widgets.h"

namespace strevan::test {

// Boards and clocks that the test wants in force must be made before it, and outlive it.
class WindowDriver {
public:
    // The window is 1600 by 900, and its settings are the defaults with every path in the scratch folder.
    WindowDriver();

    // Ends the program, if it runs, and starts it again with the settings that it saved.
    void Restart();
    // Ends the program.
    void Quit() { frame_.reset(); }

    CMainFrame& Frame() const { return *frame_; }
    CQueldoAPI& Api() const { return frame_->Context().api; }
    const _QUELDO_CONFIG_t& Config() const { return *Api().Get_Config(); }
    const ScratchFolder& Folder() const { return folder_; }
    ScriptedPrompts& Prompts() { return prompts_; }

    // Clicks a ribbon button, or chooses a menu item, by its name in commands.cpp: "Play", "DVB",
    // "Left PID", "Right Table", "Bitrate". Throws when it is disabled.
    void Press(const QString& command) const;
    QAction& Action(const QString& command) const;

    // The dialog that is open on top; throws when there is none.
    QDialog& Dialog() const;
    bool HasDialog() const;
    // Clicks a button or check box of it by name.
    void ClickInDialog(const QString& name) const;

    // Changes the mode, with its profile.
    void SetMode(_QUELDO_ANALYZE_MODE_e mode) const;
    // Changes the display, record, TR and PID settings without going through their dialog.
    void Configure(const std::function<void(_QUELDO_CONFIG_t&)>& change) const;

    // Chooses the file in the file dialog. A bit rate of 0 leaves the one that the engine finds.
    void OpenFile(const std::filesystem::path& file,
                  _QUELDO_INPUT_FILE_SPEED_e speed = _QUELDO_INPUT_FILE_SPEED_e::Max, uint32_t bitrate = 0);
    // Returns when the run has ended and the panels show its results; throws when it does not end.
    void WaitForStop() const;
    // Opens the stream at Max, plays it and waits for its end.
    void PlayToEnd(const std::filesystem::path& file);
    void PlayToEnd(ByteSpan stream);

    // The tree or list of that object name in the pane: a visible one rather than a hidden one.
    TreeView& Tree(const QString& name) const;
    TreeView& LeftTree(const QString& name) const;
    TreeView& RightTree(const QString& name) const;

    // A text of the status bar: "Active Status", "Analysis Mode", "Input Config", "Input Status1",
    // "Input Status2" or "Rec Status".
    std::string Status(const QString& pane) const;
    // "off", "on" or "alarm", of the lamp "Active Status", "TR", "Log" or "Rec".
    std::string Lamp(const QString& name) const;

private:
    void Start();

    ScratchFolder folder_;
    ScriptedPrompts prompts_;
    std::unique_ptr<CMainFrame> frame_;
};

}  // namespace strevan::test
