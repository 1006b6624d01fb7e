// The "PID" page: every PID with what it carries and its bit rate.
#pragma once

#include "queldo/views/structure/tree_panel.h"

namespace strevan {

class CPIDTreeView : public TreePanel {
public:
    explicit CPIDTreeView(const PanelContext& context) : TreePanel(context, "pidTree") {}

    void OnPidUpdate() override { Refresh(); }

private:
    TreeRow EmptyRoot() const override;
    TreeRow Root() const override;
};

}  // namespace strevan
