/*
 * Offers the programs of the PAT in a drop-down list and announces the selected one. The list and
 * entries_ are filled together and share their positions, with "Not Selected" and an empty
 * selection at 0, so Selection can index one by the other. Changes made by the code itself do not
 * signal; the methods announce explicitly what others must know. A service change leads to a
 * rebuild, to a fresh start of the selected program, or just to a refresh.
 */
#include "queldo/views/service/service_selector.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

#include "queldo/decoders/display_settings.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/tools/tree_row.h"
#include "queldo/views/service/tool_row.h"
#include "queldo/views/structure/row_builders.h"

namespace strevan {
namespace {

constexpr int kListWidth = 370;
constexpr int kListRows = 20;
constexpr int kButtonWidth = 30;
constexpr const char* kEnlargeGlyph = "↘";
constexpr const char* kRestoreGlyph = "↖";

}  // namespace

CServiceView0View::CServiceView0View(const PanelContext& context)
    : context_(context),
      list_(MakeDropDown("serviceList", kListWidth)),
      layoutButton_(new QPushButton(kEnlargeGlyph)) {
    list_->setMaxVisibleItems(kListRows);
    layoutButton_->setObjectName("layoutToggle");
    layoutButton_->setFixedWidth(kButtonWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(MakeToolRow({list_, layoutButton_}));

    // Must come before the connection, and before anything calls Selection, which needs at least
    // one entry.
    ClearServiceList();
    connect(list_, &QComboBox::currentIndexChanged, this, [this] { emit ProgramSelected(Selection()); });
    connect(layoutButton_, &QPushButton::clicked, this, &CServiceView0View::OnLayoutToggle);
}

void CServiceView0View::OnServiceSelectReset() {
    ClearServiceList();
    emit ProgramSelected({});
}

void CServiceView0View::OnServicesUpdate(ServiceChange change) {
    if (change == ServiceChange::Rebuild) return OnServiceSelectRebuild();

    const bool announced = change == ServiceChange::UpdatePmt && FollowPmt();
    if (IsServiceTableChanged()) {
        // Refilling puts the list back to position 0, so the position is read first and restored.
        // It is read after FollowPmt, which may have moved it.
        const int position = list_->currentIndex();
        FillServiceList();
        MoveTo(position < list_->count() ? position : 0);
    }
    if (!announced) emit RefreshDue();
}

void CServiceView0View::OnServiceSelectRebuild() {
    // Read before the reset, which empties entries_.
    const ServiceSelection previous = Selection();
    OnServiceSelectReset();
    FillServiceList();

    // The previous program wins over the automatic choice, and is found by its number alone, as
    // its PMT PID may have changed. With programs 101 and 102, a previous 102 gives position 2; a
    // previous 300 gives 1 with automatic selection and 0 without.
    int position = context_.config.display.s4_AutoSelectProgram == 1 && entries_.size() > 1 ? 1 : 0;
    for (int i = 1; i < std::ssize(entries_); ++i) {
        if (entries_[i].programNumber == previous.programNumber) position = i;
    }
    MoveTo(position);
    emit ProgramSelected(Selection());
}

// An unchanged PMT needs nothing. If the PMT is gone, the list moves to "Not Selected" first, and
// both announcements then carry no program.
bool CServiceView0View::FollowPmt() {
    const ServiceSelection selection = Selection();
    if (selection.IsNone()) return false;
    const _TABLE_ES_Unit_t* pmt = context_.index.FindPmtUnit(selection.programNumber, selection.pmtPid);
    if (pmt != nullptr && !pmt->updated) return false;
    if (pmt == nullptr) MoveTo(0);
    emit ProgramSelected({});
    emit ProgramSelected(Selection());
    return true;
}

void CServiceView0View::OnLayoutToggle() {
    playerOnly_ = !playerOnly_;
    layoutButton_->setText(playerOnly_ ? kRestoreGlyph : kEnlargeGlyph);
    emit LayoutToggled(playerOnly_);
}

void CServiceView0View::ClearServiceList() {
    // Clearing sets the index to -1, and the connected handler would look that up in entries_.
    const QSignalBlocker quiet(list_);
    list_->clear();
    list_->addItem("Not Selected");
    list_->setEnabled(false);
    entries_.assign(1, {});
}

void CServiceView0View::FillServiceList() {
    const PatRecord* pat = context_.index.GetPatData();
    // Without a PAT the list stays as it was.
    if (pat == nullptr) return;
    ClearServiceList();
    for (const PatRecord::Entry& entry : pat->entries) {
        // Program number 0 stands for the network PID in a PAT, and here for no selection.
        if (entry.programNumber != 0) AddServiceEntry({entry.programNumber, entry.pid});
    }
    list_->setEnabled(true);
}

void CServiceView0View::AddServiceEntry(ServiceSelection entry) {
    const std::string name = OneLine(context_.index.GetServiceName(entry.programNumber));
    const std::string program = ProgramNumberText(context_.Numbers(), entry.programNumber);
    entries_.push_back(entry);
    list_->addItem(QString::fromStdString(name.empty() ? program : name + " (" + program + ")"));
}

// Service names come from the SDT in DVB and the VCT in ATSC; in other modes no table causes a
// refill.
bool CServiceView0View::IsServiceTableChanged() const {
    const AnalyzeMode mode = ModeOf(context_.config);
    const _TABLE_ES_Unit_t* unit = mode == AnalyzeMode::Dvb    ? context_.index.FindSdtUnit()
                                   : mode == AnalyzeMode::Atsc ? context_.index.FindVctUnit()
                                                               : nullptr;
    return unit != nullptr && unit->updated;
}

ServiceSelection CServiceView0View::Selection() const {
    return entries_[list_->currentIndex()];
}

void CServiceView0View::MoveTo(int position) {
    const QSignalBlocker quiet(list_);
    list_->setCurrentIndex(position);
}

}  // namespace strevan
