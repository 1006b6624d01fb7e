#include "queldo/views/service/service_info_page.h"

#include "queldo/shell/table_es_index.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {

void CServiceView2View0Dlg::BuildTree(ServiceSelection selection) {
    // Clears the tree, so that nothing stays folded as it was for the program before.
    if (std::exchange(selection_, selection) != selection) OnReset();
    Refresh();
}

TreeRow CServiceView2View0Dlg::EmptyRoot() const {
    return ProgramRow(Context(), {}, 0, 0, ProgramPage::ServiceInfo, contentRevision_.Of(Context()));
}

TreeRow CServiceView2View0Dlg::Root() const {
    return ProgramRow(Context(), Context().index.Rates(), selection_.programNumber, selection_.pmtPid,
                      ProgramPage::ServiceInfo, contentRevision_.Of(Context()));
}

}  // namespace strevan
