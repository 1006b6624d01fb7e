// How each table_id appears in the table browser: the shape of its nodes, its labels and its formatter.
#pragma once

#include <string_view>

#include "queldo/views/structure/tables/table_format.h"

namespace strevan {

enum class TableShape {
    Single,     // its rows are right under the table's node
    SubTables,  // a node for each sub-table
    ByPid,      // a node for each PID, and under it one for each sub-table
};

struct TableLayout {
    using Formatter = TreeRows (*)(const _TABLE_ES_Data_Unit_t& data, const TableFormat& format,
                                   uint8_t version);

    uint8_t firstId = 0;
    uint8_t lastId = 0;
    // The section header and the table's own rows; none for a record of another table. Null for a table
    // that is only listed.
    Formatter formatter = nullptr;
    TableShape shape = TableShape::Single;
    // What the table_id_extension stands for.
    std::string_view extension;
    // Of a sub-table's node; takes the unit's key. Without it the node shows the PID.
    std::string_view caption;
};

const TableLayout& LayoutOf(uint8_t tableId);

}  // namespace strevan
