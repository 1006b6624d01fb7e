// The "Services" page: the programs of the PAT, each with its streams and descriptors.
#pragma once

#include <unordered_map>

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

    // A program's row but its rate, as it was last made.
    struct KeptProgram {
        uint64_t contentRevision = 0;
        uint16_t pmtPid = 0;
        TreeRow row;
    };

    const TreeRow& WithoutRate(uint16_t programNumber, uint16_t pmtPid, uint64_t contentRevision) const;

    mutable ProgramContentRevision contentRevision_;
    // Looking up a service's name is a search of the SDT, so it is done only when a table has changed.
    mutable std::unordered_map<uint16_t, KeptProgram> programs_;
};

}  // namespace strevan
