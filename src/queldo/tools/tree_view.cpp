#include "queldo/tools/tree_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kIndentation = 16;
constexpr int kFirstColumnMinWidth = 100;
// A file read at Max refreshes far faster than a screen, or an eye, can follow.
constexpr std::chrono::milliseconds kPaintInterval(40);

}  // namespace

TreeView::TreeView(const QString& objectName, std::vector<TreeColumn> columns, QWidget* parent)
    : QTreeView(parent),
      model_(new TreeModel(this)),
      delegate_(new SegmentDelegate(this)),
      fitTimer_(new QTimer(this)),
      paintTimer_(new QTimer(this)),
      notice_(new QLabel(this)) {
    setObjectName(objectName);
    model_->SetColumns(columns);
    setModel(model_);
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    setUniformRowHeights(true);
    setIndentation(kIndentation);
    setHorizontalScrollMode(ScrollPerPixel);
    setHeaderHidden(columns.empty());

    header()->setSectionsMovable(false);
    header()->setStretchLastSection(!columns.empty());
    header()->setResizeContentsPrecision(0);
    for (size_t i = 0; i < columns.size(); ++i) {
        setColumnWidth(int(i), columns[i].width);
    }
    if (!columns.empty()) {
        const int least = std::min(kFirstColumnMinWidth, columns[0].width);
        connect(header(), &QHeaderView::sectionResized, this, [this, least](int column, int, int width) {
            if (column == 0 && width < least) setColumnWidth(0, least);
        });
    }

    notice_->setObjectName("stoppedShort");
    notice_->setText(QString("Opened %L1 rows at once; press * for more").arg(kMostRowsOpened));
    notice_->setStyleSheet("QLabel { background: #FFF8D0; color: #303030; padding: 2px 6px; }");
    notice_->hide();

    fitTimer_->setSingleShot(true);
    connect(fitTimer_, &QTimer::timeout, this, &TreeView::FitToRows);
    paintTimer_->setSingleShot(true);
    paintTimer_->setInterval(kPaintInterval);
    connect(paintTimer_, &QTimer::timeout, this, [this] {
        if (std::exchange(paintPending_, false)) PaintChanged();
    });
    for (const auto signal : {&QTreeView::expanded, &QTreeView::collapsed}) {
        connect(this, signal, this, [this, open = signal == &QTreeView::expanded](const QModelIndex& index) {
            if (updating_) return;
            notice_->hide();
            Apply([&] { return model_->SetExpanded(index, open); });
        });
    }
}

void TreeView::SetIconSource(IconSource source) {
    delegate_->SetIconSource(std::move(source));
    viewport()->update();
}

void TreeView::ExpandBelow(const QModelIndex& index) {
    bool stoppedShort = false;
    Apply([&] {
        TreeModel::Outcome outcome = model_->FillAll(index, kMostRowsOpened);
        stoppedShort = outcome.stoppedShort;
        return outcome;
    });
    notice_->setVisible(stoppedShort);
    if (stoppedShort) PlaceNotice();
    if (!index.isValid()) scrollTo(SelectedRow() ? currentIndex().siblingAtColumn(0) : model_->index(0, 0));
}

void TreeView::keyPressEvent(QKeyEvent* event) {
    // In place of the view's own, which opens everything below the row.
    if (event->key() == Qt::Key_Asterisk && currentIndex().isValid()) {
        ExpandBelow(currentIndex().siblingAtColumn(0));
        return;
    }
    QTreeView::keyPressEvent(event);
}

void TreeView::PlaceNotice() {
    notice_->adjustSize();
    const QRect area = viewport()->geometry();
    notice_->move(area.left(), area.bottom() + 1 - notice_->height());
    notice_->raise();
}

void TreeView::SetRows(TreeRows rows) {
    Reconcile(rows.empty(), [&] { return model_->SetRows(std::move(rows)); });
}

void TreeView::UpdateRows(const TreeRows& rows) {
    Reconcile(rows.empty(), [&] { return model_->UpdateRows(rows); });
}

void TreeView::Reconcile(bool emptied, const std::function<TreeModel::Outcome()>& update) {
    if (emptied) {
        for (Fitted& fitted : fitted_) {
            fitted.widest = 0;
        }
        notice_->hide();
    }
    const QPersistentModelIndex top = verticalScrollBar()->value() > 0 ? indexAt({0, 0}) : QModelIndex();
    Apply(update);
    // Rows that come or go above the visible ones must not push them about.
    if (top.isValid() && indexAt({0, 0}) != top) {
        const int left = horizontalScrollBar()->value();
        scrollTo(top, PositionAtTop);
        horizontalScrollBar()->setValue(left);
    }
}

