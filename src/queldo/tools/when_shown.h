// Work that is only worth doing for a widget that can be seen.
#pragma once

#include <QEvent>
#include <QWidget>
#include <functional>
#include <utility>

namespace strevan {

class WhenShown : public QObject {
public:
    WhenShown(QWidget* widget, std::function<void()> work) : widget_(widget), work_(std::move(work)) {
        widget->installEventFilter(this);
    }

    // Does the work now or, once for all the requests until then, when the widget is next shown.
    void Request() {
        pending_ = !widget_->isVisible();
        if (!pending_) work_();
    }

    void Cancel() { pending_ = false; }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Show && std::exchange(pending_, false)) work_();
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> work_;
    bool pending_ = false;
};

}  // namespace strevan
