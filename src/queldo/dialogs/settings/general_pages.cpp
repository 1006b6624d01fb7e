/*
 * Shows the display settings as editable controls and the board's identity as read-only text.
 * FillPage turns stored values into list positions and check marks, and CollectPage does the
 * reverse, so the order of the texts in a combo box is part of the stored format. The hardware
 * page has no such pair: its constructor reads the values once.
 */
#include "queldo/dialogs/settings/general_pages.h"

#include <fmt/printf.h>

#include <QFormLayout>

#include "common/value_names.h"
#include "queldo/dialogs/fields.h"

namespace strevan {
namespace {

constexpr int kLongestRefreshSec = 10;
constexpr ValueName kBoardNames[] = {
    {0, "KORVAT"}, {1, "KORVAT-A"}, {2, "KORVAT-A Plus"}, {3, "KORVAT-A Plus(EU)"}, Otherwise("Unknown")};

// Position i holds i + 1 seconds, which FillPage and CollectPage rely on. The width of 13 pads the
// numbers on the left.
QStringList RefreshPeriods() {
    QStringList periods;
    for (int seconds = 1; seconds <= kLongestRefreshSec; ++seconds) {
        periods.append(QString::asprintf("%13d", seconds));
    }
    return periods;
}

}  // namespace

CDlg_Settings_General::CDlg_Settings_General()
    : refresh_(MakeComboBox("refresh", RefreshPeriods())),
      otherSi_(MakeComboBox("otherSi", {" Enable", " Disable"})),
      autoSelect_(MakeCheckBox(" Auto Select Program")),
      hevcMode_(
          MakeComboBox("hevcMode", {" I Only (5sec)", " I Only (3sec)", " I Only (1sec)", " All frames"})),
      deinterlace_(MakeCheckBox(" Deinterlace if necessary")),
      numbers_(MakeComboBox("numbers", {" Hex.", " Dec."})) {
    auto* column = new QVBoxLayout(this);
    AddGroup(*column, "Display Refresh")->addRow("Rate :", MakeRow({refresh_, MakeHint("Sec")}));
    AddGroup(*column, "DVB Analysis")
        ->addRow("Analyze Other SI Tables :", MakeRow({otherSi_, MakeHint("(* Need more performance)")}));
    QFormLayout* player = AddGroup(*column, "Media Player");
    player->addRow(autoSelect_);
    player->addRow("HEVC decode mode :", MakeRow({hevcMode_}));
    player->addRow(deinterlace_);
    AddGroup(*column, "Text Format")->addRow("System :", MakeRow({numbers_}));
    column->addStretch();
}

// A stored period of 0 becomes 1 and selects position 0; 30 becomes 10 and selects position 9.
void CDlg_Settings_General::FillPage(const _QUELDO_SETTINGS_DISPLAY_Config_t& display) {
    // Without a selection the period would be stored as 0, which makes the whole file invalid.
    refresh_->setCurrentIndex(std::clamp(display.s4_RefreshSec, 1, kLongestRefreshSec) - 1);
    // A value other than 1 counts as disabled, and is collected as 0.
    otherSi_->setCurrentIndex(display.s4_AnalyzeOtherSI == 1 ? 0 : 1);
    autoSelect_->setChecked(display.s4_AutoSelectProgram == 1);
    // An index outside the list would clear the selection, and CollectPage would then store -1. A
    // stored 7 selects the last of the four modes, 3.
    hevcMode_->setCurrentIndex(std::clamp(display.s4_HevcDecodeMode, 0, hevcMode_->count() - 1));
    deinterlace_->setChecked(display.s4_Deinterlace == 1);
    numbers_->setCurrentIndex(display.s4_DecimalNumbers != 0 ? 1 : 0);
}

// Flags come back normalised to 0 or 1: a stored number format of 5 is shown as decimal and
// collected as 1.
void CDlg_Settings_General::CollectPage(_QUELDO_SETTINGS_DISPLAY_Config_t& display) const {
    display.s4_RefreshSec = refresh_->currentIndex() + 1;
    display.s4_AnalyzeOtherSI = otherSi_->currentIndex() == 0;
    display.s4_AutoSelectProgram = autoSelect_->isChecked();
    display.s4_HevcDecodeMode = hevcMode_->currentIndex();
    display.s4_Deinterlace = deinterlace_->isChecked();
    display.s4_DecimalNumbers = numbers_->currentIndex() != 0;
}

CDlg_Settings_Info::CDlg_Settings_Info(const _HW_INFO_t& hardware) {
    const std::pair<const char*, std::string> lines[] = {
        {"H/W Type", std::string(NameOf(kBoardNames, int(hardware.s4_BoardVariant)))},
        {"H/W ID", hardware.sz_SerialNumber},
        {"H/W Version", fmt::sprintf("%d.%02d", hardware.s4_HwVersionMajor, hardware.s4_HwVersionMinor)},
    };
    auto* column = new QVBoxLayout(this);
    QFormLayout* form = AddGroup(*column, "Device Info");
    for (const auto& [label, text] : lines) {
        QLineEdit* edit = MakeReadOnlyEdit(label);
        edit->setText(QString::fromStdString(text));
        form->addRow(label, edit);
    }
    column->addStretch();
}

}  // namespace strevan
