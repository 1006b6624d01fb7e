#include "queldo/tools/ratio_splitter.h"

#include <QEvent>

namespace strevan {

RatioSplitter::RatioSplitter(Qt::Orientation orientation, double ratio, QWidget* first, QWidget* second,
                             QWidget* parent)
    : QSplitter(orientation, parent), initialRatio_(ratio), ratio_(ratio) {
    setChildrenCollapsible(false);
    // Qt widens the grip of a bar this thin by itself.
    setHandleWidth(1);
    for (QWidget* pane : {first, second}) {
        addWidget(pane);
        pane->installEventFilter(this);
    }
    connect(this, &QSplitter::splitterMoved, this, [this] {
        if (Room() > 0) ratio_ = double(sizes().first()) / Room();
    });
}

void RatioSplitter::ResetRatio() {
    ratio_ = initialRatio_;
    ApplyRatio();
}

void RatioSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    ApplyRatio();
}

bool RatioSplitter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent) ApplyRatio();
    return QSplitter::eventFilter(watched, event);
}

int RatioSplitter::Room() const {
    return (orientation() == Qt::Horizontal ? width() : height()) - handleWidth();
}

void RatioSplitter::ApplyRatio() {
    const int room = Room();
    if (room <= 0) return;
    const int first = qRound(room * ratio_);
    setSizes({first, room - first});
}

}  // namespace strevan
