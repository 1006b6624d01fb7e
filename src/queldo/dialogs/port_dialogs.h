// The "IP Input" and "TS Input" dialogs.
#pragma once

#include "queldo/dialogs/modal_dialog.h"

class QComboBox;
class QLineEdit;

namespace strevan {

// Nothing typed here reaches the engine before OK.
class CDlg_Input_IP : public ModalDialog {
public:
    CDlg_Input_IP(CQueldoAPI& api, QWidget* parent);

    void accept() override;

private:
    CQueldoAPI& api_;
    QComboBox* adapter_;
    QLineEdit* address_;
    QLineEdit* port_;
};

// A chosen port goes to the engine at once, and closing the dialog does not take it back.
class CDlg_Input_TS : public ModalDialog {
public:
    CDlg_Input_TS(CQueldoAPI& api, QWidget* parent);

private:
    void OnSelchangePort(int index);

    CQueldoAPI& api_;
    QComboBox* port_;
};

}  // namespace strevan
