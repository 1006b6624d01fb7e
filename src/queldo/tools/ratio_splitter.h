// Two panes that keep their proportions when the window is resized.
#pragma once

#include <QSplitter>

namespace strevan {

class RatioSplitter : public QSplitter {
    Q_OBJECT

public:
    // `ratio` is the share of the first pane. Hiding a pane's widget gives the other one all the room.
    RatioSplitter(Qt::Orientation orientation, double ratio, QWidget* first, QWidget* second,
                  QWidget* parent = nullptr);

    // Forgets where the user has dragged the bar to.
    void ResetRatio();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int Room() const;
    void ApplyRatio();

    const double initialRatio_;
    double ratio_;
};

}  // namespace strevan
