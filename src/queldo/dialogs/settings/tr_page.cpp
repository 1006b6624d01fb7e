/*
 * Shows a TrConfig on one CheckPage for each entry of TrCheckPages and collects it again from
 * them. FillPage sets the starting profile; after that OnSelchangeProfile swaps values as the user
 * picks another. profile_ names the profile on the pages, and userValues_ keeps the user's edits
 * while a fixed one is shown.
 */
#include "queldo/dialogs/settings/tr_page.h"

#include <QFormLayout>

#include "queldo/dialogs/fields.h"
#include "queldo/dialogs/settings/check_page.h"
#include "queldo/tools/tab_pages.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {

CDlg_Settings_TR101290::CDlg_Settings_TR101290()
    : profiles_(MakeComboBox("profile", {" ATSC Profile", " DVB Profile", " User Defined Profile"},
                             [this](int index) { OnSelchangeProfile(TrProfile(index)); })) {
    auto* column = new QVBoxLayout(this);
    AddGroup(*column, "Profile Load")->addRow("Profile :", MakeRow({profiles_}));
    auto* tabs = new TabPages("checks", TabPages::Look::Light);
    for (const TrCheckPage& page : TrCheckPages()) {
        pages_.push_back(new CheckPage(page));
        tabs->AddPage(page.title, pages_.back());
    }
    column->addWidget(MakeFrame(tabs), 1);
}

void CDlg_Settings_TR101290::FillPage(const TrConfig& config) {
    // Set before the combo box moves, so that a resulting call of OnSelchangeProfile finds no
    // change and returns.
    profile_ = config.s4_Profile;
    profiles_->setCurrentIndex(int(profile_));
    userValues_.reset();
    for (CheckPage* page : pages_) {
        page->FillPage(config);
    }
}

void CDlg_Settings_TR101290::CollectPage(TrConfig& config) const {
    for (const CheckPage* page : pages_) {
        page->CollectPage(config);
    }
    config.s4_Profile = profile_;
}

void CDlg_Settings_TR101290::OnSelchangeProfile(TrProfile profile) {
    if (profile == profile_) return;
    if (profile_ == TrProfile::User) CollectPage(userValues_.emplace());

    // The user's profile starts as a copy of the fixed one that was shown before it.
    TrConfig shown;
    // profile_ must still hold the old profile here, as it supplies the user's starting values.
    CQueldoAPI::Get_Default_Load_TR_Config_Profile(profile == TrProfile::User ? profile_ : profile, &shown);
    if (profile == TrProfile::User) shown = userValues_.value_or(shown);
    shown.s4_Profile = profile_ = profile;
    for (CheckPage* page : pages_) {
        // The "Etc" page keeps its edits.
        if (page->IsOfProfile()) page->FillPage(shown);
    }
}

}  // namespace strevan
