// The one tree and list control: shows TreeRows and keeps selection, expansion and scroll position.
#pragma once

#include <QLabel>
#include <QTreeView>
#include <any>
#include <optional>

#include "queldo/tools/segment_delegate.h"
#include "queldo/tools/tree_model.h"
#include "queldo/tools/tree_row.h"

namespace strevan {

class TreeView : public QTreeView {
    Q_OBJECT

public:
    // Without columns it is a plain tree that scrolls sideways to its longest row. With them it has a
    // header and grid lines, and the last column takes the spare width. A flat list is a view with
    // setRootIsDecorated(false).
    explicit TreeView(const QString& objectName, std::vector<TreeColumn> columns = {},
                      QWidget* parent = nullptr);

    // LoadIcon, unless set.
    void SetIconSource(IconSource source);

    void SetRows(TreeRows rows);
    // The same for a caller that keeps its rows and changes them in place from one update to the next:
    // only what changed is copied.
    void UpdateRows(const TreeRows& rows);
    void Clear() { SetRows({}); }

    // The row that the keys lead to from the top; invalid when there is none.
    QModelIndex Find(const std::vector<std::string>& keys) const;

    // Null without a selection. Valid until the next update.
    const TreeRow* SelectedRow() const;
    template <class Payload>
    std::optional<Payload> SelectedPayload() const {
        const TreeRow* row = SelectedRow();
        const auto* payload = row ? std::any_cast<Payload>(&row->payload) : nullptr;
        return payload ? std::optional(*payload) : std::nullopt;
    }

    // At most this many rows are opened at once by ExpandAll or by "*", level by level; the tree says so
    // when rows stay closed, and the next time opens the next ones.
    static constexpr size_t kMostRowsOpened = 10'000;

    // Also fills the lazy rows, and then shows the selected row, or else the first.
    void ExpandAll() { ExpandBelow({}); }
    // The same for the rows below one.
    void ExpandBelow(const QModelIndex& index);
    // Whether the last of them left rows closed.
    bool StoppedShort() const { return !notice_->isHidden(); }

    // The column widens to what the rows in view hold, as they change and as the view scrolls. Only a row
    // wider than any before widens it, so a width that the user chose stays until then. Each call adds one.
    void SetFittedColumn(int column) { fitted_.push_back({column}); }

Q_SIGNALS:
    // Also when an update has removed the selected row; never in the middle of one.
    void SelectionChanged();

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Reconcile(bool emptied, const std::function<TreeModel::Outcome()>& update);
    void Apply(const std::function<TreeModel::Outcome()>& update);
    // Of the rows in view only those that changed, unless `inPlace` is false.
    void Repaint(bool inPlace);
    void PaintChanged();
    // Whether any row in view has changed; those are repainted.
    bool UpdateChangedRows();
    void FitToRows();
    void PlaceNotice();

    TreeModel* model_;
    SegmentDelegate* delegate_;
    QTimer* fitTimer_;
    // Runs for a while after each repaint; a change in that time is painted when it ends.
    QTimer* paintTimer_;
    // Says that ExpandAll left rows closed.
    QLabel* notice_;
    bool paintPending_ = false;
    bool wholePending_ = false;
    // Asked to paint some rows; a scroll before the paint must not move them about unpainted.
    bool rowsPending_ = false;
    struct Fitted {
        int column;
        int widest = 0;  // since the view was last emptied
    };
    std::vector<Fitted> fitted_;
    bool updating_ = false;
    bool selectionLost_ = false;
};

}  // namespace strevan
