#include "queldo/views/structure/tables/table_layout.h"

#include "common/table_id.h"
#include "common/value_names.h"

namespace strevan {
namespace {

constexpr uint8_t kUnknownVersion = 0xFF;

constexpr ValueName kApplicationTypes[] = {
    {1, "(DVB-J application)"}, {2, "(DVB-HTML application)"}, Otherwise("(DVB reserved)")};

bool HasVersion(uint8_t tableId) {
    return (tableId < TableId::Tdt || tableId > TableId::Tot) && tableId != TableId::Dit;
}

TreeRows ExtensionRows(uint16_t extension, const TableFormat& format) {
    const std::string_view label = LayoutOf(format.Id()).extension;
    const std::string narrow = format.Numbers().Number(extension, 2);
    switch (format.Id()) {
        case TableId::Ait:
            return {ValueRow(label, fmt::sprintf("%s %s", format.Number(extension),
                                                 NameOf(kApplicationTypes, extension)))};
        case TableId::Rrt: return {ValueRow(label, narrow)};
        case TableId::Dcct:
            return {format.NumberRow(label, static_cast<uint8_t>(extension >> 8)),
                    format.NumberRow("DCCT ID", static_cast<uint8_t>(extension))};
        default:
            return {label.empty() ? ValueRow("Table ID Extension", narrow)
                                  : format.NumberRow(label, extension)};
    }
}

TreeRow SectionHeaderRow(const TableHeader& header, const TableFormat& format, uint8_t version) {
    TreeRows rows = {format.NumberRow("PID", header.pid)};
    if (format.Id() == kMipTableId) return GroupRow("Packet Info", std::move(rows), TreeIcon::Info);
    if (format.Id() != TableId::SpliceInfo) {
        if (header.extension != kNoExtension) Append(rows, ExtensionRows(header.extension, format));
        rows.push_back(DecimalRow("Num of Sections", header.sectionCount));
        if (HasVersion(format.Id()) && version != kUnknownVersion)
            rows.push_back(format.NumberRow("Version", version));
    }
    return GroupRow("Table Info", std::move(rows), TreeIcon::Info);
}

template <class Record>
TreeRows FormatRecord(TreeRows (*formatBody)(const Record&, const TableFormat&),
                      const _TABLE_ES_Data_Unit_t& data, const TableFormat& format, uint8_t version) {
    const auto* record = data.As<Record>();
    if (!record) return {};
    TreeRows rows = {SectionHeaderRow(*record, format, version)};
    Append(rows, formatBody(*record, format));
    return rows;
}

template <auto FormatBody>
TreeRows With(const _TABLE_ES_Data_Unit_t& data, const TableFormat& format, uint8_t version) {
    return FormatRecord(FormatBody, data, format, version);
}

using enum TableShape;
using namespace TableId;

constexpr TableLayout kTables[] = {
    {Pat, Pat, With<FormatPat>, Single, "TS ID"},
    {Cat, Cat, With<FormatCatTsdt>},
    {Pmt, Pmt, With<FormatPmt>, SubTables, "Program Number", "Program: 0x%04X"},
    {Tsdt, Tsdt, With<FormatCatTsdt>},
    {kMipTableId, kMipTableId, With<FormatMip>},
    {Nit, NitOther, With<FormatNit>, SubTables, "Network ID", "Network ID: 0x%04X"},
    {Sdt, Sdt, With<FormatSdt>, SubTables, "TS ID", "TS ID: 0x%04X"},
    {SdtOther, SdtOther, With<FormatSdt>, SubTables, "TS ID", "TS ID: 0x%04X"},
    {Bat, Bat, With<FormatNit>, SubTables, "Bouquet ID", "Bouquet ID: 0x%04X"},
    {Eit, EitScheduleOtherLast, With<FormatDvbEit>, SubTables, "Service ID", "Service ID: 0x%04X"},
    {Tdt, Tdt, With<FormatTdt>},
    {Rst, Rst, With<FormatRst>},
    {St, St, With<FormatSt>},
    {Tot, Tot, With<FormatTot>},
    {Ait, Ait, With<FormatAit>, SubTables, "Application Type", "Application Type: 0x%04X"},
    {Container, Container, With<FormatTvaContainer>, SubTables, "Container ID"},
    {Rct, Rct, With<FormatRct>, SubTables, "Service ID"},
    {Cit, Cit, With<FormatCit>, Single, "Service ID"},
    {Rnt, Rnt, With<FormatRnt>, Single, "Context ID"},
    {Dit, Dit, With<FormatDit>},
    {Sit, Sit, With<FormatSit>},
    {Mgt, Mgt, With<FormatMgt>},
    {Tvct, Cvct, With<FormatVct>, Single, "TS ID"},
    {Rrt, Rrt, With<FormatRrt>, SubTables, "Rating Region", "Rating Region: 0x%02X"},
    {AtscEit, AtscEit, With<FormatAtscEit>, ByPid, "Source ID", "Source ID: 0x%04X"},
    {Ett, Ett, With<FormatEtt>, ByPid, "", "ETM ID: 0x%08X"},
    {Stt, Stt, With<FormatStt>},
    {Dcct, Dcct, With<FormatDcct>, Single, "DCCT Subtype"},
    {Dccsct, Dccsct, With<FormatDccsct>, Single, "DCCSCT Type"},
    {SpliceInfo, SpliceInfo, With<FormatSpliceInfo>, SubTables},
};

constexpr TableLayout kOnlyListed;

}  // namespace

const TableLayout& LayoutOf(uint8_t tableId) {
    for (const TableLayout& layout : kTables) {
        if (layout.firstId <= tableId && tableId <= layout.lastId) return layout;
    }
    return kOnlyListed;
}

}  // namespace strevan
