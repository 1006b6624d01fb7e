// How the main frame builds its ribbon and its panes.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QShortcut>
#include <QTabBar>

#include "queldo/shell/artwork.h"
#include "queldo/shell/commands.h"
#include "queldo/shell/main_frame.h"
#include "queldo/shell/ribbon.h"
#include "queldo/tools/ratio_splitter.h"
#include "queldo/tools/tab_pages.h"

namespace strevan {
namespace {

constexpr double kLeftPaneShare = 0.35;
constexpr double kLeftTreeShare = 0.65;
constexpr int kFirstRightMode = 1;

}  // namespace

// Actions go into actions_ in the order of Commands(), so that one index serves both. A command
// with a group gets a button of its own; those without one go into the menu of the button before
// them. The first command must therefore have a group, or there is no menu to add it to.
QWidget* CMainFrame::CreateRibbon() {
    auto* exit = new QAction("Exit", this);
    exit->setObjectName("Exit");
    connect(exit, &QAction::triggered, this, &QWidget::close);
    auto* ribbon = new Ribbon("Main", exit);

    const std::span<const Command> commands = Commands();
    QMenu* menu = nullptr;
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& command = commands[i];
        auto* action = actions_.emplace_back(new QAction(this));
        action->setObjectName(command.name);
        action->setCheckable(bool(command.checked));
        // `command` is captured by reference, so the list behind Commands() must live as long as
        // the actions.
        connect(action, &QAction::triggered, this, [this, &command] {
            if (command.run) command.run(*this);
            // A click toggles a checkable action by itself, whatever the command did, so the tick
            // must be set again from the engine's state.
            UpdateControls();
        });
        if (command.group) {
            // The button is split only if the next command has no group.
            menu =
                ribbon->AddButton(command.group, action, i + 1 < commands.size() && !commands[i + 1].group);
        } else {
            menu->addAction(action);
        }
    }
    return ribbon;
}

QWidget* CMainFrame::CreatePanes() {
    const Panels& all = panels_;
    left_ = CreateTabs(kLeftWindowGroup, {all.left.services, all.left.pids, all.left.tables});
    right_ = CreateTabs(kRightWindowGroup, {all.right.services, all.right.pids, all.right.tables,
                                            all.serviceViewer, all.bitrate, all.tr, all.tableHistory});
    // Set before the signals are connected, so that this first choice does not run OnRightWindow.
    right_->SetCurrent(kFirstRightMode);
    connect(left_, &TabPages::CurrentChanged, this, &CMainFrame::UpdateControls);
    connect(right_, &TabPages::CurrentChanged, this, [this](int mode) {
        OnRightWindow(mode);
        UpdateControls();
    });
    return new RatioSplitter(Qt::Horizontal, kLeftPaneShare,
                             new RatioSplitter(Qt::Vertical, kLeftTreeShare, left_, all.eventLog), right_);
}

// Takes the tab titles from the commands of `group`, in their order, so `pages` must hold a page
// for each of them in that same order. Commands without a group never match.
TabPages* CMainFrame::CreateTabs(const char* group, std::initializer_list<Panel*> pages) {
    auto* tabs = new TabPages(group);
    for (const auto* page = pages.begin(); const Command& command : Commands()) {
        if (qstrcmp(command.group, group) == 0) tabs->AddPage(command.look.text, *page++);
    }
    return tabs;
}

void CMainFrame::CreateShortcuts() {
    new QShortcut(Qt::Key_F1, this, [this] { OpenDialog(std::make_unique<CAboutDlg>(this)); });
    new QShortcut(Qt::Key_F6, this, [this] { FocusNextPane(1); });
    new QShortcut(Qt::SHIFT | Qt::Key_F6, this, [this] { FocusNextPane(-1); });
}

// Walks the panes as a ring. The size is added before the remainder so that a step back from the
// first pane stays positive: (0 + 3 - 1) % 3 = 2.
void CMainFrame::FocusNextPane(int step) {
    const std::array<QWidget*, 3> panes = {left_, panels_.eventLog, right_};
    const auto current = std::ranges::find_if(
        panes, [](QWidget* pane) { return pane->isAncestorOf(QApplication::focusWidget()); });
    const QWidget* next = panes[(current - panes.begin() + std::ssize(panes) + step) % panes.size()];
    if (auto* tabs = next->findChild<QTabBar*>()) tabs->setFocus(Qt::TabFocusReason);
}

}  // namespace strevan
