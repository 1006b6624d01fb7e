// The rows of the PAT, PMT, CAT, TSDT and AIT.
#include "queldo/decoders/ts_names.h"
#include "queldo/views/structure/service_labels.h"
#include "queldo/views/structure/tables/table_format.h"

namespace strevan {

// Builds the tree rows of the program-specific tables and the AIT from their decoded records. Each
// function walks the entries of its record, makes a row for each and hangs the fields below it,
// leaving descriptor loops to the TableFormat. The PAT and PMT also draw on the panel context, for
// service labels, stream type names and the analysis mode that affects their icons.
TreeRows FormatPat(const PatRecord& pat, const TableFormat& format) {
    const AnalyzeMode mode = ModeOf(format.Context().config);
    const bool namesServices = mode == AnalyzeMode::Dvb || mode == AnalyzeMode::Atsc;
    const std::string_view otherIcon = namesServices ? TreeIcon::Group : TreeIcon::Dot;
    TreeRows rows;
    for (const PatRecord::Entry& entry : pat.entries) {
        // Program number 0 is no service: its PID is that of the NIT, so it gets no service label.
        if (entry.programNumber == 0) {
            rows.push_back(
                GroupRow("Network Info", {format.NumberRow("NIT PID", entry.pid)}, TreeIcon::Data));
        } else {
            const ServiceLabel service = GetServiceLabel(format.Context(), entry.programNumber, otherIcon);
            rows.push_back(FormatServiceCaption(service, format.Number(entry.programNumber)));
            rows.back().children = {format.NumberRow("PMT PID", entry.pid)};
        }
    }
    return rows;
}

TreeRows FormatPmt(const PmtRecord& pmt, const TableFormat& format) {
    const PanelContext& context = format.Context();
    TreeRows rows = {HeadingRow("PCR PID", format.Number(pmt.pcrPid), TreeIcon::Clock)};
    for (const PmtRecord::Stream& stream : pmt.streams) {
        TreeRows fields = {
            format.NumberRow("Stream Type", stream.streamType),
            format.NumberRow("PID", stream.pid),
            format.Loop(stream.descriptors),
        };
        rows.push_back(GroupRow(context.names.GetStreamTypeName(stream.streamType), std::move(fields),
                                StreamTypeIcon(ModeOf(context.config), stream.streamType)));
        // Two streams of the same type, such as two audio tracks, have the same label, so the row
        // is keyed by its PID.
        rows.back().key = std::to_string(stream.pid);
    }
    // The program's own descriptors come after the streams.
    Append(rows, format.Loops(pmt.programInfo, kSectionMark));
    return rows;
}

// Serves two tables, as both consist of nothing but descriptor loops. There is one row per loop,
// without a section mark.
TreeRows FormatCatTsdt(const CatRecord& cat, const TableFormat& format) {
    TreeRows rows;
    for (const DescriptorLoop loop : cat.descriptors) {
        rows.push_back(format.Loop(loop));
    }
    return rows;
}

TreeRows FormatAit(const AitRecord& ait, const TableFormat& format) {
    TreeRows rows;
    for (const AitRecord::Application& application : ait.applications) {
        TreeRows fields = {
            format.NumberRow("Organisation ID", application.organisationId),
            format.NumberRow("Application ID", application.applicationId),
            format.NumberRow("Application Control Code", application.controlCode),
            format.Loop(application.descriptors, DescriptorSet::Ait),
        };
        rows.push_back(GroupRow("Application Info", std::move(fields)));
    }
    // The common loop is read with a different descriptor set from the loops of the applications,
    // so the two arguments must not be swapped.
    Append(rows, format.Loops(ait.commonDescriptors, kSpacedSectionMark, DescriptorSet::AitCommon));
    return rows;
}

}  // namespace strevan
