/*
 * Shows one root row with a row for each PID in the rates of the index, and on a refresh rewrites
 * only the rows that differ. ShowRoot takes the rows back from the last root, compares each with
 * the source and rate noted at the same position, and then remakes the row, writes just its rate,
 * or leaves it alone. The rows, sources and rates must therefore keep the same length and order.
 * Shape stands in for whatever outside the entry itself affects the text.
 */
#include "queldo/views/structure/pid_tree_view.h"

#include "common/transport_stream.h"
#include "queldo/decoders/ts_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/service_labels.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

constexpr uint32_t kKilo = 1000;

struct PidContent {
    std::string text;
    std::string_view icon;
};

// Tables, conditional access and streams are named by their id; the other kinds take the
// description that the index has for the PID.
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
    // A PID with no better description is named for the clock it carries. The icon of a base or
    // DVB table PID is set afterwards, so it wins over the clock.
    if (content.text == "Unknown" && entry.property.carriesPcr) content = {"PCR", TreeIcon::Clock};
    if (entry.property.kind == PidKind::AtscBase || entry.property.kind == PidKind::DvbSi)
        content.icon = TreeIcon::Tables;
    return content;
}

// The row but its rate.
TreeRow FormatPidLabel(const PanelContext& context, const BitratePidEntry& entry) {
    PidContent content = ContentOf(context, entry);
    if (entry.pid == kNullPid) content.icon = TreeIcon::Void;
    if (entry.pid == kPsipBasePid && ModeOf(context.config) == AnalyzeMode::Atsc)
        content.icon = TreeIcon::Tables;

    // The key is the PID in decimal whatever the number style, so switching styles changes the
    // text but not the key.
    TreeRow row = MakeRow(content.icon,
                          {{context.Numbers().Format("PID:0x%04X ", entry.pid), RowStyle::Id},
                           {std::move(content.text), RowStyle::Heading}},
                          std::to_string(entry.pid));
    MarkScrambled(row, entry.scrambled);
    return row;
}

TreeRow PidRoot(TreeRows pids) {
    // Counted before the rows are moved away in the next statement.
    const std::string count = fmt::sprintf("(%d)", pids.size());
    return RootRow("PID Information ", count, std::move(pids));
}

}  // namespace

TreeRow CPIDTreeView::EmptyRoot() const {
    return PidRoot({});
}

// The property is compared field by field. A field that shapes the row but is not compared here
// would leave an old row standing.
bool CPIDTreeView::RowSource::operator==(const RowSource& other) const {
    const _PID_Property_t_& was = other.property;
    return pid == other.pid && property.kind == was.kind && property.id == was.id &&
           property.mgtTableType == was.mgtTableType && property.carriesPcr == was.carriesPcr &&
           scrambled == other.scrambled && shape == other.shape;
}

uint64_t CPIDTreeView::Shape() {
    const uint64_t indexRevision = Context().index.Revision();
    const AnalyzeMode mode = ModeOf(Context().config);
    const bool decimal = Context().Numbers().IsDecimal();
    // Number 0 means that nothing has been noted yet, so the first call always yields 1. Switching
    // to decimal and back gives 2 and then 3, never an old number, so rows made before are remade
    // each time.
    if (shape_.number == 0 || shape_.indexRevision != indexRevision || shape_.mode != mode ||
        shape_.decimal != decimal) {
        shape_ = {
            .indexRevision = indexRevision, .mode = mode, .decimal = decimal, .number = shape_.number + 1};
    }
    return shape_.number;
}

void CPIDTreeView::ShowRoot() {
    const TS_BITRATE_Total_u& rates = Context().index.Rates();
    const uint64_t shape = Shape();
    TreeRows pids = rows_.empty() ? TreeRows() : std::move(rows_.front().children);
    // The rows from here on are new, and empty.
    const size_t made = pids.size();
    pids.resize(rates.pids.size());
    sources_.resize(rates.pids.size());
    rates_.resize(rates.pids.size());
    for (size_t i = 0; i < pids.size(); ++i) {
        const BitratePidEntry& entry = rates.pids[i];
        TreeRow& row = pids[i];
        const RowSource source{entry.pid, entry.property, entry.scrambled, shape};
        // What the text of the rate is made of.
        const Rate rate{entry.bitrate / kKilo, entry.share};
        // Rows are matched by position, not by PID, so an entry inserted at the front makes the
        // ones behind it differ and be remade.
        const bool remade = i >= made || source != sources_[i];
        if (remade) {
            sources_[i] = source;
            row = FormatPidLabel(Context(), entry);
            row.label.reserve(row.label.size() + 1);
            // An empty place for the rate. It must be the last segment, because the rate is
            // written into the back of the label below.
            row.label.emplace_back("", RowStyle::Rate);
        }
        // Many rows keep the text of their rate from one refresh to the next, and with it their stamp.
        if (!remade && rate == rates_[i]) continue;
        rates_[i] = rate;
        // Written over the old text, it mostly keeps its storage.
        WriteRate(row.label.back().text, entry.bitrate, entry.share);
        // Remade rows get here too, so a row with any change carries a stamp higher than those
        // given before.
        row.stamp = ++stamp_;
    }
    rows_.clear();
    // The root is made anew so that its count follows the number of PIDs.
    rows_.push_back(PidRoot(std::move(pids)));
    Tree().UpdateRows(rows_);
}

}  // namespace strevan
