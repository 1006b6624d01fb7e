// The bit rates of services and PIDs as lists, over the graph of the total and the bars of the services.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/when_shown.h"
#include "queldo/views/monitoring/bitrate_graphs.h"

namespace strevan {

class GraphWidget;
class TreeView;

class BitratePanel : public Panel {
public:
    explicit BitratePanel(const PanelContext& context);

    void OnReset() override;
    void OnBitrateUpdate() override;

private:
    PanelContext context_;
    TreeView* serviceList_;
    TreeView* pidList_;
    GraphWidget* totalGraph_;
    GraphWidget* serviceGraph_;
    TotalBitrateHistory total_;
    WhenShown serviceListUpdate_;
    WhenShown pidListUpdate_;
};

}  // namespace strevan
