// The "Settings" dialog. It edits a copy of the configuration, which reaches the engine only through OK.
#pragma once

#include "queldo/dialogs/modal_dialog.h"
#include "queldo_control/include/queldo_api.h"

class QStackedWidget;

namespace strevan {

class CDlg_Settings_EventRecord;
class CDlg_Settings_General;
class CDlg_Settings_PID;
class CDlg_Settings_Record;
class CDlg_Settings_TR101290;

class CDlg_Settings : public ModalDialog {
public:
    CDlg_Settings(CQueldoAPI& api, QWidget* parent);

    void accept() override;
    QSize sizeHint() const override { return {820, 590}; }

private:
    QWidget* BuildPageTree(QStackedWidget* pages);
    void OnLoadDefault();
    // All but the PID page, which Load Default leaves alone.
    void FillPages();

    CQueldoAPI& api_;
    _QUELDO_CONFIG_t copy_;
    CDlg_Settings_General* general_;
    CDlg_Settings_Record* record_;
    CDlg_Settings_EventRecord* event_;
    CDlg_Settings_TR101290* tr_;
    CDlg_Settings_PID* pids_;
    QWidget* info_;
};

}  // namespace strevan
