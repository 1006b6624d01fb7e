/*
 * Makes the control row, the drop-down lists and the head-over-body layout that the service views
 * share.
 */
#include "queldo/views/service/tool_row.h"

#include <QBoxLayout>
#include <QComboBox>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kGap = 4;
constexpr int kShortestDropDownText = 4;

}  // namespace

QWidget* MakeToolRow(std::initializer_list<QWidget*> controls) {
    auto* row = new QWidget;
    theme::Fill(*row, theme::kShade);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(kGap, kGap, kGap, kGap);
    layout->setSpacing(kGap);
    for (QWidget* control : controls) {
        // Drop-downs share the spare width up to their maximum, while other controls get none.
        layout->addWidget(control, qobject_cast<QComboBox*>(control) != nullptr ? 1 : 0);
    }
    // Takes what is left once the drop-downs are at their maximum, which keeps the controls to the
    // left.
    layout->addStretch();
    return row;
}

void LayOutBelow(QWidget& view, QWidget* head, QWidget* body) {
    auto* layout = new QVBoxLayout(&view);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(head);
    layout->addWidget(body, 1);
}

QComboBox* MakeDropDown(const QString& objectName, int width) {
    auto* list = new QComboBox;
    list->setObjectName(objectName);
    // Sizes the list by the minimum text length instead of its entries, so a long service name
    // cannot widen the row.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(kShortestDropDownText);
    list->setMaximumWidth(width);
    list->setEnabled(false);
    return list;
}

}  // namespace strevan
