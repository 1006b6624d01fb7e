// What the input and settings dialogs share: they open at the mouse, keep their size, and only a button
// closes them.
#pragma once

#include <QDialog>

class CQueldoAPI;

namespace strevan {

class ModalDialog : public QDialog {
public:
    ModalDialog(const QString& title, QWidget* parent);

    // Shows the dialog, window-modal, with its corner at the mouse but all of it on the screen.
    void open() override;
    // What Esc does, and so the close box: here nothing.
    void reject() override {}

protected:
    void changeEvent(QEvent* event) override;

    // Where the corner goes, from the mouse.
    virtual QPoint Offset() const { return {}; }

    // A row with the buttons at its right end.
    static QLayout* ButtonRow(std::initializer_list<QWidget*> buttons);
    QPushButton* MakeOkButton();
    QPushButton* MakeCancelButton();
};

// Tells the user so when the engine is not stopped.
bool RequireStopped(QWidget* parent, CQueldoAPI& api);

}  // namespace strevan
