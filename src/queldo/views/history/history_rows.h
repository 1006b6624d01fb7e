// The rows of the table list and of the version history, from the engine's table stores.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/tree_row.h"
#include "queldo_control/include/table_history.h"

namespace strevan {

// The payload of a row that stands for one section. It keeps the bytes, whatever the engine does next.
struct StoredSection {
    uint8_t tableId;
    std::shared_ptr<const Bytes> bytes;
};

// A row for each table_id that has a section, and one for all EIT schedule tables of a kind. The
// payload is that table_id, as uint8_t.
TreeRows TableListRows(const PanelContext& context);

// The sub-tables of such a table_id, with their versions and sections.
TreeRows SectionHistoryRows(const PanelContext& context, uint8_t listedTableId);

}  // namespace strevan
