// The timing pane of the service viewer: the program's timing checks, and the history of the selected one.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/when_shown.h"
#include "queldo/views/service/service_selection.h"

namespace strevan {

class GraphWidget;
class TreeView;

class CServiceView3View : public QWidget {
public:
    explicit CServiceView3View(const PanelContext& context);

    // Leaves no row selected.
    void OnTimingProgram(ServiceSelection selection);
    void OnTimingRefresh() { refresh_.Request(); }

private:
    void Refresh();
    void OnTimingSelChanged();

    const PanelContext context_;
    TreeView* tree_;
    GraphWidget* graph_;
    WhenShown refresh_;
    ServiceSelection selection_;
};

}  // namespace strevan
