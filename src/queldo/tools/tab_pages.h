// A flat row of tabs over a stack of pages.
#pragma once

#include <QWidget>

class QStackedWidget;
class QTabBar;

namespace strevan {

class TabPages : public QWidget {
    Q_OBJECT

public:
    // Dark heads a pane of the window; light divides a panel.
    enum class Look { Dark, Light };

    explicit TabPages(const QString& objectName, Look look = Look::Dark, QWidget* parent = nullptr);

    void AddPage(const QString& title, QWidget* page);

    int Count() const;
    int Current() const;
    void SetCurrent(int index);
    QWidget* Page(int index) const;
    QTabBar* Bar() const { return bar_; }

Q_SIGNALS:
    void CurrentChanged(int index);

private:
    QTabBar* bar_;
    QStackedWidget* pages_;
};

}  // namespace strevan
