// The column tree of the checks, in full or as their summary.
#pragma once

#include "queldo/tools/tree_view.h"
#include "queldo/views/monitoring/check_rows.h"

namespace strevan {

class CheckTree : public TreeView {
public:
    CheckTree(const PanelContext& context, CheckDetail detail);

    // Every row goes back to not checked. Without a selection, the groups open and the first is shown.
    void Reset();
    void Refresh() { SetRows(CheckRows(context_, detail_)); }

private:
    PanelContext context_;
    CheckDetail detail_;
};

}  // namespace strevan
