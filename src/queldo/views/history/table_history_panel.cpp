/*
 * Joins four steps of choice: a table fills the history, a section there is decoded into the
 * syntax tree and the hex dump, and a field in that tree sets the highlight and fills the binary
 * dump. Each step is a slot on the selection of the tree before it. The payloads in the syntax
 * tree are indexes into `section_`, so the tree and that copy must change together.
 */
#include "queldo/views/history/table_history_panel.h"

#include <QComboBox>

#include "queldo/tools/control_strip.h"
#include "queldo/tools/ratio_splitter.h"
#include "queldo/tools/tree_view.h"
#include "queldo/views/history/binary_dump_view.h"
#include "queldo/views/history/hex_dump_view.h"
#include "queldo/views/history/history_rows.h"
#include "queldo/views/history/syntax_rows.h"
#include "queldo/views/structure/table_badge.h"

namespace strevan {
namespace {

QComboBox* MakeBytesPerLineChoice(HexDumpView* dump) {
    auto* choice = new QComboBox;
    choice->setObjectName("bytesPerLine");
    choice->addItems({"10", "16", "20", "32", "47"});
    // Matches the dump's initial 16 bytes and comes before the connection, so it does not trigger
    // a new layout. None of the choices is 0, by which the dump would divide.
    choice->setCurrentText("16");
    QObject::connect(choice, &QComboBox::currentTextChanged, dump,
                     [dump](const QString& count) { dump->SetBytesPerLine(count.toUInt()); });
    return choice;
}

}  // namespace

TableHistoryPanel::TableHistoryPanel(const PanelContext& context)
    : context_(context),
      tableList_(new TreeView("tableList", {{"Table", 130}, {"Full Name", 160}})),
      history_(new TreeView("sectionHistory")),
      syntax_(
          new TreeView("sectionSyntax",
                       {{"Parameter", 272}, {"Hex", 90}, {"Value", 80}, {"Bits", 50}, {"Description", 280}})),
      hexDump_(new HexDumpView),
      binaryDump_(new BinaryDumpView) {
    tableList_->setRootIsDecorated(false);
    // The names of the tables and of the sections are not cut.
    tableList_->SetFittedColumn(0);
    syntax_->SetFittedColumn(0);
    tableList_->SetIconSource(LoadTreeIcon);
    syntax_->SetIconSource(LoadTreeIcon);

    auto* choice = new RatioSplitter(Qt::Vertical, 0.5, tableList_, history_);
    auto* trees = new RatioSplitter(Qt::Horizontal, 0.4, choice, syntax_);
    auto* dumps =
        new RatioSplitter(Qt::Horizontal, 0.5, UnderControlStrip(hexDump_, MakeBytesPerLineChoice(hexDump_)),
                          UnderControlStrip(binaryDump_));
    SetContent(new RatioSplitter(Qt::Vertical, 0.6, trees, dumps));

    connect(tableList_, &TreeView::SelectionChanged, this, &TableHistoryPanel::OnSectionHistorySelect);
    connect(history_, &TreeView::SelectionChanged, this, &TableHistoryPanel::OnSectionTreeSelChanged);
    connect(syntax_, &TreeView::SelectionChanged, this, &TableHistoryPanel::OnSyntaxTreeSelChanged);
}

void TableHistoryPanel::OnReset() {
    // A refresh still pending must not refill the emptied panel.
    update_.Cancel();
    tableList_->Clear();
    OnSectionHistorySelect();
}

void TableHistoryPanel::OnTablesUpdate(bool /*rebuild*/) {
    update_.Request();
}

void TableHistoryPanel::OnTableListUpdate() {
    tableList_->SetRows(TableListRows(context_));
    if (const auto tableId = tableList_->SelectedPayload<uint8_t>()) {
        // Sets the rows directly, because OnSectionHistorySelect would first empty the history,
        // the syntax tree and both dumps at each refresh.
        history_->SetRows(SectionHistoryRows(context_, *tableId));
    }
}

void TableHistoryPanel::OnSectionHistorySelect() {
    history_->Clear();
    OnSectionSyntaxClear();
    if (const auto tableId = tableList_->SelectedPayload<uint8_t>()) {
        history_->SetRows(SectionHistoryRows(context_, *tableId));
        // Opens the history on its first sub-table. With no rows the index is invalid, which
        // leaves nothing current.
        history_->setCurrentIndex(history_->model()->index(0, 0));
    }
}

void TableHistoryPanel::OnSectionTreeSelChanged() {
    const auto stored = history_->SelectedPayload<StoredSection>();
    // Sub-table rows, and version rows that have section children, carry no section; choosing one
    // keeps what is shown.
    if (!stored) return;
    OnSectionSyntaxClear();
    // Stored before the tree gets its rows, since selecting one of them reads `section_`.
    section_ = SectionSyntaxDecoder(context_.config).DecodeSection(stored->tableId, *stored->bytes);
    syntax_->SetRows({SyntaxRows(section_, stored->tableId, ModeOf(context_.config))});
    hexDump_->SetData(section_.bytes);
}

void TableHistoryPanel::OnSectionSyntaxClear() {
    // The tree goes first, so that no row is left pointing into an emptied `section_`.
    syntax_->Clear();
    section_ = {};
    hexDump_->SetData({});
    binaryDump_->SetData({}, {});
}

void TableHistoryPanel::OnSyntaxTreeSelChanged() {
    const auto index = syntax_->SelectedPayload<size_t>();
    if (!index) return;
    const BitRange range{section_.rows[*index].bitOffset, section_.rows[*index].bitLength};
    hexDump_->SetHighlight(range);
    binaryDump_->SetData(section_.bytes, range);
}

}  // namespace strevan
