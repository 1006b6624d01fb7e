#include "queldo/views/structure/service_tree_view.h"

#include <optional>
#include <tuple>

#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

TreeRow ServiceRoot(NumberStyle numbers, uint16_t transportStreamId, TreeRows programs) {
    const std::string count = fmt::sprintf("(%d Services)", programs.size());
    return RootRow(numbers.Format("TS ID: 0x%04X", transportStreamId), count, std::move(programs));
}

}  // namespace

TreeRow CServiceTreeView::EmptyRoot() const {
    return ServiceRoot(Context().Numbers(), 0, {});
}

void CServiceTreeView::ShowRoot() {
    const PatRecord* pat = Context().index.GetPatData();
    TreeRows programs = rows_.empty() ? TreeRows() : std::move(rows_.front().children);
    rows_.clear();
    if (!pat) {
        sources_.clear();
        rows_.push_back(EmptyRoot());
        return Tree().UpdateRows(rows_);
    }

    const TS_BITRATE_Total_u& rates = Context().index.Rates();
    const uint64_t contentRevision = contentRevision_.Of(Context());
    struct Placed {
        std::string sortKey;
        size_t position;  // in the PAT, after those with the same key
        const KeptProgram* kept;
        RowSource source;
        std::optional<std::string> rate;
    };
    std::vector<Placed> placed;
    placed.reserve(pat->entries.size());
    for (const PatRecord::Entry& entry : pat->entries) {
        if (entry.programNumber == 0) continue;
        const KeptProgram& kept = Kept(entry.programNumber, entry.pid, contentRevision);
        TreeRow rated;
        AppendProgramRate(rated, rates, entry.programNumber);
        std::optional<std::string> rate;
        if (!rated.label.empty()) rate = std::move(rated.label.front().text);
        // As SortByLabel orders the whole rows: the rate follows the label without a blank.
        placed.push_back({kept.sortKey + LowerCase(rate.value_or("")),
                          placed.size(),
                          &kept,
                          {entry.programNumber, entry.pid, contentRevision},
                          std::move(rate)});
    }
    std::ranges::sort(placed, {}, [](const Placed& one) { return std::tie(one.sortKey, one.position); });

    programs.resize(placed.size());
    sources_.resize(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& program = placed[i];
        TreeRow& row = programs[i];
        const size_t labelSize = program.kept->row.label.size() + (program.rate ? 1 : 0);
        if (program.source != sources_[i] || row.label.size() != labelSize) {
            sources_[i] = program.source;
            row = program.kept->row;
            if (program.rate) row.label.emplace_back(*program.rate, RowStyle::Rate);
        } else if (!program.rate || row.label.back().text == *program.rate) {
            continue;
        } else {
            row.label.back().text = *program.rate;
        }
        row.stamp = ++stamp_;
    }
    rows_.push_back(ServiceRoot(Context().Numbers(), pat->extension, std::move(programs)));
    Tree().UpdateRows(rows_);
}

CServiceTreeView::KeptProgram& CServiceTreeView::Kept(uint16_t programNumber, uint16_t pmtPid,
                                                      uint64_t contentRevision) {
    // A PAT may name a program twice.
    KeptProgram& kept = programs_[uint32_t(programNumber) << 16 | pmtPid];
    if (kept.row.key.empty() || kept.contentRevision != contentRevision) {
        kept = {.contentRevision = contentRevision,
                .row = ProgramRowWithoutRate(Context(), programNumber, pmtPid, ProgramPage::ServiceTree,
                                             contentRevision),
                .sortKey = {}};
        kept.sortKey = SortKey(kept.row);
    }
    return kept;
}

}  // namespace strevan
