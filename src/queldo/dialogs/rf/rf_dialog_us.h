// The "RF Input" dialog of the US receiver board: 8VSB and QAM.
#pragma once

#include "queldo/dialogs/rf/rf_dialog.h"

namespace strevan {

class CDlg_Input_RF_US : public RfDialog {
public:
    CDlg_Input_RF_US(CQueldoAPI& api, QWidget* parent);
};

}  // namespace strevan
