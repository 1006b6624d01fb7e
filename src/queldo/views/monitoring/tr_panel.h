// The check tree, over the history graph of the check that is selected in it.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/when_shown.h"

namespace strevan {

class CheckTree;
class GraphWidget;

class TrPanel : public Panel {
public:
    explicit TrPanel(const PanelContext& context);

    void OnReset() override;
    void OnTrUpdate() override { update_.Request(); }

private:
    void Refresh();
    void OnCheckSelChanged();

    PanelContext context_;
    CheckTree* tree_;
    GraphWidget* graph_;
    WhenShown update_{this, [this] { Refresh(); }};
};

}  // namespace strevan
