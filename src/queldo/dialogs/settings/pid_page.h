// The "PID - User Define" page of the settings: PIDs that the user adds to programs.
#pragma once

#include <QWidget>
#include <array>
#include <optional>
#include <vector>

#include "queldo_control/include/queldo_api.h"

class QLineEdit;
class QRadioButton;

namespace strevan {

class TreeView;

class CDlg_Settings_PID : public QWidget {
public:
    CDlg_Settings_PID();

    void FillPage(const _QUELDO_SETTINGS_PID_Config_t& pids);
    void CollectPage(_QUELDO_SETTINGS_PID_Config_t& pids) const;

private:
    struct Pair {
        uint16_t program;
        uint16_t pid;
    };
    // The controls of one number style.
    struct Entry {
        QRadioButton* choice;
        QLineEdit* program;
        QLineEdit* pid;
        std::vector<QWidget*> fields;
    };

    bool IsDecimal() const;
    void OnStyleChanged();
    void OnAdd();
    void OnDelete();
    std::optional<int> Read(const QLineEdit& edit);
    void ListPairs();

    // Hexadecimal, then decimal.
    std::array<Entry, 2> entries_;
    TreeView* list_;
    std::vector<Pair> pairs_;
};

}  // namespace strevan
