#include "queldo/views/structure/pid_tree_view.h"

#include "common/transport_stream.h"
#include "queldo/decoders/ts_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/service_labels.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

struct PidContent {
    std::string text;
    std::string_view icon;
};

PidContent ContentOf(const PanelContext& context, const BitratePidEntry& entry) {
    const uint8_t id = entry.property.id;
    switch (entry.property.kind) {
        case PidKind::Table: return {context.names.GetTableShortName(id), TreeIcon::Tables};
        case PidKind::ConditionalAccess: return {context.names.GetTableShortName(id), TreeIcon::Data};
        case PidKind::Stream:
            return {context.names.GetStreamTypeName(id), StreamTypeIcon(ModeOf(context.config), id)};
        case PidKind::AtscBase:
        case PidKind::DvbSi:
        case PidKind::Null:
        case PidKind::Unknown: break;
    }
    PidContent content{context.index.GetPidDescription(entry.pid), TreeIcon::Group};
    if (content.text == "Unknown" && entry.property.carriesPcr) content = {"PCR", TreeIcon::Clock};
    if (entry.property.kind == PidKind::AtscBase || entry.property.kind == PidKind::DvbSi)
        content.icon = TreeIcon::Tables;
    return content;
}

TreeRow FormatPidRow(const PanelContext& context, const BitratePidEntry& entry) {
    PidContent content = ContentOf(context, entry);
    if (entry.pid == kNullPid) content.icon = TreeIcon::Void;
    if (entry.pid == kPsipBasePid && ModeOf(context.config) == AnalyzeMode::Atsc)
        content.icon = TreeIcon::Tables;

    TreeRow row = MakeRow(content.icon,
                          {{context.Numbers().Format("PID:0x%04X ", entry.pid), RowStyle::Id},
                           {std::move(content.text), RowStyle::Heading},
                           RateSegment(entry.bitrate, entry.share)},
                          std::to_string(entry.pid));
    MarkScrambled(row, entry.scrambled);
    return row;
}

TreeRow PidRoot(TreeRows pids) {
    const std::string count = fmt::sprintf("(%d)", pids.size());
    return RootRow("PID Information ", count, std::move(pids));
}

}  // namespace

TreeRow CPIDTreeView::EmptyRoot() const {
    return PidRoot({});
}

TreeRow CPIDTreeView::Root() const {
    const TS_BITRATE_Total_u& rates = *Context().api.get_BTR_Info();
    TreeRows pids;
    pids.reserve(rates.pids.size());
    for (const BitratePidEntry& entry : rates.pids) {
        pids.push_back(FormatPidRow(Context(), entry));
    }
    return PidRoot(std::move(pids));
}

}  // namespace strevan
