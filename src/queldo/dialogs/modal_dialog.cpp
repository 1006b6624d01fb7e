#include "queldo/dialogs/modal_dialog.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "queldo/dialogs/fields.h"
#include "queldo/tools/prompts.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

// Room for the window manager's title bar and borders, which are not known before the window shows.
constexpr QMargins kDecorations(0, 0, 12, 44);

}  // namespace

// With a title and no button named, an X11 window manager is told nothing of the buttons and shows all of
// them; with the close box named, it is told that there is no minimise and no maximise. Some draw them
// all the same: a size that is fixed cannot be maximised, and a minimise is undone (changeEvent).
ModalDialog::ModalDialog(const QString& title, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setWindowTitle(title);
}

void ModalDialog::open() {
    ensurePolished();
    if (layout() != nullptr) layout()->setSizeConstraint(QLayout::SetFixedSize);
    resize(sizeHint());
    const QPoint mouse = QCursor::pos();
    const QScreen* underMouse = QGuiApplication::screenAt(mouse);
    const QRect room = (underMouse ? underMouse : screen())->availableGeometry() - kDecorations;
    const QPoint wanted = mouse + Offset();
    move(std::max(room.left(), std::min(wanted.x(), room.right() - width())),
         std::max(room.top(), std::min(wanted.y(), room.bottom() - height())));
    QDialog::open();
}

// A window manager that offers minimise whatever the window asks takes the main window with it, and would
// leave the user before a window that is blocked and nothing to unblock it with: both come back.
void ModalDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !isMinimized()) return;
    QTimer::singleShot(0, this, [this] {
        for (QWidget* window :
             {parentWidget() != nullptr ? parentWidget()->window() : nullptr, static_cast<QWidget*>(this)}) {
            if (window != nullptr) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        }
        activateWindow();
    });
}

QLayout* ModalDialog::ButtonRow(std::initializer_list<QWidget*> buttons) {
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 6, 0, 0);
    row->setSpacing(8);
    row->addStretch();
    for (QWidget* button : buttons) {
        row->addWidget(button);
    }
    return row;
}

QPushButton* ModalDialog::MakeOkButton() {
    return MakeButton("OK", [this] { accept(); });
}

QPushButton* ModalDialog::MakeCancelButton() {
    return MakeButton("Cancel", [this] { done(Rejected); });
}

bool RequireStopped(QWidget* parent, CQueldoAPI& api) {
    const bool stopped = api.Get_Status()->s4_RunState == RunState::Stopped;
    if (!stopped) ShowMessage(parent, "Must to be stoped");
    return stopped;
}

}  // namespace strevan
