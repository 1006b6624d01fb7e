#include "queldo/views/structure/table_icon.h"

#include <fmt/printf.h>

#include "common/table_id.h"
#include "queldo_control/include/si_records.h"

namespace strevan {
namespace {

using enum TableFamily;

constexpr TableBadge Badge(uint8_t tableId, std::string_view text, TableFamily family) {
    return {tableId, tableId, text, family};
}

constexpr TableBadge kBadges[] = {
    Badge(TableId::Pat, "PAT", Mpeg2),
    Badge(TableId::Cat, "CAT", Mpeg2),
    Badge(TableId::Pmt, "PMT", Mpeg2),
    Badge(TableId::Tsdt, "TSDT", Mpeg2),
    Badge(kMipTableId, "MIP", Dvb),
    {TableId::Nit, TableId::NitOther, "NIT", Dvb},
    Badge(TableId::Sdt, "SDT", Dvb),
    Badge(TableId::SdtOther, "SDT", Dvb),
    Badge(TableId::Bat, "BAT", Dvb),
    {TableId::Eit, TableId::EitScheduleOtherLast, "EIT", Dvb},
    Badge(TableId::Tdt, "TDT", Dvb),
    Badge(TableId::Rst, "RST", Dvb),
    Badge(TableId::St, "ST", Dvb),
    Badge(TableId::Tot, "TOT", Dvb),
    Badge(TableId::Ait, "AIT", Other),
    Badge(TableId::Container, "CT", Dvb),
    Badge(TableId::Rct, "RCT", Dvb),
    Badge(TableId::Cit, "CIT", Dvb),
    Badge(TableId::Rnt, "RNT", Dvb),
    Badge(TableId::Dit, "DIT", Dvb),
    Badge(TableId::Sit, "SIT", Dvb),
    Badge(TableId::Mgt, "MGT", Atsc),
    Badge(TableId::Tvct, "TVCT", Atsc),
    Badge(TableId::Cvct, "CVCT", Atsc),
    Badge(TableId::Rrt, "RRT", Atsc),
    Badge(TableId::AtscEit, "EIT", Atsc),
    Badge(TableId::Ett, "ETT", Atsc),
    Badge(TableId::Stt, "STT", Atsc),
    Badge(TableId::Dcct, "DCCT", Atsc),
    Badge(TableId::Dccsct, "DCCSCT", Atsc),
    Badge(TableId::SpliceInfo, "SIT", Other),
};

std::string IconName(const TableBadge& badge) {
    return fmt::sprintf("badge/%02X", badge.firstId);
}

}  // namespace

std::string TableIcon(uint8_t tableId) {
    for (const TableBadge& badge : kBadges) {
        if (badge.firstId <= tableId && tableId <= badge.lastId) return IconName(badge);
    }
    return {};
}

const TableBadge* FindTableBadge(std::string_view iconName) {
    for (const TableBadge& badge : kBadges) {
        if (IconName(badge) == iconName) return &badge;
    }
    return nullptr;
}

}  // namespace strevan
