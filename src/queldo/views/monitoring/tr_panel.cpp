/*
 * Shows the check tree above the graph of its selected check. Both a new selection and a refresh
 * of the tree rebuild the graph from the engine's history.
 */
#include "queldo/views/monitoring/tr_panel.h"

#include "queldo/tools/ratio_splitter.h"
#include "queldo/views/monitoring/check_tree.h"
#include "queldo/views/monitoring/graph_widget.h"
#include "queldo/views/monitoring/history_graph.h"

namespace strevan {

TrPanel::TrPanel(const PanelContext& context)
    : context_(context),
      tree_(new CheckTree(context, CheckDetail::Tree)),
      graph_(new GraphWidget("trGraph", GraphPreset::TrHistory)) {
    SetContent(new RatioSplitter(Qt::Vertical, 0.6, tree_, graph_));
    connect(tree_, &TreeView::SelectionChanged, this, &TrPanel::OnCheckSelChanged);
}

void TrPanel::OnReset() {
    update_.Cancel();
    tree_->Reset();
    tree_->selectionModel()->clear();
    graph_->Clear();
}

void TrPanel::Refresh() {
    tree_->Refresh();
    // New samples need not change the selection, so the graph is rebuilt here too.
    OnCheckSelChanged();
}

void TrPanel::OnCheckSelChanged() {
    // Without a selection the default choice, of kind None, gives an empty graph.
    graph_->SetGraph(HistoryGraph(context_, tree_->SelectedPayload<GraphChoice>().value_or(GraphChoice{})));
}

}  // namespace strevan
