#include "queldo/dialogs/modal_dialog.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "queldo/dialogs/fields.h"
#include "queldo/tools/prompts.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

// Room for the window manager's title bar and borders, which are not known before the window shows.
constexpr QMargins kDecorations(0, 0, 12, 44);

}  // namespace

ModalDialog::ModalDialog(const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(title);
}

void ModalDialog::open() {
    ensurePolished();
    resize(sizeHint());
    const QPoint mouse = QCursor::pos();
    const QScreen* underMouse = QGuiApplication::screenAt(mouse);
    const QRect room = (underMouse ? underMouse : screen())->availableGeometry() - kDecorations;
    const QPoint wanted = mouse + Offset();
    move(std::max(room.left(), std::min(wanted.x(), room.right() - width())),
         std::max(room.top(), std::min(wanted.y(), room.bottom() - height())));
    QDialog::open();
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
