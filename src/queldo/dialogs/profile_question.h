// Asks whether the TR 101 290 profile shall follow a new analysis mode, and makes it so on "Yes".
#pragma once

#include "queldo/dialogs/modal_dialog.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {

class CDlg_Msg_TR_Mode : public ModalDialog {
public:
    CDlg_Msg_TR_Mode(CQueldoAPI& api, _QUELDO_TR101290_PROFILE_e profile, QWidget* parent);

    void accept() override;
    void reject() override { done(Rejected); }

protected:
    QPoint Offset() const override { return {-10, -50}; }

private:
    CQueldoAPI& api_;
    _QUELDO_TR101290_PROFILE_e profile_;
};

}  // namespace strevan
