// The "Service Info" page: the selected program with its streams, their parameters and its descriptors.
#pragma once

#include "queldo/views/service/service_selection.h"
#include "queldo/views/structure/program_rows.h"
#include "queldo/views/structure/tree_panel.h"

namespace strevan {

class CServiceView2View0Dlg : public TreePanel {
public:
    explicit CServiceView2View0Dlg(const PanelContext& context) : TreePanel(context, "serviceInfoTree") {}

    void BuildTree(ServiceSelection selection);
    void RefreshTree() { Refresh(); }

private:
    TreeRow EmptyRoot() const override;
    TreeRow Root() const override;

    ServiceSelection selection_;
    mutable ProgramContentRevision contentRevision_;
};

}  // namespace strevan
