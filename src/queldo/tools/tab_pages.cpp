#include "queldo/tools/tab_pages.h"

#include <QPainter>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kTabHeight = 28;
constexpr int kTabPadding = 14;
constexpr int kTightPadding = 4;
constexpr int kMarkHeight = 2;

class FlatTabBar : public QTabBar {
public:
    explicit FlatTabBar(TabPages::Look look) : dark_(look == TabPages::Look::Dark) {
        setExpanding(false);
        setDrawBase(false);
        setUsesScrollButtons(false);
        setAttribute(Qt::WA_Hover);
    }

    QSize minimumSizeHint() const override { return {0, kTabHeight}; }

protected:
    QSize tabSizeHint(int index) const override { return SizeWith(index, kTabPadding); }
    QSize minimumTabSizeHint(int index) const override { return SizeWith(index, kTightPadding); }

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.fillRect(rect(), dark_ ? theme::kChromeRaised : theme::kShade);
        if (!dark_) painter.fillRect(0, height() - 1, width(), 1, theme::kBorder);
        for (int index = 0; index < count(); ++index) {
            PaintTab(painter, index);
        }
    }

private:
    QSize SizeWith(int index, int padding) const {
        return {fontMetrics().horizontalAdvance(tabText(index)) + 2 * padding, kTabHeight};
    }

    void PaintTab(QPainter& painter, int index) const {
        const QRect tab = tabRect(index);
        const bool hovered = underMouse() && tab.contains(mapFromGlobal(QCursor::pos()));
        if (index == currentIndex()) {
            painter.fillRect(tab, theme::kBackground);
            painter.fillRect(tab.left(), tab.top(), tab.width(), kMarkHeight,
                             dark_ ? theme::kChromeAccent : theme::kAccent);
            painter.setPen(theme::kText);
        } else {
            if (hovered) painter.fillRect(tab, dark_ ? theme::kChromeRaised.lighter(125) : theme::kBorder);
            painter.setPen(dark_ ? theme::kChromeText : theme::kMutedText);
        }
        QFont tabFont = font();
        tabFont.setUnderline(hasFocus() && index == currentIndex() &&
                             window()->testAttribute(Qt::WA_KeyboardFocusChange));
        painter.setFont(tabFont);
        painter.drawText(tab.adjusted(0, kMarkHeight, 0, 0), Qt::AlignCenter,
                         fontMetrics().elidedText(tabText(index), Qt::ElideRight, tab.width()));
    }

    const bool dark_;
};

}  // namespace

TabPages::TabPages(const QString& objectName, Look look, QWidget* parent)
    : QWidget(parent), bar_(new FlatTabBar(look)), pages_(new QStackedWidget) {
    setObjectName(objectName);
    // A hidden page must not keep the pane from shrinking.
    pages_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(pages_, 1);
    connect(bar_, &QTabBar::currentChanged, this, [this](int index) {
        pages_->setCurrentIndex(index);
        emit CurrentChanged(index);
    });
}

void TabPages::AddPage(const QString& title, QWidget* page) {
    pages_->addWidget(page);
    bar_->addTab(title);
}

int TabPages::Count() const {
    return bar_->count();
}

int TabPages::Current() const {
    return bar_->currentIndex();
}

void TabPages::SetCurrent(int index) {
    bar_->setCurrentIndex(index);
}

QWidget* TabPages::Page(int index) const {
    return pages_->widget(index);
}

}  // namespace strevan
