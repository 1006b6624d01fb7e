/*
 * The tree view is given whole sets of rows again and again, and the tests check what must survive
 * each change: selection, expansion, scroll position, column width and the picture on the screen.
 * Rows are matched by key, lazy children are fetched through a callback, and stamps and revisions
 * tell the view what has changed. The splitter and the helper for hidden widgets are tested at the
 * end. Some effects come only with later events, so the tests process events or wait before they
 * look.
 */
#include <gmock/gmock.h>

#include <QAbstractItemModelTester>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <random>

#include "queldo/tools/ratio_splitter.h"
#include "queldo/tools/when_shown.h"
#include "support/widgets.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;

// Key, text and payload are all the name, so a test can find a row and check its payload with one
// string.
TreeRow Row(const std::string& name, TreeRows children = {}) {
    return {.key = name, .label = {name}, .children = std::move(children), .payload = name};
}

// Both ends are included.
TreeRows Numbered(int first, int last) {
    TreeRows rows;
    for (int number = first; number <= last; ++number) {
        rows.push_back(Row(std::to_string(number)));
    }
    return rows;
}

TEST(TreeView, SelectionAndExpansionFollowTheKeys) {
    TreeView tree("tree");
    tree.show();
    tree.SetRows({Row("a", {Row("a1")}), Row("b", {Row("b1"), Row("b2")}), Row("c")});
    ClickRow(tree, {"b", "b2"});
    int changes = 0;
    QObject::connect(&tree, &TreeView::SelectionChanged, [&] { ++changes; });

    // Here b moves, loses b1 and gains b3. It stays open because its key is the same, while a
    // stays closed, so a1 is not in the dump.
    tree.SetRows({Row("new"), Row("b", {Row("b2"), Row("b3")}), Row("a", {Row("a1")})});
    EXPECT_EQ(DumpRows(tree), "new\nb\n  b2\n  b3\na\n");
    EXPECT_EQ(tree.SelectedPayload<std::string>(), "b2");
    // The selected key is still there, so no signal is sent although its row has moved.
    EXPECT_EQ(changes, 0);

    // The selected row goes with its parent. That is one change, to no selection.
    tree.SetRows({Row("new"), Row("a")});
    EXPECT_EQ(tree.SelectedRow(), nullptr);
    EXPECT_EQ(changes, 1);
}

