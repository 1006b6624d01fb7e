// The one place that knows the classes of the panels.
#include "queldo/shell/panels.h"
#include "queldo/views/structure/pid_tree_view.h"
#include "queldo/views/structure/service_tree_view.h"
#include "queldo/views/structure/table_tree_view.h"

namespace strevan {
namespace {

Panels::Trees MakeTrees(const PanelContext& context) {
    return {
        .services = new CServiceTreeView(context),
        .pids = new CPIDTreeView(context),
        .tables = new CTableTreeView(context),
    };
}

}  // namespace

Panels MakePanels(const PanelContext& context) {
    return {
        .left = MakeTrees(context),
        .right = MakeTrees(context),
        .eventLog = new Panel,
        .serviceViewer = new Panel,
        .bitrate = new Panel,
        .tr = new Panel,
        .tableHistory = new Panel,
    };
}

}  // namespace strevan
