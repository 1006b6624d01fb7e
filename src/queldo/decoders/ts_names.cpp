/*
 * Finds the display names of tables, stream types and MGT table types in constant arrays, and
 * hands the name of a table on to the text of an event. A table id is sought first among the
 * tables common to all modes, then among those of the current analysis mode. Nothing is cached, so
 * the configuration behind config_ has to outlive the object. The MGT names do not depend on the
 * mode, which is why their lookup is static.
 */
#include "queldo/decoders/ts_names.h"

#include "common/stream_type.h"
#include "common/table_id.h"
#include "common/value_names.h"
#include "queldo/decoders/display_settings.h"
#include "queldo_control/include/event_texts.h"
#include "queldo_control/include/si_records.h"

namespace strevan {
namespace {

// The short name also carries the range of ids, both ends included, so one entry can stand for
// several tables: "ECM" covers 0x80 and 0x81. An entry without a long name shows "-".
struct TableName {
    ValueName shortName;
    std::string_view longName = "-";
};

using TableNames = std::span<const TableName>;

// Tables that differ in their short names only, such as SDT-Actual and SDT-Other, share one long
// name.
constexpr std::string_view kNetworkInformation = "Network Information Table";
constexpr std::string_view kServiceDescription = "Service Description Table";
constexpr std::string_view kEventInformation = "Event Information Table";

// Searched before the tables of the mode, so an id listed here would hide the same id there.
constexpr TableName kCommonTables[] = {
    {{TableId::Pat, "PAT"}, "Program Association Table"},
    {{TableId::Cat, "CAT"}, "Conditional Access Table"},
    {{TableId::Pmt, "PMT"}, "Program Map Table"},
    {{TableId::Tsdt, "TSDT"}, "TS Description Table"},
    {{TableId::Ait, "AIT"}, "Application Information Table"},
    {{0x80, 0x81, "ECM"}},
    {{0x82, 0x8F, "EMM"}},
    {{TableId::SpliceInfo, "SIT"}, "Splice Information Table"},
};

constexpr TableName kMpeg2Tables[] = {{{TableId::Nit, "NIT-Actual"}, kNetworkInformation}};

constexpr TableName kAtscTables[] = {
    {{TableId::Mgt, "MGT"}, "Master Guide Table"},
    {{TableId::Tvct, "TVCT"}, "Terrestrial Virtual Channel Table"},
    {{TableId::Cvct, "CVCT"}, "Cable Virtual Channel Tables"},
    {{TableId::Rrt, "RRT"}, "Rating Region Table"},
    {{TableId::AtscEit, "EIT"}, kEventInformation},
    {{TableId::Ett, "ETT"}, "Extended Text Table"},
    {{TableId::Stt, "STT"}, "System Time Table"},
    {{TableId::Dcct, "DCCT"}, "Directed Channel Change Table"},
    {{TableId::Dccsct, "DCCSCT"}, "Directed Channel Change Selection Code Table"},
};

// In this mode two tables have the short name "SIT", this array's and the one in kCommonTables;
// the long name tells them apart.
constexpr TableName kDvbTables[] = {
    {{kMipTableId, "MIP"}, "Mega-frame Initialization Packet"},
    {{TableId::Nit, "NIT-Actual"}, kNetworkInformation},
    {{TableId::NitOther, "NIT-Other"}, kNetworkInformation},
    {{TableId::Sdt, "SDT-Actual"}, kServiceDescription},
    {{TableId::SdtOther, "SDT-Other"}, kServiceDescription},
    {{TableId::Bat, "BAT"}, "Bouquet Association Table"},
    {{TableId::Eit, "EIT-Actual p/f"}, kEventInformation},
    {{TableId::EitOther, "EIT-Other p/f"}, kEventInformation},
    {{TableId::EitScheduleFirst, TableId::EitScheduleLast, "EIT-Actual Schedule"}, kEventInformation},
    {{TableId::EitScheduleOtherFirst, TableId::EitScheduleOtherLast, "EIT-Other Schedule"},
     kEventInformation},
    {{TableId::Tdt, "TDT"}, "Time and Date Table"},
    {{TableId::Rst, "RST"}, "Running Status Table"},
    {{TableId::St, "ST"}, "Stuffing Table"},
    {{TableId::Tot, "TOT"}, "Time Offset Table"},
    {{TableId::Container, "CT"}},
    {{TableId::Rct, "RCT"}},
    {{TableId::Cit, "CIT"}},
    {{TableId::Rnt, "RNT"}},
    {{TableId::Dit, "DIT"}, "Discontinuity Information Table"},
    {{TableId::Sit, "SIT"}, "Selection Information Table"},
};

// FindTable returns it by reference, like the entries of the arrays, so it must live as long as
// the program.
constexpr TableName kUnknownTable = {Otherwise("Unknown")};

// Unlike kMgtTableTypes, this list has no Otherwise entry: GetStreamTypeName goes on to its own
// fallbacks when the name comes back empty, and a catch-all here would cut them off.
constexpr ValueName kStreamTypes[] = {
    {0x00, "User Defined PID"},     {0x01, "MPEG-1 Video"},
    {0x02, "MPEG-2 Video"},         {0x03, "MPEG-1 Audio"},
    {0x04, "MPEG-2 Audio"},         {0x05, "Private Section"},
    {0x06, "PES Private Data"},     {0x07, "MHEG"},
    {0x08, "MPEG-2 Annex DSM-CC"},  {0x09, "H.222.1"},
    {0x0A, "13818-6 Type A"},       {0x0B, "13818-6 Type B"},
    {0x0C, "13818-6 Type C"},       {0x0D, "13818-6 Type D"},
    {0x0E, "MPEG-2 Auxiliary"},     {0x0F, "AAC Audio"},
    {0x10, "MPEG-4 Video"},         {0x11, "HE-AAC Audio"},
    {0x14, "13818-6 SDP"},          {0x1B, "H.264/AVC Video"},
    {0x23, "Additional AVC Video"}, {0x24, "HEVC Video"},
    {0x81, "AC-3 Audio"},           {0x86, "SIT (SCTE-35)"},
};

constexpr uint8_t kFirstPrivateStreamType = 0x80;

// The names of the ranges take the low byte.
constexpr ValueName kMgtTableTypes[] = {
    {0x0000, "TVCT - current"},
    {0x0001, "TVCT - next"},
    {0x0002, "CVCT - current"},
    {0x0003, "CVCT - next"},
    {0x0004, "Channel ETT"},
    {0x0005, "DCCSCT"},
    {0x0100, 0x01FF, "EIT - %03d"},
    {0x0200, 0x02FF, "Event ETT - %03d"},
    {0x0300, 0x03FF, "RRT - rating region = 0x%02X"},
    {0x1400, 0x14FF, "DCCT - dcc id = 0x%02X"},
    Otherwise("Unknown Table"),
};

// The spans point into constant arrays, so they stay valid after the return.
TableNames TablesOf(AnalyzeMode mode) {
    switch (mode) {
        case AnalyzeMode::Dvb: return kDvbTables;
        case AnalyzeMode::Atsc: return kAtscTables;
        // With an empty span, just the common tables have names in this mode.
        case AnalyzeMode::Isdb: return {};
        case AnalyzeMode::Mpeg2: break;
    }
    // Reached for Mpeg2 and for a value that no case names.
    return kMpeg2Tables;
}

// The first entry whose range holds the id wins. 0x83 lies within 0x82 to 0x8F, so it gives "EMM"
// and "-" whatever the mode.
const TableName& FindTable(AnalyzeMode mode, uint8_t tableId) {
    for (const TableNames tables : {TableNames(kCommonTables), TablesOf(mode)}) {
        for (const TableName& table : tables) {
            if (table.shortName.first <= tableId && tableId <= table.shortName.last) return table;
        }
    }
    return kUnknownTable;
}

}  // namespace

std::string TsNames::GetTableShortName(uint8_t tableId) const {
    return std::string(FindTable(ModeOf(*config_), tableId).shortName.name);
}

std::string TsNames::GetTableLongName(uint8_t tableId) const {
    return std::string(FindTable(ModeOf(*config_), tableId).longName);
}

std::string TsNames::GetStreamTypeName(uint8_t streamType) const {
    if (const std::string_view name = NameOf(kStreamTypes, streamType); !name.empty())
        return std::string(name);
    const AnalyzeMode mode = ModeOf(*config_);
    if (mode == AnalyzeMode::Atsc && streamType == StreamType::DigiCipherVideo) return "DigiCipher II Video";
    // For types the list does not name: 0x30 is "Unknown" in Mpeg2 mode but "User Private" in the
    // others, and 0x90 is "User Private" in all of them.
    return mode == AnalyzeMode::Mpeg2 && streamType < kFirstPrivateStreamType ? "Unknown" : "User Private";
}

// The name found serves as the format, so a percent sign in the list has to be part of a valid
// conversion. 0x0105 gives "EIT - 005" and 0x0301 gives "RRT - rating region = 0x01"; a name
// without a conversion leaves the number unused.
std::string TsNames::GetMgtTableTypeName(uint16_t tableType) {
    return fmt::sprintf(NameOf(kMgtTableTypes, tableType), tableType & 0xFF);
}

// The low byte of p2 is looked up as a table id whatever the event is, and TrEventText receives
// the name along with the item.
std::string TsNames::GetEventMessageText(const TrItem& item) const {
    return TrEventText(item, NumbersOf(*config_), GetTableShortName(static_cast<uint8_t>(item.p2)));
}

}  // namespace strevan
