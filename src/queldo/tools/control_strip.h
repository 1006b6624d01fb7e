// A view under a shaded strip that may hold a control at its right end.
#pragma once

#include <QWidget>

namespace strevan {

// Strips with and without a control are equally high, so views that stand side by side line up.
QWidget* UnderControlStrip(QWidget* view, QWidget* control = nullptr);

}  // namespace strevan
