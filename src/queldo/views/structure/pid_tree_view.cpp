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

// The row without its rate.
TreeRow FormatPidLabel(const PanelContext& context, const BitratePidEntry& entry) {
    PidContent content = ContentOf(context, entry);
    if (entry.pid == kNullPid) content.icon = TreeIcon::Void;
    if (entry.pid == kPsipBasePid && ModeOf(context.config) == AnalyzeMode::Atsc)
        content.icon = TreeIcon::Tables;

    TreeRow row = MakeRow(content.icon,
                          {{context.Numbers().Format("PID:0x%04X ", entry.pid), RowStyle::Id},
                           {std::move(content.text), RowStyle::Heading}},
                          std::to_string(entry.pid));
    MarkScrambled(row, entry.scrambled);
    return row;
}

// Makes `row` the label with the rate after it. Written in place, the texts mostly keep their storage,
// and a label that is not `fresh` is where it was.
void FormatPidRow(const TreeRow& label, bool fresh, const BitratePidEntry& entry, TreeRow& row) {
    if (fresh || row.key != label.key || row.label.size() != label.label.size() + 1) {
        row.key = label.key;
        row.icon = label.icon;
        row.stateIcon = label.stateIcon;
        row.label.reserve(label.label.size() + 1);
        row.label.assign(label.label.begin(), label.label.end());
        row.label.emplace_back("", RowStyle::Rate);
    }
    WriteRate(row.label.back().text, entry.bitrate, entry.share);
}

TreeRow PidRoot(TreeRows pids) {
    const std::string count = fmt::sprintf("(%d)", pids.size());
    return RootRow("PID Information ", count, std::move(pids));
}

}  // namespace

TreeRow CPIDTreeView::EmptyRoot() const {
    return PidRoot({});
}

void CPIDTreeView::ShowRoot() {
    const TS_BITRATE_Total_u& rates = Context().index.Rates();
    const uint64_t indexRevision = Context().index.Revision();
    const AnalyzeMode mode = ModeOf(Context().config);
    const bool decimal = Context().Numbers().IsDecimal();
    if (labels_.indexRevision != indexRevision || labels_.mode != mode || labels_.decimal != decimal) {
        labels_ = {.indexRevision = indexRevision, .mode = mode, .decimal = decimal, .byPid = {}};
    }
    TreeRows pids = rows_.empty() ? TreeRows() : std::move(rows_.front().children);
    pids.resize(rates.pids.size());
    for (size_t i = 0; i < pids.size(); ++i) {
        Label& label = LabelOf(rates.pids[i]);
        FormatPidRow(label.row, std::exchange(label.fresh, false), rates.pids[i], pids[i]);
    }
    rows_.clear();
    rows_.push_back(PidRoot(std::move(pids)));
    Tree().UpdateRows(rows_);
}

CPIDTreeView::Label& CPIDTreeView::LabelOf(const BitratePidEntry& entry) {
    Label& label = labels_.byPid[entry.pid];
    const _PID_Property_t_& was = label.property;
    const _PID_Property_t_& is = entry.property;
    if (label.row.key.empty() || was.kind != is.kind || was.id != is.id ||
        was.mgtTableType != is.mgtTableType || was.carriesPcr != is.carriesPcr ||
        label.scrambled != entry.scrambled) {
        label = {.property = is, .scrambled = entry.scrambled, .row = FormatPidLabel(Context(), entry)};
    }
    return label;
}

}  // namespace strevan
