// The band of captioned groups of buttons along the top of the window.
#pragma once

#include <QWidget>

class QGridLayout;
class QLabel;
class QMenu;

namespace strevan {

class Ribbon : public QWidget {
public:
    // `applicationAction` is all that the menu of the application button holds.
    Ribbon(const QString& category, QAction* applicationAction);

    // Returns the menu, which is empty at first, when `split`: the lower half of the button then opens it.
    // A caption that differs from that of the previous button starts a new group.
    QMenu* AddButton(const QString& caption, QAction* action, bool split);

private:
    QGridLayout* grid_;
    int columns_ = 0;
    // Of the last group.
    QLabel* caption_ = nullptr;
    int groupStart_ = 0;
};

}  // namespace strevan