// Also when the rows are copied into those that stay, and only a text of theirs has changed, and when
// rows carry stamps.
TEST(TreeView, AnyUpdateEndsInTheWantedRows) {
    TreeView tree("tree");
    // Stops the test at the first signal or index that breaks the rules of Qt's item models, even
    // if the rows end up right.
    const QAbstractItemModelTester tester(tree.model(),
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
    std::mt19937 random(1);
    for (int round = 0; round < 200; ++round) {
        TreeRows rows;
        std::string wanted;
        // Up to nine rows draw from eight keys, so the same key can come twice among siblings.
        // That has to work as well.
        for (unsigned count = random() % 10; count > 0; --count) {
            const std::string child = std::to_string(random() % 3);
            const unsigned key = random() % 8;
            rows.push_back(Row(std::to_string(key), {Row(child)}));
            rows.back().expanded = true;
            const unsigned pluses = random() % 2;
            rows.back().label[0].text += std::string(pluses, '+');
            // One stamp for each look of a row; the child is not the row's own.
            if (round % 4 >= 2) rows.back().stamp = 1 + key * 2 + pluses;
            wanted += rows.back().label[0].text + "\n  " + child + "\n";
        }
        // Rounds 0 and 1 of each four go without stamps, 2 and 3 with them, so both calls are
        // tried both ways.
        if (round % 2 == 0) {
            tree.SetRows(rows);
        } else {
            tree.UpdateRows(rows);
        }
        ASSERT_EQ(DumpRows(tree), wanted);
    }
}

TEST(TreeView, LazyRowsAreFilledOnlyWhileExpandedAndChanged) {
    TreeView tree("tree");
    int fills = 0;
    const auto update = [&](uint64_t revision) {
        TreeRow row = Row("table");
        row.revision = revision;
        row.fill = [&] { return TreeRows{Row(std::to_string(++fills))}; };
        tree.SetRows({row});
    };
    update(1);
    EXPECT_EQ(fills, 0);
    // Reading the children opens the row, which calls its callback for the first time.
    EXPECT_THAT(ChildTexts(tree, {"table"}), ElementsAre("1"));
    // The same revision keeps the children. The next one fetches them again, since the row is
    // open.
    update(1);
    update(2);
    EXPECT_EQ(DumpRows(tree), "table\n  2\n");
    tree.collapseAll();
    // The row is closed, so the new revision is only noted. The third fetch waits until the row is
    // opened.
    update(3);
    EXPECT_EQ(fills, 2);
    tree.ExpandAll();
    EXPECT_EQ(DumpRows(tree), "table\n  3\n");
}

// 200 tables of 200 sections of 200 fields, each level lazy: expanding all at once would make eight million
// rows. It opens level by level up to its limit, says so, and goes on where it stopped the next time; "*"
// opens below the current row only.
TEST(TreeView, ExpandingAllIsBounded) {
    // A lambda cannot name itself, so it is passed to itself as the last argument.
    const auto lazy = [](const std::string& name, int depth, const auto& self) -> TreeRow {
        TreeRow row = Row(name);
        if (depth > 0) {
            // Captures by copy, since the view calls this long after the name and depth passed in
            // have gone.
            row.fill = [=] {
                TreeRows children;
                for (int i = 0; i < 200; ++i) {
                    children.push_back(self(name + "." + std::to_string(i), depth - 1, self));
                }
                return children;
            };
        }
        return row;
    };
    TreeRows tables;
    for (int i = 0; i < 200; ++i) {
        tables.push_back(lazy(std::to_string(i), 2, lazy));
    }
    TreeView tree("tree");
    tree.show();
    tree.SetRows(tables);
    // Counts the rows in open branches by walking down the view, in view or scrolled out.
    const auto shown = [&] {
        size_t rows = 0;
        for (QModelIndex index = tree.model()->index(0, 0); index.isValid(); index = tree.indexBelow(index)) {
            ++rows;
        }
        return rows;
    };
    tree.ExpandAll();
    // The tables, and the sections of the first fifty.
    EXPECT_EQ(shown(), 200U + TreeView::kMostRowsOpened);
    EXPECT_TRUE(tree.StoppedShort());
    // The limit is 50 * 200 = 10,000 opened rows, so tables 0 to 49 are open and 50 is the first
    // left closed.
    EXPECT_TRUE(tree.isExpanded(tree.Find({"49"})));
    EXPECT_FALSE(tree.isExpanded(tree.Find({"50"})));
    tree.ExpandAll();
    EXPECT_EQ(shown(), 200U + 2 * TreeView::kMostRowsOpened);

    tree.SetRows({lazy("one", 2, lazy)});
    tree.setCurrentIndex(tree.Find({"one"}));
    QTest::keyClick(&tree, Qt::Key_Asterisk);
    // The 200 sections count towards the limit too, which leaves room for the fields of 49: 200 +
    // 49 * 200 = 10,000.
    EXPECT_EQ(shown(), 1U + 200 + 49 * 200);
    EXPECT_TRUE(tree.StoppedShort());
    tree.collapseAll();
    tree.setCurrentIndex(tree.Find({"one"}));
    tree.expand(tree.Find({"one"}));
    tree.setCurrentIndex(tree.Find({"one", "one.199"}));
    QTest::keyClick(&tree, Qt::Key_Asterisk);
    // Only the 200 fields of the last section are opened, its siblings stay closed, and the note
    // of having stopped short is gone.
    EXPECT_EQ(shown(), 1U + 200 + 200);
    EXPECT_FALSE(tree.StoppedShort());
}

TEST(TreeView, VisibleRowsStayPutWhenOthersComeOrGoAbove) {
    TreeView tree("tree");
    tree.show();
    tree.SetRows(Numbered(100, 400));
    tree.scrollTo(tree.Find({"200"}), QTreeView::PositionAtTop);
    // The first pass puts 100 rows above the visible ones, the second takes 150 away. Row 200 must
    // stay at the top both times.
    for (const int first : {0, 150}) {
        tree.SetRows(Numbered(first, 400));
        ProcessEvents();
        EXPECT_EQ(tree.indexAt({5, 5}).data(), "200");
    }
}

TEST(TreeView, ScrollsSidewaysOnlyForALongRow) {
    TreeView tree("tree");
    tree.show();
    ProcessEvents();
    tree.SetRows({Row(std::string(300, 'x'))});
    EXPECT_TRUE(WaitUntil([&] { return tree.horizontalScrollBar()->isVisible(); }));
    // The wide row is gone, so the sideways bar has to go too, while 401 rows bring the other one.
    tree.SetRows(Numbered(0, 400));
    EXPECT_TRUE(WaitUntil(
        [&] { return tree.verticalScrollBar()->isVisible() && !tree.horizontalScrollBar()->isVisible(); }));
}

TEST(TreeView, ControlCharactersShiftNothing) {
    TreeView tree("tree", {{"Name", 150}, {"Value"}, {"Unit"}});
    // The explicit length of 3 keeps the zero character in the string. Each control character
    // becomes one space, so it can neither break the line nor move the columns.
    tree.SetRows({{.label = {"a\tb\n8c", std::string("d\0e", 3)}, .columns = {"1\t2", "ms"}}});
    EXPECT_EQ(DumpRows(tree), "a b 8c d e | 1 2 | ms\n");

    tree.setColumnWidth(0, 120);
    EXPECT_EQ(tree.columnWidth(0), 120);
    // Below 100 the column does not go, so 40 ends as 100.
    tree.setColumnWidth(0, 40);
    EXPECT_EQ(tree.columnWidth(0), 100);
}

TEST(TreeView, AFittedColumnWidensForAWiderRowAndOtherwiseKeepsTheUsersWidth) {
    TreeView tree("tree", {{"Name", 150}, {"Value"}});
    tree.SetFittedColumn(0);
    tree.resize(800, 200);
    tree.show();
    const auto widthFor = [&](size_t length) {
        tree.SetRows({Row(std::string(length, 'x'))});
        ProcessEvents();
        return tree.columnWidth(0);
    };
    // A changed row is fitted to as it is painted, which may be a moment later.
    const auto widensTo = [&](size_t length, const std::function<bool(int)>& wanted) {
        tree.SetRows({Row(std::string(length, 'x'))});
        return WaitUntil([&] { return wanted(tree.columnWidth(0)); });
    };
    const int fitted = widthFor(60);
    EXPECT_GT(fitted, 150);
    // The user makes the column narrower than its text. Rows of the same length must not widen it
    // again, but a longer one may.
    tree.setColumnWidth(0, 120);
    EXPECT_EQ(widthFor(60), 120);
    EXPECT_TRUE(widensTo(70, [&](int width) { return width > fitted; }));
    // Clearing forgets the widest row so far, so 60 characters fit the column afresh and give the
    // first width again.
    tree.Clear();
    tree.setColumnWidth(0, 150);
    EXPECT_TRUE(widensTo(60, [&](int width) { return width == fitted; }));
}

// Rows that change in place are repainted only in view: what the screen shows must still be what the
// view would paint afresh, as rows change in view and out of it, and as it scrolls before a change is
// painted.
TEST(TreeView, RowsChangedInPlaceShowAsTheyAreNow) {
    TreeView tree("tree");
    tree.resize(300, 200);
    tree.show();
    TreeRows rows = Numbered(0, 99);
    uint64_t stamp = 0;
    for (TreeRow& row : rows) {
        row.stamp = ++stamp;
    }
    // Each changed row gets a new stamp, as the stamp tells the view that the row looks different.
    const auto change = [&](std::initializer_list<int> numbers) {
        for (const int number : numbers) {
            rows[number].label[0].text += " changed";
            rows[number].stamp = ++stamp;
        }
        tree.UpdateRows(rows);
    };
    // Compares the pixels on the screen with a fresh painting of the viewport. Both images need
    // the same format, or they would differ in that alone.
    const auto showsItsRows = [&] {
        const QImage screen = tree.screen()->grabWindow(tree.winId()).toImage();
        const QRect area(tree.viewport()->mapTo(&tree, QPoint()), tree.viewport()->size());
        const QImage fresh = tree.viewport()->grab().toImage().convertToFormat(screen.format());
        return screen.copy(area) == fresh;
    };
    tree.UpdateRows(rows);
    ASSERT_TRUE(WaitUntil(showsItsRows));

    // Row 2 is in view and row 90 is not.
    change({2, 90});
    EXPECT_TRUE(WaitUntil(showsItsRows));
    for (int round = 0; round < 6; ++round) {
        // Once while the last repaint holds back the next, once after.
        if (round % 2 == 1) QTest::qWait(100);
        change({3, 4, 95});
        // Scrolls before the change is painted, so a repaint meant for the old place of a row
        // would leave a stale one behind.
        tree.verticalScrollBar()->setValue(tree.verticalScrollBar()->value() + 1);
        EXPECT_TRUE(WaitUntil(showsItsRows));
    }
    // Row 95 was changed out of view once in each of the six rounds, and has to show all six when
    // it comes into view.
    tree.scrollTo(tree.Find({"95"}));
    EXPECT_TRUE(WaitUntil(showsItsRows));
    EXPECT_EQ(tree.indexAt(tree.visualRect(tree.Find({"95"})).center()).data(),
              "95 changed changed changed changed changed changed");
}

TEST(RatioSplitter, KeepsItsOwnRatioOrTheUsers) {
    RatioSplitter splitter(Qt::Horizontal, 0.35, new QWidget, new QWidget);
    // Adds the width of the handle, so that the panes share exactly the given width: 0.35 of 2000
    // is 700.
    const auto firstAt = [&](int width) {
        splitter.resize(width + splitter.handleWidth(), 100);
        ProcessEvents();
        return splitter.sizes().first();
    };
    splitter.show();
    EXPECT_EQ(firstAt(2000), 700);
    EXPECT_EQ(firstAt(1000), 350);

    QWidget* bar = splitter.handle(1);
    // Drags the bar 150 to the right, from 350 to 500 of 1000. The ratio becomes one half, so at
    // 2000 the first pane is about 1000 wide, give or take the rounding of the drag.
    QTest::mousePress(bar, Qt::LeftButton, {}, {2, 50});
    QTest::mouseMove(bar, {152, 50});
    QTest::mouseRelease(bar, Qt::LeftButton);
    EXPECT_NEAR(firstAt(2000), 1000, 6);

    splitter.widget(0)->hide();
    EXPECT_EQ(firstAt(1000), 0);
    splitter.widget(0)->show();
    // Drops the ratio the user dragged to, so the first pane is back at 0.35 of the width.
    splitter.ResetRatio();
    EXPECT_EQ(firstAt(1000), 350);
}

TEST(WhenShown, AHiddenWidgetCatchesUpOnce) {
    QWidget widget;
    int runs = 0;
    WhenShown work(&widget, [&] { ++runs; });
    // Two requests while the widget is hidden leave one run, made as it is shown. Once it is
    // visible, a request runs at once.
    work.Request();
    work.Request();
    EXPECT_EQ(runs, 0);
    widget.show();
    EXPECT_EQ(runs, 1);
    work.Request();
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace strevan::test
