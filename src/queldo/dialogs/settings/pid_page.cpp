/*
 * Edits a bounded list of program and PID pairs, entered and shown in hexadecimal or decimal. The
 * numbers live in pairs_, and the tree is just a view that ListPairs rebuilds after a change of
 * the pairs or of the style. FillPage loads pairs_, the buttons change it, and CollectPage writes
 * it back. The chosen radio button decides how input is parsed and how numbers are printed.
 */
#include "queldo/dialogs/settings/pid_page.h"

#include <QGridLayout>
#include <QRadioButton>
#include <QRegularExpression>

#include "common/number_text.h"
#include "queldo/dialogs/fields.h"
#include "queldo/tools/prompts.h"
#include "queldo/tools/tree_view.h"

namespace strevan {
namespace {

constexpr size_t kMaxPairs = _QUELDO_SETTINGS_PID_Config_t::kCapacity;
constexpr int kLastProgram = 0xFFFF;
constexpr int kFirstPid = 0x0010;
// The PID above this one, 0x1FFF, marks null packets.
constexpr int kLastPid = 0x1FFE;

struct EntryStyle {
    const char* choice;
    const char* programLabel;
    const char* pidLabel;
    int programLength;
    Keys keys;
};
// The order must match entries_ and the stored style: 0 is hexadecimal, 1 decimal. Four
// hexadecimal or five decimal digits are enough for 0xFFFF, which is 65535.
constexpr EntryStyle kStyles[] = {
    {"Hex.", "Program Number :  0x", "PID :  0x", 4, Keys::Any},
    {"Dec.", "Program Number : ", "PID : ", 5, Keys::Digits},
};
// Enough in both styles, as 0x1FFE is 8190.
constexpr int kPidLength = 4;

}  // namespace

CDlg_Settings_PID::CDlg_Settings_PID()
    : list_(
          new TreeView("userPids", {{"No.", 44, Qt::AlignHCenter}, {"Program Number", 140}, {"PID", 120}})) {
    auto* group = new QGroupBox("PID - User Define");
    (new QVBoxLayout(this))->addWidget(group);
    auto* grid = new QGridLayout(group);
    for (int line = 0; const EntryStyle& style : kStyles) {
        Entry& entry = entries_[line];
        entry.choice = new QRadioButton(style.choice);
        entry.choice->setObjectName(style.choice);
        entry.program = MakeEdit(QString(style.choice) + " program", style.programLength, style.keys);
        entry.pid = MakeEdit(QString(style.choice) + " pid", kPidLength, style.keys);
        entry.fields = {new QLabel(style.programLabel), entry.program, new QLabel(style.pidLabel), entry.pid};
        grid->addWidget(entry.choice, line, 0);
        // The four fields take columns 1 to 4; column 5 stretches and pushes the buttons in column
        // 6 to the right.
        for (int column = 1; QWidget * field : entry.fields) {
            grid->addWidget(field, line, column++, Qt::AlignRight);
        }
        connect(entry.choice, &QRadioButton::clicked, this, &CDlg_Settings_PID::OnStyleChanged);
        ++line;
    }
    grid->addWidget(MakeButton("ADD", [this] { OnAdd(); }), 0, 6);
    grid->addWidget(MakeButton("DEL", [this] { OnDelete(); }), 1, 6);
    grid->setColumnMinimumWidth(0, 70);
    grid->setColumnMinimumWidth(3, 70);
    grid->setColumnStretch(5, 1);
    list_->setRootIsDecorated(false);
    grid->addWidget(MakeFrame(list_), 2, 0, 1, -1);
}

void CDlg_Settings_PID::FillPage(const _QUELDO_SETTINGS_PID_Config_t& pids) {
    // Limits a stored count that is too large before it is used to index the arrays.
    pairs_.resize(std::min<size_t>(pids.u1_UserPidCount, kMaxPairs));
    for (size_t i = 0; i < pairs_.size(); ++i) {
        pairs_[i] = {pids.u2_UserProgram[i], pids.u2_UserPid[i]};
    }
    entries_[pids.s4_PidNumberStyle != 0].choice->setChecked(true);
    // Needed because setChecked does not emit clicked. It also lists the pairs just loaded.
    OnStyleChanged();
}

// Array places beyond the count keep their old content, so readers have to go by the count.
void CDlg_Settings_PID::CollectPage(_QUELDO_SETTINGS_PID_Config_t& pids) const {
    pids.s4_PidNumberStyle = IsDecimal();
    for (size_t i = 0; i < pairs_.size(); ++i) {
        pids.u2_UserProgram[i] = pairs_[i].program;
        pids.u2_UserPid[i] = pairs_[i].pid;
    }
    pids.u1_UserPidCount = uint8_t(pairs_.size());
}

bool CDlg_Settings_PID::IsDecimal() const {
    return entries_[1].choice->isChecked();
}

void CDlg_Settings_PID::OnStyleChanged() {
    for (const Entry& entry : entries_) {
        for (QWidget* field : entry.fields) {
            field->setEnabled(entry.choice->isChecked());
        }
        if (entry.choice->isChecked()) continue;
        // Text typed in the style that is now off is dropped, not converted.
        entry.program->clear();
        entry.pid->clear();
    }
    ListPairs();
}

// An empty field ends the attempt silently, and Read itself reports bad hexadecimal digits. Range
// errors of both numbers are gathered into one message. An entered PID of 1FFF is 8191, above
// 8190, and is refused. A pair already in the list is accepted again.
void CDlg_Settings_PID::OnAdd() {
    if (pairs_.size() == kMaxPairs) return ShowMessage(this, "PID - User Define Max. Count : 10");
    const Entry& entry = entries_[IsDecimal()];
    const std::optional<int> program = Read(*entry.program);
    if (!program) return;
    const std::optional<int> pid = Read(*entry.pid);
    if (!pid) return;

    const NumberStyle numbers(IsDecimal());
    std::string lines;
    // Program number 0 is refused; in a PAT it denotes the network PID, not a program.
    if (*program < 1 || *program > kLastProgram) {
        lines += numbers.Format("Program Number Range : 0x%04X ~ 0x%04X\n", 1, kLastProgram);
    }
    if (*pid < kFirstPid || *pid > kLastPid) {
        lines += numbers.Format("PID Range : 0x%04X ~ 0x%04X\n", kFirstPid, kLastPid);
    }
    if (!lines.empty()) return ShowMessage(this, QString::fromStdString(lines));
    pairs_.push_back({uint16_t(*program), uint16_t(*pid)});
    ListPairs();
}

void CDlg_Settings_PID::OnDelete() {
    if (pairs_.empty()) return;
    // Without a selection the last pair goes. The check above keeps size() - 1 from wrapping
    // around. The payload type must stay size_t, as ListPairs stores it.
    pairs_.erase(pairs_.begin() + list_->SelectedPayload<size_t>().value_or(pairs_.size() - 1));
    ListPairs();
}

std::optional<int> CDlg_Settings_PID::Read(const QLineEdit& edit) {
    const QString text = edit.text();
    if (text.isEmpty()) return std::nullopt;
    // Text that does not parse gives 0, which OnAdd refuses for both numbers.
    if (IsDecimal()) return text.toInt();
    if (!text.contains(QRegularExpression("[^0-9A-Fa-f]"))) return text.toInt(nullptr, 16);
    ShowMessage(this, "Must be Hex. (0~9, A~F)");
    return std::nullopt;
}

void CDlg_Settings_PID::ListPairs() {
    const NumberStyle numbers(IsDecimal());
    TreeRows rows;
    for (size_t i = 0; i < pairs_.size(); ++i) {
        rows.push_back({.label = {std::to_string(i + 1)},
                        .columns = {numbers.Number(pairs_[i].program, 4), numbers.Number(pairs_[i].pid, 4)},
                        .payload = i});
    }
    // After a deletion the same position can hold a different pair, so the old selection is not
    // kept.
    list_->clearSelection();
    list_->SetRows(std::move(rows));
}

}  // namespace strevan
