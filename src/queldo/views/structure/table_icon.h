// Which badge stands for which table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace strevan {

enum class TableFamily { Mpeg2, Dvb, Atsc, Other };

struct TableBadge {
    uint8_t firstId;
    uint8_t lastId;
    std::string_view text;
    TableFamily family;
};

// A name for LoadTreeIcon; empty for a table without a badge.
std::string TableIcon(uint8_t tableId);

// Null for a name that TableIcon did not make.
const TableBadge* FindTableBadge(std::string_view iconName);

}  // namespace strevan
