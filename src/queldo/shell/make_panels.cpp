// The one place that knows the classes of the panels.
#include "queldo/shell/panels.h"

namespace strevan {
namespace {

Panels::Trees MakeTrees([[maybe_unused]] const PanelContext& context) {
    return {
        .services = new Panel,
        .pids = new Panel,
        .tables = new Panel,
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
