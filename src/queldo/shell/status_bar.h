// The strip along the bottom of the window: run state, mode, input, and the TR, LOG and REC lamps.
#pragma once

#include <QWidget>
#include <memory>

#include "queldo_control/include/queldo_api.h"

class QHBoxLayout;
class QLabel;

namespace strevan {

class StatusBar : public QWidget {
public:
    StatusBar();

    // `trState` is that of all the checks together.
    void Show(const _QUELDO_CONFIG_t& config, const _QUELDO_STATUS_t& status, TrState trState);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* AddLamp(const QString& name);
    QLabel* AddText(const QString& name, std::unique_ptr<QLabel> made = nullptr);
    void AddSeparator();

    // The panes lie on a strip outside any layout of the window, so that a pane that grows with its text
    // lays out the bar alone.
    QWidget* strip_;
    QHBoxLayout* row_;
    int leastWidth_ = 0;
    QLabel* runLamp_;
    QLabel* runState_;
    QLabel* mode_;
    QLabel* input_;
    QLabel* time_;
    QLabel* signal_;
    QLabel* trLamp_;
    QLabel* logLamp_;
    QLabel* recordLamp_;
    QLabel* recording_;
};

}  // namespace strevan
