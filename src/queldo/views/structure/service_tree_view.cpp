#include "queldo/views/structure/service_tree_view.h"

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

TreeRow CServiceTreeView::Root() const {
    const PatRecord* pat = Context().index.GetPatData();
    if (!pat) return EmptyRoot();

    const TS_BITRATE_Total_u& rates = Context().index.Rates();
    const uint64_t contentRevision = contentRevision_.Of(Context());
    TreeRows programs;
    programs.reserve(pat->entries.size());
    for (const PatRecord::Entry& entry : pat->entries) {
        if (entry.programNumber == 0) continue;
        programs.push_back(WithoutRate(entry.programNumber, entry.pid, contentRevision));
        AppendProgramRate(programs.back(), rates, entry.programNumber);
    }
    SortByLabel(programs);
    return ServiceRoot(Context().Numbers(), pat->extension, std::move(programs));
}

const TreeRow& CServiceTreeView::WithoutRate(uint16_t programNumber, uint16_t pmtPid,
                                             uint64_t contentRevision) const {
    KeptProgram& kept = programs_[programNumber];
    if (kept.row.key.empty() || kept.contentRevision != contentRevision || kept.pmtPid != pmtPid) {
        kept = {.contentRevision = contentRevision,
                .pmtPid = pmtPid,
                .row = ProgramRowWithoutRate(Context(), programNumber, pmtPid, ProgramPage::ServiceTree,
                                             contentRevision)};
    }
    return kept.row;
}

}  // namespace strevan
