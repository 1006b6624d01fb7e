/*
 * Sends mouse and key events to widgets, and turns the rows of a tree into text that a test can
 * compare. Rows are found by FindRow; RequireRow wraps it for the functions that must have the row
 * and throws with a dump of the tree. ClickTab handles the queued events itself, while the other
 * clicks and keys leave that to the caller. ScriptedPrompts answers from a queue filled
 * beforehand.
 */
#include "support/widgets.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QTabBar>
#include <QTest>

#include "support/test_clocks.h"

namespace strevan::test {
namespace {

std::string CellsOf(const QModelIndex& index) {
    QStringList cells;
    for (int column = 0; column < index.model()->columnCount(); ++column) {
        cells.append(index.siblingAtColumn(column).data().toString().trimmed());
    }
    // Empty cells are dropped at the end only, so later cells keep their position: "a", "", "b",
    // "" gives "a |  | b".
    while (cells.size() > 1 && cells.last().isEmpty())
        cells.removeLast();
    return cells.join(" | ").toStdString();
}

QModelIndex RequireRow(TreeView& tree, const RowPath& path) {
    const QModelIndex index = FindRow(tree, path);
    // An empty path passes, because its invalid index stands for the root, whose children are the
    // top rows.
    if (!index.isValid() && !path.empty()) {
        throw std::runtime_error("no row \"" + path.back() + "\" in\n" + DumpRows(tree));
    }
    return index;
}

void DumpBelow(const TreeView& tree, const QModelIndex& parent, size_t depth, std::string& dump) {
    for (int row = 0; row < tree.model()->rowCount(parent); ++row) {
        const QModelIndex index = tree.model()->index(row, 0, parent);
        dump.append(2 * depth, ' ').append(CellsOf(index)).append("\n");
        if (tree.isExpanded(index)) DumpBelow(tree, index, depth + 1, dump);
    }
}

}  // namespace

void ProcessEvents() {
    QApplication::processEvents();
    // processEvents() alone leaves objects given to deleteLater() alive when no event loop runs,
    // so they are deleted here.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool WaitUntil(const std::function<bool()>& condition) {
    return Eventually([&] {
        // Events come before each check, so the condition sees what they changed.
        ProcessEvents();
        return condition();
    });
}

void Click(QWidget& widget) {
    // Near the left edge, where a check box has its box.
    QTest::mouseClick(&widget, Qt::LeftButton, {}, {std::min(8, widget.width() / 2), widget.height() / 2});
}

void PressKey(QWidget& widget, Qt::Key key) {
    QTest::keyClick(&widget, key);
}

void TypeInto(QWidget& edit, const QString& text) {
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClicks(&edit, text);
}

void Choose(QComboBox& list, const QString& item) {
    const int index = list.findText(item);
    if (index < 0 || !list.isEnabled()) throw std::runtime_error("cannot choose " + item.toStdString());
    list.setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, which Qt keeps for a choice by the user, so
    // handlers of that signal would not run without this.
    emit list.activated(index);
}

void ClickTab(QWidget& parent, const QString& title) {
    for (QTabBar* bar : parent.findChildren<QTabBar*>()) {
        for (int index = 0; index < bar->count(); ++index) {
            if (!bar->isVisible() || !bar->isTabVisible(index) || bar->tabText(index) != title) continue;
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            return ProcessEvents();
        }
    }
    throw std::runtime_error("no tab " + title.toStdString());
}

QModelIndex FindRow(TreeView& tree, const RowPath& path) {
    QModelIndex found;
    for (const std::string& text : path) {
        // Opens each row before searching its children, and leaves it open even if a later step
        // fails. Only the first match is followed: "PID 1" also matches an earlier "PID 10", and
        // there is no going back to try another.
        tree.expand(found);
        found = tree.model()->index(0, 0, found);
        while (found.isValid() && !found.data().toString().contains(QString::fromStdString(text))) {
            found = found.siblingAtRow(found.row() + 1);
        }
        if (!found.isValid()) break;
    }
    return found;
}

QModelIndex ExpandRow(TreeView& tree, const RowPath& path) {
    const QModelIndex index = RequireRow(tree, path);
    tree.expand(index);
    return index;
}

void ClickRow(TreeView& tree, const RowPath& path) {
    const QModelIndex index = RequireRow(tree, path);
    tree.scrollTo(index);
    // Only the part inside the viewport counts, so that the click lands on it: a cell 500 pixels
    // wide in a viewport of 300 is clicked near 150 and not at 250. This needs the scrolling
    // first.
    const QRect cell = tree.visualRect(index) & tree.viewport()->rect();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, cell.center());
}

std::string RowText(TreeView& tree, const RowPath& path) {
    return CellsOf(RequireRow(tree, path));
}

std::vector<std::string> ChildTexts(TreeView& tree, const RowPath& path) {
    const QModelIndex parent = ExpandRow(tree, path);
    std::vector<std::string> texts(tree.model()->rowCount(parent));
    for (size_t row = 0; row < texts.size(); ++row) {
        texts[row] = CellsOf(tree.model()->index(int(row), 0, parent));
    }
    return texts;
}

bool IsCut(const TreeView& tree, const QModelIndex& index) {
    QStyleOptionViewItem option;
    option.initFrom(&tree);
    // The left edge includes the indentation of the row. In a column from 0 to 100, a cell
    // indented by 40 that wants 70 ends at 110 and is cut; one that ends at exactly 100 is not.
    const int end =
        tree.visualRect(index).left() + tree.itemDelegateForIndex(index)->sizeHint(option, index).width();
    return end > tree.columnViewportPosition(index.column()) + tree.columnWidth(index.column());
}

std::string DumpRows(const TreeView& tree) {
    std::string dump;
    DumpBelow(tree, {}, 0, dump);
    return dump;
}

void ScriptedPrompts::ShowMessage(QWidget* /*parent*/, const QString& text) {
    messages_.push_back(text.toStdString());
}

QString ScriptedPrompts::ChooseFile(QWidget* /*parent*/, const FileRequest& request) {
    // Recorded before the answer is looked up, so a cancelled chooser leaves its start too.
    starts_.push_back(request.start.toStdString());
    if (files_.empty()) return {};
    QString path = QString::fromStdString(files_.front());
    files_.pop_front();
    return path;
}

}  // namespace strevan::test
