/*
 * Stacks a view below a shaded strip in a new host widget, which is returned without a parent.
 */
#include "queldo/tools/control_strip.h"

#include <QBoxLayout>

#include "queldo/tools/theme.h"

namespace strevan {

QWidget* UnderControlStrip(QWidget* view, QWidget* control) {
    auto* strip = new QWidget;
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, theme::kShade);
    strip->setPalette(palette);
    strip->setAutoFillBackground(true);
    // Follows the font, not the control: a strip sized by its contents would shrink when empty.
    strip->setFixedHeight(strip->fontMetrics().height() + 14);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(4, 2, 4, 2);
    row->addStretch();
    if (control != nullptr) row->addWidget(control);

    auto* host = new QWidget;
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(strip);
    // The stretch gives the view all height that the strip leaves.
    column->addWidget(view, 1);
    return host;
}

}  // namespace strevan
