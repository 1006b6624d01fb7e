// The program's window. It owns the engine, runs the commands and keeps the panels up to date.
#pragma once

#include <QTimer>
#include <QWidget>
#include <deque>
#include <memory>

#include "queldo/decoders/ts_names.h"
#include "queldo/shell/panels.h"
#include "queldo/shell/queued_host.h"
#include "queldo/shell/table_es_index.h"

class QDialog;

namespace strevan {

class StatusBar;
class TabPages;

class CMainFrame : public QWidget {
public:
    // Boots the engine. Without a board the window says so and closes, once events are handled.
    CMainFrame();
    ~CMainFrame() override;

    const PanelContext& Context() const { return context_; }

    // The commands; commands.cpp says when each is enabled.
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnRecord();
    void OnCurrentInput();
    void OnInput(_QUELDO_INPUT_PORT_e port);
    void OnOutput(_QUELDO_INPUT_HW_TS_OUTPUT_e port);
    void OnMode(_QUELDO_ANALYZE_MODE_e mode);
    void OnLeftWindow(int mode);
    void OnRightWindow(int mode);
    void OnClearAlarms();
    void OnSettings();

    // Brings the ribbon, the status bar and the refresh timer into line with the engine.
    void UpdateControls();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // main_frame_layout.cpp
    QWidget* CreateRibbon();
    QWidget* CreatePanes();
    TabPages* CreateTabs(const char* group, std::initializer_list<Panel*> pages);
    void CreateShortcuts();
    void FocusNextPane(int step);

    void OnEngineEvent(const _EventLogUnit_t& event);
    void OnFatalEvent(EventCode code);
    void BroadcastStreamReset();
    void Refresh();
    // The texts of the status bar alone, after each pass.
    void UpdateStatusText();
    void UpdateRefreshTimer();

    void OpenDialog(std::unique_ptr<QDialog> dialog);
    void OpenRfDialog();
    void EndDialogs();
    // One box at a time, in order. After the last one the window closes if `closing_` is set.
    void Tell(const QString& text);

    bool IsStopped() const { return status_.s4_RunState == RunState::Stopped; }
    bool IsRfInput() const { return config_.s4_InputPort == _QUELDO_INPUT_PORT_e::Rf; }

    QueuedHost host_;
    std::unique_ptr<CQueldoAPI> api_;
    const _QUELDO_CONFIG_t& config_;
    const _QUELDO_STATUS_t& status_;
    TsNames names_;
    TableEsIndex index_;
    PanelContext context_;
    Panels panels_;

    // One for each of Commands().
    std::vector<QAction*> actions_;
    TabPages* left_ = nullptr;
    TabPages* right_ = nullptr;
    StatusBar* statusBar_;

    QTimer refreshTimer_;
    int parsedEventCount_ = 0;
    // The status texts follow the passes at most so often; a pass that comes meanwhile is shown after it.
    QTimer statusTimer_;
    bool statusIsDue_ = false;
    TrState trState_ = TrState::NotSeen;  // as the controls last read it
    std::deque<QString> messages_;
    bool closing_ = false;

    // These use the engine, so they must go before it, and not with the other children of the window.
    std::unique_ptr<QWidget> panes_;
    std::unique_ptr<QDialog> dialog_;
    // Remembers its scans from one opening to the next.
    std::unique_ptr<QDialog> rfDialog_;
};

}  // namespace strevan