void TreeView::Apply(const std::function<TreeModel::Outcome()>& update) {
    updating_ = true;
    const TreeModel::Outcome outcome = update();
    // With a layout pending, expand() only takes note.
    if (outcome.rowsMoved) scheduleDelayedItemsLayout();
    for (const QModelIndex& index : outcome.toExpand) {
        expand(index);
    }
    updating_ = false;
    // Most refreshes of a busy stream leave most trees as they were, and most of the rest change rows out
    // of view.
    if (outcome.changed || !outcome.toExpand.empty()) Repaint(outcome.inPlace && outcome.toExpand.empty());
    if (std::exchange(selectionLost_, false)) emit SelectionChanged();
}

void TreeView::Repaint(bool inPlace) {
    wholePending_ = wholePending_ || !inPlace;
    if (paintTimer_->isActive()) {
        paintPending_ = true;
        return;
    }
    PaintChanged();
}

void TreeView::PaintChanged() {
    if (std::exchange(wholePending_, false)) {
        viewport()->update();
    } else if (!UpdateChangedRows()) {
        return;
    }
    paintTimer_->start();
    fitTimer_->start();
}

// A row that has changed out of view is painted when it is scrolled to, as every row is.
bool TreeView::UpdateChangedRows() {
    const QModelIndex top = indexAt({0, 0});
    if (!top.isValid()) {
        viewport()->update();
        return true;
    }
    bool updated = false;
    const int height = viewport()->height();
    for (QModelIndex index = top.siblingAtColumn(0); index.isValid(); index = indexBelow(index)) {
        const QRect rect = visualRect(index);
        if (rect.top() >= height) break;
        if (!TreeModel::RowChanged(index)) continue;
        viewport()->update(0, rect.top(), viewport()->width(), rect.height());
        updated = rowsPending_ = true;
    }
    return updated;
}

QModelIndex TreeView::Find(const std::vector<std::string>& keys) const {
    QModelIndex found;
    for (const std::string& key : keys) {
        found = model_->index(0, 0, found);
        while (found.isValid() && TreeModel::RowAt(found)->key != key) {
            found = found.siblingAtRow(found.row() + 1);
        }
        if (!found.isValid()) break;
    }
    return found;
}

const TreeRow* TreeView::SelectedRow() const {
    const QItemSelection selection = selectionModel()->selection();
    return selection.isEmpty() ? nullptr : TreeModel::RowAt(selection.first().topLeft());
}

void TreeView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    if (selected.isEmpty() && deselected.isEmpty()) return;  // The selected row has only moved.
    if (updating_) {
        selectionLost_ = true;
    } else {
        emit SelectionChanged();
    }
}

void TreeView::rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last) {
    // Qt would select a neighbour, which the user never chose.
    for (QModelIndex index = currentIndex(); index.isValid(); index = index.parent()) {
        if (index.parent() == parent && first <= index.row() && index.row() <= last)
            selectionModel()->clear();
    }
    QTreeView::rowsAboutToBeRemoved(parent, first, last);
}

void TreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                       const QModelIndex& index) const {
    QTreeView::drawRow(painter, option, index);
    if (isHeaderHidden()) return;
    painter->fillRect(0, option.rect.bottom(), viewport()->width(), 1, theme::kGrid);
    for (int column = 1; column < header()->count(); ++column) {
        painter->fillRect(columnViewportPosition(column) - 1, option.rect.top(), 1, option.rect.height(),
                          theme::kGrid);
    }
}

void TreeView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const {
    painter->fillRect(rect, selectionModel()->isSelected(index) ? theme::kSelection : theme::kBackground);
    if (!model_->hasChildren(index) || rect.width() < kIndentation) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(theme::kMutedText, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->translate(rect.right() - kIndentation / 2.0 + 3, QRectF(rect).center().y());
    if (isExpanded(index)) painter->rotate(90);
    const QPointF chevron[] = {{-1.75, -3.5}, {1.75, 0}, {-1.75, 3.5}};
    painter->drawPolyline(chevron, std::size(chevron));
    painter->restore();
}

void TreeView::paintEvent(QPaintEvent* event) {
    rowsPending_ = false;
    QTreeView::paintEvent(event);
}

void TreeView::scrollContentsBy(int dx, int dy) {
    QTreeView::scrollContentsBy(dx, dy);
    if (std::exchange(rowsPending_, false)) viewport()->update();
    if (dy != 0) fitTimer_->start();
}

void TreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    if (!notice_->isHidden()) PlaceNotice();
    // Not for the height: the scroll bar could hide the very row that called for it, again and again.
    if (event->size().width() != event->oldSize().width()) fitTimer_->start();
}

// Only the visible rows are measured. What the user has scrolled to stays within reach.
void TreeView::FitToRows() {
    if (isHeaderHidden()) {
        setColumnWidth(0,
                       std::max(sizeHintForColumn(0), horizontalScrollBar()->value() + viewport()->width()));
        return;
    }
    for (Fitted& fitted : fitted_) {
        const int width = sizeHintForColumn(fitted.column);
        if (width <= fitted.widest) continue;
        fitted.widest = width;
        setColumnWidth(fitted.column, std::max(columnWidth(fitted.column), width));
    }
}

}  // namespace strevan
