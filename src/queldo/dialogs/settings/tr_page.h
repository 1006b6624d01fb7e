// The "TR101290" page of the settings: the profile, and the check pages that show it.
#pragma once

#include <QWidget>
#include <optional>
#include <vector>

#include "queldo/dialogs/settings/tr_checks.h"

class QComboBox;

namespace strevan {

class CheckPage;

class CDlg_Settings_TR101290 : public QWidget {
public:
    CDlg_Settings_TR101290();

    void FillPage(const TrConfig& config);
    void CollectPage(TrConfig& config) const;

private:
    void OnSelchangeProfile(TrProfile profile);

    QComboBox* profiles_;
    std::vector<CheckPage*> pages_;
    TrProfile profile_{};
    // The user's own values, once a fixed profile has taken their place on the pages.
    std::optional<TrConfig> userValues_;
};

}  // namespace strevan
