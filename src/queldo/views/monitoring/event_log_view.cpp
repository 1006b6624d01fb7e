/*
 * Fills three tabbed pages: the log, the check summary and the RF graph. Events become rows at
 * once but are shown later: a row goes into a bounded queue, a timer requests an update, and that
 * update hands the whole queue to the list. A reset empties the pages and cancels a pending
 * summary refresh.
 */
#include "queldo/views/monitoring/event_log_view.h"

#include <QComboBox>
#include <QHeaderView>

#include "queldo/tools/control_strip.h"
#include "queldo/tools/tab_pages.h"
#include "queldo/views/monitoring/graph_widget.h"
#include "queldo/views/monitoring/history_graph.h"
#include "queldo/views/monitoring/system_log_rows.h"

namespace strevan {
namespace {

constexpr size_t kMaxLogRows = 401;
constexpr int kIconColumnWidth = 24;

}  // namespace

CEventLogView::CEventLogView(const PanelContext& context)
    : context_(context),
      log_(new TreeView("systemLog", {{"", kIconColumnWidth, Qt::AlignHCenter}, {"System Event Log", 300}})),
      summary_(new CheckTree(context, CheckDetail::Summary)),
      measure_(new QComboBox),
      rfGraph_(new GraphWidget("rfGraph", GraphPreset::RfStatus)) {
    log_->setRootIsDecorated(false);
    // The header would keep a column no narrower than its style's least, which is wider than an icon.
    log_->header()->setMinimumSectionSize(kIconColumnWidth);
    log_->setColumnWidth(0, kIconColumnWidth);
    logTimer_.setSingleShot(true);
    logTimer_.callOnTimeout(this, [this] { logUpdate_.Request(); });
    measure_->setObjectName("rfMeasure");
    // The order must match RfMeasure, as the index is cast to it. The items go in before the
    // signal is connected, because adding the first one changes the current index.
    measure_->addItems({"MER", "RSSI"});
    connect(measure_, &QComboBox::currentIndexChanged, this, &CEventLogView::OnRfStatusUpdate);

    auto* pages = new TabPages("eventLogTabs");
    pages->AddPage("System", log_);
    pages->AddPage("TR101290 Summary", summary_);
    pages->AddPage("RF Status", UnderControlStrip(rfGraph_, measure_));
    SetContent(pages);
}

void CEventLogView::OnReset() {
    logRows_.clear();
    log_->Clear();
    // A refresh still waiting would put results back over the reset.
    summaryUpdate_.Cancel();
    summary_->Reset();
    // Starts from the shown graph to keep its axis, capacity and title.
    Graph empty = rfGraph_->Shown();
    empty.lines.clear();
    empty.captions.clear();
    rfGraph_->SetGraph(std::move(empty));
}

void CEventLogView::OnEventLogAdd(const _EventLogUnit_t& event) {
    if (logRows_.size() == kMaxLogRows) logRows_.pop_front();
    // The counter runs on through resets and dropped rows, so a new row does not take the key of
    // an earlier one.
    logRows_.emplace_back(SystemLogRow(context_, event)).key = std::to_string(++eventCount_);
    // A zero interval fires once control is back in the event loop.
    if (!logTimer_.isActive()) logTimer_.start(0);
}

void CEventLogView::ShowLog() {
    log_->SetRows({logRows_.begin(), logRows_.end()});
    log_->scrollToBottom();
    // In a narrow pane the ends of the lines can then be scrolled to.
    log_->resizeColumnToContents(1);
    log_->scrollToBottom();
}

void CEventLogView::OnRfStatusUpdate() {
    rfGraph_->SetGraph(RfStatusGraph(context_, static_cast<RfMeasure>(measure_->currentIndex())));
}

}  // namespace strevan
