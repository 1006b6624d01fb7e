#include "queldo/views/monitoring/check_tree.h"

namespace strevan {
namespace {

constexpr int kDetailColumn = 3;

std::vector<TreeColumn> Columns(CheckDetail detail) {
    const bool isTree = detail == CheckDetail::Tree;
    return {{"Parameter", isTree ? 350 : 250},
            {"# Error", 50, Qt::AlignRight},
            {"Last Error Time/Pos", 170},
            {"Event Detail", isTree ? 600 : 400}};
}

}  // namespace

CheckTree::CheckTree(const PanelContext& context, CheckDetail detail)
    : TreeView(detail == CheckDetail::Tree ? "checkTree" : "checkSummary", Columns(detail)),
      context_(context),
      detail_(detail) {
    // The rows of a program with a long name are not cut, nor the longest texts of the errors.
    SetFittedColumn(0);
    SetFittedColumn(kDetailColumn);
}

void CheckTree::Reset() {
    // A selected row under a check goes with the reset, but the user's choice of open groups stays.
    const bool selected = SelectedRow() != nullptr;
    SetRows(UncheckedRows(context_, detail_));
    if (selected) return;
    // The summary leaves its last group, "Etc", as it is.
    const int groups = model()->rowCount() - (detail_ == CheckDetail::Summary ? 1 : 0);
    for (int group = 0; group < groups; ++group) {
        expand(model()->index(group, 0));
    }
    scrollToTop();
}

}  // namespace strevan
