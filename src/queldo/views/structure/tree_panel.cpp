#include "queldo/views/structure/tree_panel.h"

#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/table_badge.h"

namespace strevan {

TreePanel::TreePanel(const PanelContext& context, const QString& treeName)
    : context_(context), tree_(new TreeView(treeName)), refresh_(this, [this] { ShowRoot(); }) {
    tree_->SetIconSource(LoadTreeIcon);
    SetContent(tree_);
}

void TreePanel::OnReset() {
    refresh_.Cancel();
    tree_->Clear();
    Show(EmptyRoot());
}

void TreePanel::Show(TreeRow root) {
    TreeRows rows;
    rows.push_back(std::move(root));
    tree_->SetRows(std::move(rows));
}

TreeRow RootRow(std::string title, std::string count, TreeRows children) {
    TreeRow root =
        MakeRow(TreeIcon::Root, {{std::move(title), RowStyle::Id}, {std::move(count), RowStyle::Heading}});
    root.children = std::move(children);
    root.expanded = true;
    return root;
}

}  // namespace strevan
