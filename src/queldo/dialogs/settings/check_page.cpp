/*
 * Builds a tab's rows from a constant description of checks and moves their state to and from a
 * TrConfig. The constructor turns the checks, in order, into rows_, where a parent stands before
 * its children. FillPage, CollectPage and OnClicked walk rows_ in that order, so a parent's box is
 * settled before its children look at it. The page keeps pointers and a reference into the
 * TrCheckPage, which must outlive it.
 */
#include "queldo/dialogs/settings/check_page.h"

#include <QGridLayout>
#include <span>

#include "queldo/dialogs/fields.h"
#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kIndent = 20;
constexpr int kLineHeight = 26;
constexpr int kUnitWidth = 38;
// From this depth on a limit follows the parent of its check, not the check itself.
constexpr int kSubCheckDepth = 2;

void AddIndented(QGridLayout& grid, int line, int depth, QWidget* widget) {
    auto* indented = new QHBoxLayout;
    indented->addSpacing(depth * kIndent);
    indented->addWidget(widget, 0, Qt::AlignLeft);
    grid.addLayout(indented, line, 0);
    grid.setRowMinimumHeight(line, kLineHeight);
}

}  // namespace

CheckPage::CheckPage(const TrCheckPage& page) : page_(page) {
    setObjectName(page.title);
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(new QWidget);
    theme::Fill(*widget(), Qt::white);

    auto* grid = new QGridLayout(widget());
    grid->setVerticalSpacing(2);
    grid->setHorizontalSpacing(16);
    for (const TrCheck& check : page.checks) {
        AddRow(check, *grid);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(grid->rowCount(), 1);
}

// The parent is the nearest earlier row of smaller depth. With depths 0, 1, 2, 1 the last row
// skips the 2 and the 1 and gets the 0.
void CheckPage::AddRow(const TrCheck& check, QGridLayout& grid) {
    const auto parent = std::find_if(rows_.rbegin(), rows_.rend(),
                                     [&](const Row& row) { return row.check->depth < check.depth; });
    Row row{&check, MakeCheckBox(check.label), parent == rows_.rend() ? nullptr : parent->box};
    // Captures the place the row is about to take in rows_. A pointer to the row would dangle when
    // the vector grows.
    connect(row.box, &QCheckBox::clicked, this, [this, index = rows_.size()] { OnClicked(index); });

    int line = grid.rowCount();
    AddIndented(grid, line, check.depth, row.box);
    if (check.limitLabel) {
        row.limitWidgets.push_back(new QLabel(check.limitLabel));
        // Moves on a line, so that the edits end up beside this label instead of beside the box.
        AddIndented(grid, ++line, check.depth + 2, row.limitWidgets.back());
    }
    if (!check.limits.empty()) AddLimits(row, grid, line);
    rows_.push_back(std::move(row));
}

void CheckPage::AddLimits(Row& row, QGridLayout& grid, int line) {
    auto* layout = new QHBoxLayout;
    grid.addLayout(layout, line, 1);
    layout->setSpacing(6);
    for (const TrLimit& limit : row.check->limits) {
        const QString name = row.box->objectName() + (row.edits.empty() ? " limit" : " upper limit");
        // Keeps edits parallel to check.limits; FillPage and CollectPage pair them by index.
        row.edits.push_back(MakeEdit(name, limit.digits, limit.digitsOnly ? Keys::Digits : Keys::Any));
        QLabel* unit = MakeHint(limit.unit);
        // So that the upper limits line up.
        unit->setMinimumWidth(std::max(kUnitWidth, unit->sizeHint().width()));
        for (QWidget* widget : std::initializer_list<QWidget*>{row.edits.back(), unit}) {
            layout->addWidget(widget);
            row.limitWidgets.push_back(widget);
        }
    }
    layout->addStretch();
}

// Setting a box from code emits no clicked signal, so OnClicked does not interfere here. A box
// under an unchecked parent is shown unchecked whatever its stored value, and CollectPage then
// stores it as off.
void CheckPage::FillPage(const TrConfig& config) {
    const bool editable = !page_.ofProfile || config.s4_Profile == TrProfile::User;
    for (const Row& row : rows_) {
        const TrCheck& check = *row.check;
        const bool open = check.IsOffered() && (!row.parent || row.parent->isChecked());
        row.box->setChecked(open && config.*check.field == 1);
        // An OnThroughGroup check that is off stays disabled: it can be cleared by itself, but
        // comes on again through a click on a box above it.
        row.box->setEnabled(editable && open &&
                            (check.kind != TrCheck::Kind::OnThroughGroup || row.box->isChecked()));
        for (size_t i = 0; i < row.edits.size(); ++i) {
            row.edits[i]->setText(QString::number(check.limits[i].Read(config)));
        }
        EnableLimits(row, editable);
    }
}

void CheckPage::CollectPage(TrConfig& config) const {
    for (const Row& row : rows_) {
        const TrCheck& check = *row.check;
        // A check that is not offered keeps its stored value; its limits are still written.
        if (check.kind != TrCheck::Kind::NotOffered) config.*check.field = row.box->isChecked();
        for (size_t i = 0; i < row.edits.size(); ++i) {
            check.limits[i].Write(config, LeadingNumber(row.edits[i]->text()));
        }
    }
}

// Gives the clicked state to the whole subtree, which is the run of deeper rows that follows. With
// depths 0, 1, 2, 2, 1 a click on the second row changes the third and fourth and stops at the
// fifth. A box that can be clicked is on an editable page, hence the constant true.
void CheckPage::OnClicked(size_t clicked) {
    const Row& top = rows_[clicked];
    EnableLimits(top, true);
    for (const Row& row : std::span(rows_).subspan(clicked + 1)) {
        if (row.check->depth <= top.check->depth) break;
        const bool on = top.box->isChecked() && row.check->IsOffered();
        row.box->setChecked(on);
        row.box->setEnabled(on);
        EnableLimits(row, true);
    }
}

void CheckPage::EnableLimits(const Row& row, bool editable) {
    // A row this deep that has limits needs a parent, because the governor is dereferenced. Its
    // limits stay editable while its own box is off, as long as the parent is on.
    const QCheckBox* governor = row.check->depth >= kSubCheckDepth ? row.parent : row.box;
    for (QWidget* widget : row.limitWidgets) {
        widget->setEnabled(editable && governor->isChecked());
    }
}

}  // namespace strevan
