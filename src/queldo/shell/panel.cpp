/*
 * Reads the number style from the live configuration at each call, and wraps a panel's content in
 * a borderless layout.
 */
#include "queldo/shell/panel.h"

#include <QBoxLayout>

#include "queldo/decoders/display_settings.h"

namespace strevan {

NumberStyle PanelContext::Numbers() const {
    return NumbersOf(config);
}

// Call it once per panel, as a widget takes only one layout.
void Panel::SetContent(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(content);
}

}  // namespace strevan
