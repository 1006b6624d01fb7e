/*
 * Shows bit rates as two tabbed lists, by service and by PID, above two graphs. An update requests
 * a refresh of each list through its own update object, while both graphs are set at once. A reset
 * cancels the requests before it clears the views and the sample history.
 */
#include "queldo/views/monitoring/bitrate_panel.h"

#include "queldo/shell/table_es_index.h"
#include "queldo/tools/ratio_splitter.h"
#include "queldo/tools/tab_pages.h"
#include "queldo/tools/tree_view.h"
#include "queldo/views/monitoring/bitrate_rows.h"
#include "queldo/views/monitoring/graph_widget.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

// That of the names of the services.
constexpr int kTypeColumn = 1;

std::vector<TreeColumn> Columns() {
    return {{"PID", 100, Qt::AlignHCenter},         {"type", 240, Qt::AlignHCenter},
            {"ratio(%)", 100, Qt::AlignRight},      {"btr(Kbps)", 100, Qt::AlignRight},
            {"btr_min(Kbps)", 100, Qt::AlignRight}, {"btr_max(Kbps)", 100, Qt::AlignRight},
            {"btr_avg(Kbps)", 100, Qt::AlignRight}, {"CC error", 80, Qt::AlignRight}};
}

// Also puts the column widths back to their initial values, undoing what fitting or dragging has
// changed.
void ResetList(TreeView& list) {
    list.setRootIsDecorated(false);
    list.Clear();
    int index = 0;
    for (const TreeColumn& column : Columns()) {
        list.setColumnWidth(index++, column.width);
    }
}

}  // namespace

BitratePanel::BitratePanel(const PanelContext& context)
    : context_(context),
      serviceList_(new TreeView("serviceBitrates", Columns())),
      pidList_(new TreeView("pidBitrates", Columns())),
      totalGraph_(new GraphWidget("totalGraph", GraphPreset::TotalBitrate)),
      serviceGraph_(new GraphWidget("serviceGraph", GraphPreset::ServiceBitrate)),
      serviceListUpdate_(serviceList_, [this] { serviceList_->SetRows(ServiceBitrateRows(context_)); }),
      pidListUpdate_(pidList_, [this] { pidList_->SetRows(PidBitrateRows(context_)); }) {
    // Only the service list has its type column fitted, as service names vary in length.
    serviceList_->SetFittedColumn(kTypeColumn);
    auto* lists = new TabPages("bitrateTabs", TabPages::Look::Light);
    lists->AddPage("Service Bitrate", serviceList_);
    lists->AddPage("PID Bitrate", pidList_);
    SetContent(new RatioSplitter(Qt::Vertical, 0.6, lists,
                                 new RatioSplitter(Qt::Horizontal, 0.5, totalGraph_, serviceGraph_)));
}

void BitratePanel::OnReset() {
    // Cancelled before the lists are cleared, so that a pending request cannot fill them again.
    serviceListUpdate_.Cancel();
    pidListUpdate_.Cancel();
    ResetList(*serviceList_);
    ResetList(*pidList_);
    // Starts the minimum, the maximum and the axis window afresh; clearing the widget alone would
    // leave the old samples to return with the next update.
    total_ = {};
    totalGraph_->Clear();
    serviceGraph_->Clear();
}

void BitratePanel::OnBitrateUpdate() {
    serviceListUpdate_.Request();
    pidListUpdate_.Request();
    // Takes a sample at every update, without waiting for a request, since one left out would be
    // missing from the curve and perhaps from the extremes.
    totalGraph_->SetGraph(total_.PushSample(context_.index.Rates().totals.bitrate));
    serviceGraph_->SetGraph(ServiceBitrateGraph(context_));
}

}  // namespace strevan
