// The rows of the DVB service information tables (EN 300 468, 5.2 and 7.1).
#include "common/time_text.h"
#include "queldo/views/structure/service_labels.h"
#include "queldo/views/structure/tables/table_format.h"

namespace strevan {

// Builds the tree rows of the DVB service information tables from decoded records. Most functions
// follow one pattern: the table's own fields, then an entry row for each stream, service or event
// with its fields and descriptor loop below. Numbers take the style of the TableFormat, while
// times, running status and scrambling mode go through shared text helpers. All of the functions
// take the same pair of arguments, even those that have no use for the format.
TreeRows FormatNit(const NitRecord& nit, const TableFormat& format) {
    TreeRows rows;
    for (const NitRecord::TransportStream& stream : nit.transportStreams) {
        TreeRows fields = {
            format.NumberRow("Original Network ID", stream.originalNetworkId),
            format.Loop(stream.descriptors),
        };
        rows.push_back(EntryRow("TS ID", format.Number(stream.transportStreamId), std::move(fields)));
    }
    // The network's own descriptors follow the streams and are marked by section, since each
    // section can bring a loop.
    Append(rows, format.Loops(nit.descriptors, kSectionMark));
    return rows;
}

TreeRows FormatSdt(const SdtRecord& sdt, const TableFormat& format) {
    // The network ID belongs to the whole table, so it is shown once, ahead of the services.
    TreeRows rows = {format.NumberRow("Original Network ID", sdt.originalNetworkId)};
    for (const SdtRecord::Service& service : sdt.services) {
        TreeRows fields = {
            DecimalRow("EIT Schedule Flag", service.eitScheduleFlag),
            DecimalRow("EIT Present/Following Flag", service.eitPresentFollowingFlag),
            RunningStatusRow(service.runningStatus),
            FreeCaModeRow(service.freeCaMode),
            format.Loop(service.descriptors),
        };
        rows.push_back(EntryRow("Service ID", format.Number(service.serviceId), std::move(fields)));
    }
    return rows;
}

// The four leading rows describe the table, not an event, so an EIT without events still shows
// them.
TreeRows FormatDvbEit(const DvbEitRecord& eit, const TableFormat& format) {
    TreeRows rows = {
        format.NumberRow("TS ID", eit.transportStreamId),
        format.NumberRow("Original Network ID", eit.originalNetworkId),
        format.NumberRow("Segment Last Section Number", eit.segmentLastSectionNumber),
        format.NumberRow("Last Table ID", eit.lastTableId),
    };
    for (const DvbEitRecord::Event& event : eit.events) {
        TreeRows fields = {
            ValueRow("Start Time", FormatMjdTime(event.startMjd, event.startTime), TreeIcon::Clock),
            ValueRow("Duration", FormatBcdTime(event.duration)),
            RunningStatusRow(event.runningStatus),
            FreeCaModeRow(event.freeCaMode),
            format.Loop(event.descriptors),
        };
        rows.push_back(
            EntryRow("Event ID", format.Number(event.eventId), std::move(fields), TreeIcon::Event));
    }
    return rows;
}

TreeRows FormatTdt(const TdtRecord& tdt, const TableFormat& /*format*/) {
    return {HeadingRow("UTC Time", FormatMjdTime(tdt.mjd, tdt.utcTime), TreeIcon::Clock)};
}

// A TOT begins with the same time as a TDT and its record can be passed as one, so the time row is
// built there and the descriptors are added after it.
TreeRows FormatTot(const TotRecord& tot, const TableFormat& format) {
    TreeRows rows = FormatTdt(tot, format);
    rows.push_back(format.Loop(tot.descriptors));
    return rows;
}

// An entry needs all four IDs to name its event, and the event ID becomes the caption. There are
// no descriptors in this table.
TreeRows FormatRst(const RstRecord& rst, const TableFormat& format) {
    TreeRows rows;
    for (const RstRecord::Entry& entry : rst.entries) {
        TreeRows fields = {
            format.NumberRow("TS ID", entry.transportStreamId),
            format.NumberRow("Original Network ID", entry.originalNetworkId),
            format.NumberRow("Service ID", entry.serviceId),
            RunningStatusRow(entry.runningStatus),
        };
        rows.push_back(EntryRow("Event ID", format.Number(entry.eventId), std::move(fields)));
    }
    return rows;
}

// Reports just the size of the stuffing, not its content.
TreeRows FormatSt(const StRecord& st, const TableFormat& /*format*/) {
    return {HeadingRow("Data Length", fmt::sprintf("%u Bytes", st.dataLength), TreeIcon::Dot)};
}

TreeRows FormatDit(const DitRecord& dit, const TableFormat& /*format*/) {
    return {HeadingRow("Transition Flag", std::to_string(dit.transitionFlag), TreeIcon::Dot)};
}

TreeRows FormatSit(const SitRecord& sit, const TableFormat& format) {
    // Here the table's own descriptors open the list, so the service rows are appended to what
    // Loops returned.
    TreeRows rows = format.Loops(sit.transmissionInfo, kSectionMark);
    for (const SitRecord::Service& service : sit.services) {
        rows.push_back(EntryRow(
            "Service ID", format.Number(service.serviceId),
            {HeadingRow("Running Status", RunningStatusText(service.runningStatus), TreeIcon::Dot)}));
        // The loop is a sibling of the service row, not a child as in the SDT. Two services
        // therefore give four rows, each loop directly after its service.
        rows.push_back(format.Loop(service.descriptors));
    }
    return rows;
}

}  // namespace strevan
