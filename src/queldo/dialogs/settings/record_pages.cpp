/*
 * Edits the recording and log settings on two pages that share one _QUELDO_RECORD_Config_t but
 * write different fields of it. Check boxes enable the controls that depend on them through their
 * toggled signals, which also fire when FillPage changes a box. CollectPage takes over numbers
 * without judging their range. ValidateRecordLimits does that afterwards on the collected
 * structure, so it has to run before the values are put to use.
 */
#include "queldo/dialogs/settings/record_pages.h"

#include <QFormLayout>

#include "queldo/dialogs/fields.h"
#include "queldo/dialogs/settings/path_field.h"

namespace strevan {
namespace {

QWidget* Indented(QWidget* widget, int steps) {
    QWidget* row = MakeRow({widget});
    row->setContentsMargins(20 * steps, 0, 0, 0);
    return row;
}

// The edit and its unit, enabled while the box is checked.
QWidget* LimitOf(QCheckBox* box, QLineEdit* edit, const QString& unit) {
    QWidget* row = MakeRow({edit, MakeHint(unit)});
    // Matches a box that starts unchecked; toggled fires on a change, not for the initial state.
    row->setEnabled(false);
    // A form lines a label up with the top of its field.
    box->setMinimumHeight(edit->sizeHint().height());
    QObject::connect(box, &QCheckBox::toggled, row, &QWidget::setEnabled);
    return row;
}

}  // namespace

CDlg_Settings_Record::CDlg_Settings_Record()
    : recordPath_(new PathField("recordPath", "Record.ts")),
      timeLimit_(MakeCheckBox("Max. Record Time")),
      minutes_(MakeEdit("minutes", 3)),
      sizeLimit_(MakeCheckBox("Max. File Size")),
      megabytes_(MakeEdit("megabytes", 5)),
      log_(MakeCheckBox("Record Enable")),
      logPath_(new PathField("logPath", "Record.csv")),
      logSystem_(MakeCheckBox("Include System Message")),
      logTables_(MakeCheckBox("Include Table Update")),
      logMinorTables_(MakeCheckBox("Include Minor Table Update")),
      logTr_(MakeCheckBox("Include TR 101 290 Message")) {
    auto* column = new QVBoxLayout(this);
    QFormLayout* record = AddGroup(*column, "TS Record");
    record->addRow(recordPath_);
    record->addRow(MakeHint("Option"));
    record->addRow(timeLimit_, LimitOf(timeLimit_, minutes_, "min (1~120 min)"));
    record->addRow(sizeLimit_, LimitOf(sizeLimit_, megabytes_, "MB (100~10,240 MB)"));

    QFormLayout* log = AddGroup(*column, "Log Record");
    log->addRow(log_);
    log->addRow(logPath_);
    log->addRow(logSystem_);
    log->addRow(Indented(logTables_, 1));
    log->addRow(Indented(logMinorTables_, 2));
    log->addRow(logTr_);
    column->addStretch();

    // These three are the boxes that UpdateEnabled reads; the remaining log boxes have nothing
    // depending on them.
    for (const QCheckBox* box : {log_, logSystem_, logTables_}) {
        connect(box, &QCheckBox::toggled, this, &CDlg_Settings_Record::UpdateEnabled);
    }
    // Sets the initial state, as no box has been toggled yet.
    UpdateEnabled();
}

// Log, system messages, table updates and minor table updates form a chain, and a link is enabled
// when all those before it are checked. With the log on, system messages off and table updates on,
// both table boxes are disabled. Disabled boxes keep their check marks, and CollectPage stores
// them as they are.
void CDlg_Settings_Record::UpdateEnabled() {
    logPath_->setEnabled(log_->isChecked());
    logSystem_->setEnabled(log_->isChecked());
    logTr_->setEnabled(log_->isChecked());
    logTables_->setEnabled(log_->isChecked() && logSystem_->isChecked());
    logMinorTables_->setEnabled(log_->isChecked() && logSystem_->isChecked() && logTables_->isChecked());
}

// Needs no call to UpdateEnabled: a box that changes triggers it, and one that does not change
// leaves the state valid.
void CDlg_Settings_Record::FillPage(const _QUELDO_RECORD_Config_t& record) {
    recordPath_->Fill(record.sz_TsRecordPath);
    timeLimit_->setChecked(record.s4_TsRecordTimeLimitOn == 1);
    minutes_->setText(QString::number(record.u1_TsRecordMaxMinutes));
    // The limit switches count as on for exactly 1, the log switches for anything but 0. A stored
    // 2 would show this box unchecked but the log box checked.
    sizeLimit_->setChecked(record.s4_TsRecordSizeLimitOn == 1);
    megabytes_->setText(QString::number(record.u2_TsRecordMaxMiB));
    log_->setChecked(record.s4_LogEnable != 0);
    logPath_->Fill(record.sz_LogPath);
    logSystem_->setChecked(record.s4_LogSystem != 0);
    logTables_->setChecked(record.s4_LogTableUpdate != 0);
    logMinorTables_->setChecked(record.s4_LogMinorTableUpdate != 0);
    logTr_->setChecked(record.s4_LogTr != 0);
}

void CDlg_Settings_Record::CollectPage(_QUELDO_RECORD_Config_t& record) const {
    recordPath_->Collect(record.sz_TsRecordPath);
    record.s4_TsRecordTimeLimitOn = timeLimit_->isChecked();
    // Collected even while the limit is off, so the number is still there when the limit is
    // switched on again.
    record.u1_TsRecordMaxMinutes = NumberIn<uint8_t>(*minutes_);
    record.s4_TsRecordSizeLimitOn = sizeLimit_->isChecked();
    record.u2_TsRecordMaxMiB = NumberIn<uint16_t>(*megabytes_);
    record.s4_LogEnable = log_->isChecked();
    logPath_->Collect(record.sz_LogPath);
    record.s4_LogSystem = logSystem_->isChecked();
    record.s4_LogTableUpdate = logTables_->isChecked();
    record.s4_LogMinorTableUpdate = logMinorTables_->isChecked();
    record.s4_LogTr = logTr_->isChecked();
}

CDlg_Settings_EventRecord::CDlg_Settings_EventRecord()
    : enable_(MakeCheckBox("Record Enable")),
      path_(new PathField("eventPath", "Event.ts")),
      files_(MakeEdit("eventFiles", 4)),
      seconds_(MakeEdit("eventSeconds", 3)) {
    // One container for everything that depends on the enable box, so a single connection switches
    // it.
    auto* options = new QWidget;
    auto* form = new QFormLayout(options);
    form->setContentsMargins({});
    form->addRow(path_);
    form->addRow(MakeHint("Option"));
    form->addRow("Max. File Count", MakeRow({files_, MakeHint("(1~1000)")}));
    form->addRow("Max. Record Time", MakeRow({seconds_, MakeHint("sec")}));
    // Qt leaves a child that was disabled explicitly disabled when its parent is enabled, so the
    // duration remains display only. CollectPage accordingly does not write it.
    seconds_->setEnabled(false);
    options->setEnabled(false);
    connect(enable_, &QCheckBox::toggled, options, &QWidget::setEnabled);

    auto* column = new QVBoxLayout(this);
    QFormLayout* group = AddGroup(*column, "Event Record");
    group->addRow(enable_);
    group->addRow(options);
    column->addStretch();
}

void CDlg_Settings_EventRecord::FillPage(const _QUELDO_RECORD_Config_t& record) {
    enable_->setChecked(record.s4_EventRecordEnable == 1);
    path_->Fill(record.sz_EventRecordPath);
    files_->setText(QString::number(record.u2_EventRecordMaxFiles));
    seconds_->setText(QString::number(record.u1_EventRecordSeconds));
}

void CDlg_Settings_EventRecord::CollectPage(_QUELDO_RECORD_Config_t& record) const {
    record.s4_EventRecordEnable = enable_->isChecked();
    path_->Collect(record.sz_EventRecordPath);
    record.u2_EventRecordMaxFiles = NumberIn<uint16_t>(*files_);
}

// Both bounds are allowed. A time limit of 150 minutes adds its line if the limit is on and is
// ignored if it is off. The ranges are repeated in the texts and in the hints on the pages, so
// change them together.
std::string ValidateRecordLimits(const _QUELDO_RECORD_Config_t& record) {
    const struct {
        int on, value, least, most;
        const char* line;
    } limits[] = {
        {record.s4_TsRecordTimeLimitOn, record.u1_TsRecordMaxMinutes, 1, 120,
         "TS Record Time Range : 1~120 min\n"},
        {record.s4_TsRecordSizeLimitOn, record.u2_TsRecordMaxMiB, 100, 10240,
         "TS Record Size Range : 100~10,240 MB\n"},
        {record.s4_EventRecordEnable, record.u2_EventRecordMaxFiles, 1, 1000,
         "Event Record File Count : 1~1,000\n"},
    };
    std::string lines;
    for (const auto& limit : limits) {
        // Compares with 1, which is what CollectPage stores for a checked box.
        if (limit.on == 1 && (limit.value < limit.least || limit.value > limit.most)) lines += limit.line;
    }
    return lines;
}

}  // namespace strevan
