// A panel that is one tree, made anew from the index whenever it is refreshed and can be seen.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/tools/tree_view.h"
#include "queldo/tools/when_shown.h"

namespace strevan {

class TreePanel : public Panel {
public:
    void OnReset() override;

protected:
    TreePanel(const PanelContext& context, const QString& treeName);

    const PanelContext& Context() const { return context_; }
    TreeView& Tree() const { return *tree_; }
    void Refresh() { refresh_.Request(); }

    // The one top row: after a reset, and as the index is now.
    virtual TreeRow EmptyRoot() const = 0;
    virtual TreeRow Root() const { return EmptyRoot(); }
    // A panel that keeps its rows from one refresh to the next, and changes them in place, shows them
    // here in place of a Root.
    virtual void ShowRoot() { Show(Root()); }

private:
    void Show(TreeRow root);

    PanelContext context_;
    TreeView* tree_;
    WhenShown refresh_;
};

// "PID Information (40)"
TreeRow RootRow(std::string title, std::string count, TreeRows children);

}  // namespace strevan
