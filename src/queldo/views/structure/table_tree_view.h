// The "Table" page: every table by its table_id and sub-table, field by field.
#pragma once

#include <map>

#include "queldo/views/structure/tree_panel.h"
#include "queldo_control/include/units.h"

namespace strevan {

class CTableTreeView : public TreePanel {
public:
    explicit CTableTreeView(const PanelContext& context) : TreePanel(context, "tableTree") {}

    void OnReset() override;
    void OnTablesUpdate(bool rebuild) override;

private:
    TreeRow EmptyRoot() const override;
    TreeRow Root() const override;

    // By table_id. A table that has one node only shows the unit that was updated last.
    std::map<uint8_t, _TABLE_ES_Unit_t> lastUpdated_;
};

}  // namespace strevan
