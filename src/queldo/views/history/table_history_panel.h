// The table history: a table, one of its versions' sections, that section's fields, and a field's bits.
#pragma once

#include <optional>

#include "queldo/dissectors/section_syntax_decoder.h"
#include "queldo/shell/panel.h"
#include "queldo/tools/when_shown.h"

namespace strevan {

class BinaryDumpView;
class HexDumpView;
class TreeView;

class TableHistoryPanel : public Panel {
public:
    explicit TableHistoryPanel(const PanelContext& context);

    void OnReset() override;
    void OnTablesUpdate(bool rebuild) override;

private:
    void OnTableListUpdate();
    void OnSectionHistorySelect();
    void OnSectionTreeSelChanged();
    void OnSectionSyntaxClear();
    void OnSyntaxTreeSelChanged();

    PanelContext context_;
    TreeView* tableList_;
    TreeView* history_;
    TreeView* syntax_;
    HexDumpView* hexDump_;
    BinaryDumpView* binaryDump_;
    WhenShown update_{this, [this] { OnTableListUpdate(); }};
    // The tree and both dumps show this one copy.
    Dissection section_;
};

}  // namespace strevan
