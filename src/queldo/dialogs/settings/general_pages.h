// The "General" and "Info" pages of the settings.
#pragma once

#include <QWidget>

#include "queldo_control/include/queldo_api.h"

class QCheckBox;
class QComboBox;

namespace strevan {

class CDlg_Settings_General : public QWidget {
public:
    CDlg_Settings_General();

    void FillPage(const _QUELDO_SETTINGS_DISPLAY_Config_t& display);
    // Writes just the six fields shown on the page; any others in `display` keep their values.
    void CollectPage(_QUELDO_SETTINGS_DISPLAY_Config_t& display) const;

private:
    QComboBox* refresh_;
    QComboBox* otherSi_;
    QCheckBox* autoSelect_;
    QComboBox* hevcMode_;
    QCheckBox* deinterlace_;
    QComboBox* numbers_;
};

// Shows what `hardware` held at construction; it does not follow later changes and has nothing to
// collect.
class CDlg_Settings_Info : public QWidget {
public:
    explicit CDlg_Settings_Info(const _HW_INFO_t& hardware);
};

}  // namespace strevan
