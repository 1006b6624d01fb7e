// The one place that knows the classes of the panels.
#include "queldo/shell/panels.h"
#include "queldo/views/history/table_history_panel.h"
#include "queldo/views/monitoring/bitrate_panel.h"
#include "queldo/views/monitoring/event_log_view.h"
#include "queldo/views/monitoring/tr_panel.h"
#include "queldo/views/service/service_viewer.h"
#include "queldo/views/structure/pid_tree_view.h"
#include "queldo/views/structure/service_tree_view.h"
#include "queldo/views/structure/table_tree_view.h"

namespace strevan {
namespace {

// Called once for each side, as a widget can sit in only one parent.
Panels::Trees MakeTrees(const PanelContext& context) {
    return {
        .services = new CServiceTreeView(context),
        .pids = new CPIDTreeView(context),
        .tables = new CTableTreeView(context),
    };
}

}  // namespace

// Makes eleven new panels at each call, none with a parent. They share the one context, which they
// get by reference. The initialisers, here and in MakeTrees, must keep the order in which the
// struct declares its fields.
Panels MakePanels(const PanelContext& context) {
    return {
        .left = MakeTrees(context),
        .right = MakeTrees(context),
        .eventLog = new CEventLogView(context),
        .serviceViewer = new ServiceViewer(context),
        .bitrate = new BitratePanel(context),
        .tr = new TrPanel(context),
        .tableHistory = new TableHistoryPanel(context),
    };
}

}  // namespace strevan
