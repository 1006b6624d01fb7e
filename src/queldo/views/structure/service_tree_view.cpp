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

    const TS_BITRATE_Total_u& rates = *Context().api.get_BTR_Info();
    const uint64_t contentRevision = contentRevision_.Of(Context());
    TreeRows programs;
    for (const PatRecord::Entry& entry : pat->entries) {
        if (entry.programNumber == 0) continue;
        programs.push_back(ProgramRow(Context(), rates, entry.programNumber, entry.pid,
                                      ProgramPage::ServiceTree, contentRevision));
    }
    SortByLabel(programs);
    return ServiceRoot(Context().Numbers(), pat->extension, std::move(programs));
}

}  // namespace strevan
