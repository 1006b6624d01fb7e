// The rows of the ATSC tables (A/65).
#include "common/table_id.h"
#include "common/time_text.h"
#include "common/value_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/descriptor_rows.h"
#include "queldo/views/structure/service_labels.h"
#include "queldo/views/structure/table_icon.h"
#include "queldo/views/structure/tables/table_format.h"

namespace strevan {
namespace {

// Builds the tree rows of the ATSC program and system information tables. Each table has a
// function that starts with a protocol version row, adds a row per entry and in most cases ends
// with the table's descriptor loops. Codes are turned into text by constant tables, and helpers
// shared between the functions handle captions, ten-bit numbers and multilingual strings. Channels
// are named through their source ID, which the ETT rows must first resolve to a program number by
// way of the VCT held in the context's index.
struct AnnouncedTable {
    ValueName type;  // The name of a range takes the low byte.
    // Used only to choose the icon, so both kinds of ETT can share one.
    uint8_t tableId;
};

// Searched from the top with both ends of a range included, so if ranges overlapped the earlier
// entry would win. Types in the gaps, such as 0x0006, have no entry.
constexpr AnnouncedTable kAnnouncedTables[] = {
    {{0x0000, 0x0001, "TVCT"}, TableId::Tvct},
    {{0x0002, 0x0003, "CVCT"}, TableId::Cvct},
    {{0x0004, "Channel ETT"}, TableId::Ett},
    {{0x0005, "DCCSCT"}, TableId::Dccsct},
    {{0x0100, 0x01FF, "EIT - %03u"}, TableId::AtscEit},
    {{0x0200, 0x02FF, "Event ETT - %03u"}, TableId::Ett},
    {{0x0300, 0x03FF, "RRT"}, TableId::Rrt},
    {{0x1400, 0x14FF, "DCCT"}, TableId::Dcct},
};

constexpr ValueName kChannelEtmLocations[] = {{0, "No ETM"},
                                              {1, "In the PTC carrying this PSIP"},
                                              {2, "In the PTC specified by th channel TSID"},
                                              Otherwise("Unknown")};
// Kept apart from the channel table because value 2 means something else here: the transport
// stream that carries the event, not the one given by the channel's TSID.
constexpr ValueName kEventEtmLocations[] = {{0, "No ETM"},
                                            {1, "In the PTC carrying this PSIP"},
                                            {2, "In the PTC carrying this event"},
                                            Otherwise("Unknown")};

// Codes that have an opposite find it 0x10 higher: 0x01 includes numeric postal codes and 0x11
// excludes them. Gaps such as 0x03 fall to the last entry.
constexpr ValueName kDccSelectionTypes[] = {
    {0x00, "Unconditional"},
    {0x01, "Numeric Postal Code Inclusion"},
    {0x02, "Alphanumeric Postal Code Inclusion"},
    {0x05, "Demographic Category: One or more"},
    {0x06, "Demographic Cagtegory: All"},
    {0x07, "Genre Category: One or more"},
    {0x08, "Genre Category: All"},
    {0x09, "Cannot Be Authorized"},
    {0x0C, "Geographic Location Inclusion"},
    {0x0D, "Rating Blocked"},
    {0x0F, "Return To Original Channel"},
    {0x11, "Numeric Postal Code Exclusion"},
    {0x12, "Alphanumeric Postal Code"},
    {0x15, "Demoraphic Category: One or more non-member"},
    {0x16, "Demoraphic Category: All non-member"},
    {0x17, "Genre Category: One or more non-member"},
    {0x18, "Genre Category: All non-member"},
    {0x1C, "Geographic Location Exclusion"},
    {0x20, 0x23, "Viewer-Direct-Select"},
    Otherwise("Unknown"),
};

// The wording for one type of update: the caption, the label of its code and the label of its
// text. DccUpdateRow looks it up by type.
struct DccUpdate {
    uint8_t type;
    std::string_view name;
    std::string_view codeLabel;
    std::string_view textLabel;
};

// Has a name because this type alone carries a second code, the county's, next to that of the
// state.
constexpr uint8_t kNewCounty = 3;
constexpr DccUpdate kDccUpdates[] = {
    {1, "New Genre Category", "Genre Category Code", "Genre Category Name Text"},
    {2, "New State", "DCC State Location Code", "DCC State Location Code Text"},
    {kNewCounty, "New County", "State Code", "DCC County Location Code Text"},
};

TreeRow ProtocolRow(const PsipHeader& table, const TableFormat& format) {
    return HeadingRow("Protocol Version", format.Number(table.protocolVersion));
}

// Ten bits reach 0x3FF at most, so three hexadecimal digits are enough for major and minor channel
// numbers. The value is not masked here.
TreeRow TenBitRow(std::string_view label, uint16_t value, const TableFormat& format) {
    return ValueRow(label, format.Numbers().Number(value, 3));
}

// Where there are several, each is marked with its section number.
TreeRows SectionStringRows(const SectionLoops& texts, std::string_view label,
                           std::string_view sectionFormat) {
    TreeRows rows;
    for (size_t section = 0; section < texts.size(); ++section) {
        // The rows belong to a temporary list that lives until the loop ends, so they can be
        // changed in place and moved out.
        for (TreeRow& row : MultipleStringRows(texts[section], label)) {
            // The mark is the position in the list. A lone section gets none, as there is nothing
            // to tell apart.
            if (texts.size() > 1)
                row.label.emplace_back(fmt::sprintf(sectionFormat, section), RowStyle::Note);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

TreeRow FormatMgtTableTypeCaption(uint16_t tableType) {
    for (const auto& [type, tableId] : kAnnouncedTables) {
        if (tableType < type.first || tableType > type.last) continue;
        // The low byte is the number within a range: type 0x0105 becomes "EIT - 005" and 0x0203
        // "Event ETT - 003". Types that stand alone have no placeholder in their names.
        return GroupRow(fmt::sprintf(type.name, tableType & 0xFF), {}, TableIcon(tableId));
    }
    // An unlisted type gets an empty caption and icon, yet still a row, so the caller can attach
    // the type, PID and other fields to it.
    return GroupRow("", {}, "");
}

// The name is looked up by source ID but the number shown beside it is the program number, so the
// source ID is added at the end of the label.
TreeRow FormatChannelCaption(const VctRecord::Channel& channel, const TableFormat& format) {
    TreeRow row = FormatServiceCaption(GetChannelLabel(format.Context(), channel.sourceId),
                                       format.Number(channel.programNumber));
    row.label.emplace_back("(Source ID : " + format.Number(channel.sourceId) + ")", RowStyle::Value);
    return row;
}

TreeRows ChannelRows(const VctRecord::Channel& channel, const TableFormat& format) {
    TreeRows rows = {
        ModulationModeRow(format.Numbers(), channel.modulationMode),
        CarrierFrequencyRow(channel.carrierFrequency),
        format.NumberRow("TS ID", channel.channelTsid),
        ValueRow("ETM Location", NameOf(kChannelEtmLocations, channel.etmLocation)),
        DecimalRow("Access Controlled", channel.accessControlled),
        DecimalRow("Hidden", channel.hidden),
    };
    // Only the cable table has these two fields. The test goes by the table_id of the format, as
    // terrestrial and cable channels share one record type.
    if (format.Id() == TableId::Cvct) {
        rows.push_back(ValueRow("Path Select", channel.pathSelect != 0 ? "Path 2" : "Path 1"));
        rows.push_back(DecimalRow("Out Of Band", channel.outOfBand));
    }
    rows.push_back(DecimalRow("Hide Guide", channel.hideGuide));
    rows.push_back(ServiceTypeRow(format.Numbers(), channel.serviceType));
    rows.push_back(format.Loop(channel.descriptors));
    return rows;
}

TreeRow DimensionRow(const RrtRecord::Dimension& dimension, const TableFormat& format) {
    TreeRows rows = MultipleStringRows(dimension.name, "Dimension Name");
    rows.push_back(format.NumberRow("Graduated Scale", dimension.graduatedScale));
    for (const RrtRecord::Value& value : dimension.values) {
        // Each value has a short and a long text, and either may yield several rows, so they are
        // gathered under one group per value.
        TreeRows texts = MultipleStringRows(value.abbreviation, "Abbrev Rating Value");
        Append(texts, MultipleStringRows(value.text, "Rating Value"));
        rows.push_back(GroupRow("Value Info", std::move(texts)));
    }
    return GroupRow("Dimension Info", std::move(rows));
}

// 0 when no channel has that source.
uint16_t FindProgramBySourceId(const TableEsIndex& index, uint16_t sourceId) {
    const VctRecord* vct = index.GetVctData();
    // Without a VCT no source can be resolved, and the ETT is then shown by its bare source ID.
    if (!vct) return 0;
    // The first channel with the source ID wins if several have it. A match whose program number
    // is 0 looks the same to the caller as no match.
    const auto channel = std::ranges::find(vct->channels, sourceId, &VctRecord::Channel::sourceId);
    return channel == vct->channels.end() ? 0 : channel->programNumber;
}

TreeRow EttSourceRow(uint16_t sourceId, const TableFormat& format) {
    const PanelContext& context = format.Context();
    TreeRow row = HeadingRow("Source ID", format.Number(sourceId));
    // Two lookups in a row, source to program and program to service. A result of 0 skips the
    // block and leaves the plain heading with its default icon.
    if (const uint16_t program = FindProgramBySourceId(context.index, sourceId)) {
        const ServiceLabel service = GetServiceLabel(context, program, TreeIcon::Group);
        row.label.emplace_back(" (" + service.name + ")", RowStyle::Value);
        row.icon = service.icon;
    }
    return row;
}

// Shows one channel change request: the channels it leads from and to, its time span, then a row
// per selection term with that term's own descriptors. The descriptors of the test itself come
// after the terms.
TreeRow DccTestRow(const DcctRecord::Test& test, const TableFormat& format) {
    TreeRows rows = {
        TenBitRow("DCC From Major Channel Number", test.fromMajor, format),
        TenBitRow("DCC From Minor Channel Number", test.fromMinor, format),
        TenBitRow("DCC To Major Channel Number", test.toMajor, format),
        TenBitRow("DCC To Minor Channel Number", test.toMinor, format),
        ValueRow("DCC Start Time", FormatGpsTime(test.startTime)),
        ValueRow("DCC End Time", FormatGpsTime(test.endTime)),
    };
    for (const DcctRecord::Term& term : test.terms) {
        rows.push_back(EntryRow(
            "DCC Selection Type", NameOf(kDccSelectionTypes, term.selectionType),
            {format.NumberRow("DCC Selection ID", term.selectionId), format.Loop(term.descriptors)}));
    }
    rows.push_back(format.Loop(test.descriptors));
    return EntryRow("DCC Context", test.context != 0 ? "Channel Redirect" : "Temporary Retune",
                    std::move(rows));
}

// Of an update of an unknown type only the descriptors can be shown.
TreeRow DccUpdateRow(const DccsctRecord::Update& update, const TableFormat& format) {
    const auto* known = std::ranges::find(kDccUpdates, update.updateType, &DccUpdate::type);
    // The search yields the end of the array for a type without an entry, so this return must
    // precede every use of known.
    if (known == std::end(kDccUpdates)) return format.Loop(update.descriptors);

    TreeRows rows = {format.NumberRow(known->codeLabel, update.code)};
    // A county update thus has both codes: "State Code" from code, then the county from
    // countyCode.
    if (update.updateType == kNewCounty)
        rows.push_back(TenBitRow("DCC County Location Code", update.countyCode, format));
    Append(rows, MultipleStringRows(update.name, known->textLabel));
    rows.push_back(format.Loop(update.descriptors));
    return EntryRow("Update Type", known->name, std::move(rows));
}

}  // namespace

TreeRows FormatMgt(const MgtRecord& mgt, const TableFormat& format) {
    TreeRows rows = {ProtocolRow(mgt, format)};
    for (const MgtRecord::Table& table : mgt.tables) {
        rows.push_back(FormatMgtTableTypeCaption(table.tableType));
        // Set after the caption is in the list, as the caption helper knows only the type.
        // Assigning replaces the whole list of children.
        rows.back().children = {
            format.NumberRow("Type", table.tableType),
            format.NumberRow("PID", table.pid),
            format.NumberRow("Version", table.version),
            ValueRow("Length", fmt::sprintf("%u bytes", table.numberBytes)),
            format.Loop(table.descriptors),
        };
    }
    Append(rows, format.Loops(mgt.descriptors, kSpacedSectionMark));
    return rows;
}

TreeRows FormatVct(const VctRecord& vct, const TableFormat& format) {
    TreeRows rows = {ProtocolRow(vct, format)};
    for (const VctRecord::Channel& channel : vct.channels) {
        rows.push_back(FormatChannelCaption(channel, format));
        // The caption is built first and the fields are then hung on the row just added, so
        // nothing may be pushed between the two steps.
        rows.back().children = ChannelRows(channel, format);
    }
    Append(rows, format.Loops(vct.descriptors, kSectionMark));
    return rows;
}

TreeRows FormatRrt(const RrtRecord& rrt, const TableFormat& format) {
    TreeRows rows = {ProtocolRow(rrt, format)};
    // The region name can come from several sections, so its rows are marked like the descriptor
    // loops.
    Append(rows, SectionStringRows(rrt.regionNames, "Rating Region Name", kSpacedSectionMark));
    for (const RrtRecord::Dimension& dimension : rrt.dimensions) {
        rows.push_back(DimensionRow(dimension, format));
    }
    Append(rows, format.Loops(rrt.descriptors, kSpacedSectionMark));
    return rows;
}

TreeRows FormatAtscEit(const AtscEitRecord& eit, const TableFormat& format) {
    TreeRows rows = {ProtocolRow(eit, format)};
    for (const AtscEitRecord::Event& event : eit.events) {
        TreeRows fields = {
            ValueRow("Start Time", FormatGpsTime(event.startTime), TreeIcon::Clock),
            ValueRow("ETM Location", NameOf(kEventEtmLocations, event.etmLocation)),
            ValueRow("Duration", fmt::sprintf("%u sec", event.lengthInSeconds)),
        };
        // A title may hold several strings, which is why it is appended as a list between the
        // fixed fields and the descriptors.
        Append(fields, MultipleStringRows(event.title, "Title"));
        fields.push_back(format.Loop(event.descriptors));
        rows.push_back(
            EntryRow("Event ID", format.Number(event.eventId), std::move(fields), TreeIcon::Event));
    }
    return rows;
}

// An ETM_id is a source_id, then for an event its 14-bit event_id and the bits '10'.
TreeRows FormatEtt(const EttRecord& ett, const TableFormat& format) {
    // The upper 16 bits are the source ID in both forms of the identifier.
    TreeRows rows = {ProtocolRow(ett, format), EttSourceRow(static_cast<uint16_t>(ett.etmId >> 16), format)};
    // For a channel's text the low two bits are 0 and no event row is added. For 0x00030012 they
    // are 2: the source ID is 3 and the event ID is 4.
    if ((ett.etmId & 0x3) != 0) {
        // The shift binds tighter than the mask, so the two marker bits are dropped first and the
        // mask then cuts off the source ID.
        const auto eventId = static_cast<uint16_t>(ett.etmId >> 2 & 0x3FFF);
        rows.push_back(HeadingRow("Event ID", format.Number(eventId), TreeIcon::Event));
    }
    Append(rows, SectionStringRows(ett.messages, "Extended Text Message", kSectionMark));
    return rows;
}

// The offset is limited to the system time before it is subtracted, because the difference of
// unsigned values would otherwise wrap to a huge time. A time of 1000 with an offset of 18 gives
// 982; a time of 5 with the same offset gives 0.
TreeRows FormatStt(const SttRecord& stt, const TableFormat& format) {
    TreeRows daylightSavings = {
        ValueRow("Status", stt.dsStatus != 0 ? "In daylight savings time" : "Not in daylight saving time"),
        DecimalRow("Day Of Month", stt.dsDayOfMonth),
        DecimalRow("Hour", stt.dsHour),
    };
    return {
        ProtocolRow(stt, format),
        // A/65, 6.1: UTC is the GPS time less the leap seconds since the GPS epoch.
        HeadingRow("UTC Time",
                   FormatGpsTime(stt.systemTime - std::min<uint32_t>(stt.systemTime, stt.gpsUtcOffset)),
                   TreeIcon::Clock),
        HeadingRow("GPS UTC offset", format.Number(stt.gpsUtcOffset)),
        GroupRow("Daylight Savings", std::move(daylightSavings)),
        format.Loop(stt.descriptors),
    };
}

TreeRows FormatDcct(const DcctRecord& dcct, const TableFormat& format) {
    TreeRows rows = {ProtocolRow(dcct, format)};
    for (const DcctRecord::Test& test : dcct.tests) {
        // One row per test; the loops added after them belong to the table as a whole.
        rows.push_back(DccTestRow(test, format));
    }
    Append(rows, format.Loops(dcct.descriptors, kSpacedSectionMark));
    return rows;
}

TreeRows FormatDccsct(const DccsctRecord& dccsct, const TableFormat& format) {
    // This table writes its version with lower-case hexadecimal digits, so it does not use
    // ProtocolRow: version 10 is 0x0a, or plain 10 in decimal style.
    const char* lowerCase = format.Numbers().IsDecimal() ? "%u" : "0x%02x";
    TreeRows rows = {HeadingRow("Protocol Version", fmt::sprintf(lowerCase, dccsct.protocolVersion))};
    for (const DccsctRecord::Update& update : dccsct.updates) {
        rows.push_back(DccUpdateRow(update, format));
    }
    Append(rows, format.Loops(dccsct.descriptors, kSpacedSectionMark));
    return rows;
}

}  // namespace strevan
