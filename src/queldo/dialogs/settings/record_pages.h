// The "Record" and "Event" pages of the settings: recordings and the CSV log.
#pragma once

#include <QWidget>
#include <string>

#include "queldo_control/include/queldo_api.h"

class QCheckBox;
class QLineEdit;

namespace strevan {

class PathField;

class CDlg_Settings_Record : public QWidget {
public:
    CDlg_Settings_Record();

    void FillPage(const _QUELDO_RECORD_Config_t& record);
    void CollectPage(_QUELDO_RECORD_Config_t& record) const;

private:
    void UpdateEnabled();

    PathField* recordPath_;
    QCheckBox* timeLimit_;
    QLineEdit* minutes_;
    QCheckBox* sizeLimit_;
    QLineEdit* megabytes_;
    QCheckBox* log_;
    PathField* logPath_;
    QCheckBox* logSystem_;
    QCheckBox* logTables_;
    QCheckBox* logMinorTables_;
    QCheckBox* logTr_;
};

class CDlg_Settings_EventRecord : public QWidget {
public:
    CDlg_Settings_EventRecord();

    void FillPage(const _QUELDO_RECORD_Config_t& record);
    void CollectPage(_QUELDO_RECORD_Config_t& record) const;

private:
    QCheckBox* enable_;
    PathField* path_;
    QLineEdit* files_;
    QLineEdit* seconds_;
};

// A line for each limit in force that is out of range; empty when all is well.
std::string ValidateRecordLimits(const _QUELDO_RECORD_Config_t& record);

}  // namespace strevan
