/*
 * Shows the timing checks of the program beside the history of the selected check. A new program
 * or a refresh only asks refresh_ for an update; Refresh then rebuilds the rows and after them the
 * graph. Selecting another row redraws the graph alone.
 */
#include "queldo/views/service/timing_tree_view.h"

#include <QBoxLayout>

#include "queldo/tools/tree_view.h"
#include "queldo/views/monitoring/graph_widget.h"
#include "queldo/views/monitoring/history_graph.h"
#include "queldo/views/service/timing_rows.h"

namespace strevan {
namespace {

constexpr int kTreeWidth = 290;

}  // namespace

CServiceView3View::CServiceView3View(const PanelContext& context)
    : context_(context),
      tree_(new TreeView("timingTree")),
      graph_(new GraphWidget("timingGraph", GraphPreset::ServiceTiming)),
      refresh_(this, [this] { Refresh(); }) {
    tree_->setFixedWidth(kTreeWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(tree_);
    layout->addWidget(graph_, 1);
    connect(tree_, &TreeView::SelectionChanged, this, &CServiceView3View::OnTimingSelChanged);
}

void CServiceView3View::OnTimingProgram(ServiceSelection selection) {
    selection_ = selection;
    tree_->Clear();
    refresh_.Request();
}

void CServiceView3View::Refresh() {
    tree_->SetRows({TimingRows(context_, selection_)});
    // Called directly, since the history can have grown while the selection stayed the same.
    OnTimingSelChanged();
}

void CServiceView3View::OnTimingSelChanged() {
    // Groups and rows without a check have no payload, and then a default choice is drawn.
    const GraphChoice choice = tree_->SelectedPayload<GraphChoice>().value_or(GraphChoice{});
    graph_->SetGraph(HistoryGraph(context_, choice, GraphPreset::ServiceTiming));
}

}  // namespace strevan
