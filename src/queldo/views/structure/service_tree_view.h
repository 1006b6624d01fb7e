// The "Services" page: the programs of the PAT, each with its streams and descriptors.
#pragma once

#include "queldo/views/structure/program_rows.h"
#include "queldo/views/structure/tree_panel.h"

namespace strevan {

class CServiceTreeView : public TreePanel {
public:
    explicit CServiceTreeView(const PanelContext& context) : TreePanel(context, "serviceTree") {}

    void OnServicesUpdate(ServiceChange /*change*/) override { Refresh(); }

private:
    TreeRow EmptyRoot() const override;
    TreeRow Root() const override;

    mutable ProgramContentRevision contentRevision_;
};

}  // namespace strevan
