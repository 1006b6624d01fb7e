/*
 * Lays out captioned groups of buttons in a grid of two rows, buttons above and captions below, to
 * the right of a corner with the application button. Each AddButton call takes the next free
 * column, and a change of caption first spends one on a separator. The buttons paint themselves
 * and take their text, icon and state from their QAction, so a change to the action shows without
 * a call to the ribbon. A split button has two halves: the icon runs the action and the label
 * opens the menu.
 */
#include "queldo/shell/ribbon.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kIconSize = 32;
constexpr int kIconTop = 4;
// 4 + 32 + 1 = 37, which leaves the lower 30 of the 67 pixels to the label. This is also the line
// between the two halves of a split button.
constexpr int kLabelTop = kIconTop + kIconSize + 1;
constexpr int kButtonHeight = 67;
constexpr int kButtonWidth = 58;
constexpr int kLabelPadding = 5;
constexpr int kLabelPixels = 11;
constexpr int kApplicationButtonSize = 45;
constexpr QMargins kGroupMargins(3, 4, 3, 3);
constexpr double kDisabledOpacity = 0.3;

// The menu belongs to `parent` and goes with it.
QMenu* MakeMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setStyleSheet(QString("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px; }"
                                "QMenu::item { padding: 6px 28px 6px 12px; border-radius: 4px; }"
                                "QMenu::item:selected { background: %3; }"
                                "QMenu::item:disabled { color: %4; }"
                                "QMenu::icon { padding-left: 12px; }")
                            .arg(theme::kChromeDeep.name(), theme::kChromeText.name(),
                                 theme::kChromeRaised.name(), theme::kMutedText.name()));
    return menu;
}

QLabel* MakeCaption(const QString& text) {
    auto* caption = new QLabel(text);
    caption->setAlignment(Qt::AlignCenter);
    caption->setForegroundRole(QPalette::PlaceholderText);
    return caption;
}

QWidget* MakeSeparator() {
    auto* line = new QFrame;
    line->setFrameStyle(QFrame::VLine | QFrame::Plain);
    line->setFixedWidth(5);
    line->setStyleSheet("color: " + theme::kChromeRaised.lighter(120).name());
    return line;
}

// A button whose label is broken at its spaces, one word to a line. It replaces the painting of
// QToolButton altogether, so a state that should be visible has to be drawn in paintEvent.
class RibbonButton : public QToolButton {
public:
    explicit RibbonButton(QAction* action) {
        setDefaultAction(action);
        setObjectName(action->objectName());
        setAttribute(Qt::WA_Hover);
        // Reached with the Tab key only, so a click leaves the keyboard focus in the pane where
        // the user was working.
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // A widest word of 40 pixels gives 40 + 10 = 50, so the usual 58 holds; one of 60 gives 70.
    QSize sizeHint() const override {
        return {std::max(kButtonWidth, WidestWord() + 2 * kLabelPadding), kButtonHeight};
    }
    // The least width still shows the icon and the whole of each word, but gives up the padding.
    QSize minimumSizeHint() const override { return {std::max(kIconSize, WidestWord() + 2), kButtonHeight}; }

protected:
    // A left click at y = 37 or below opens the menu and never reaches QToolButton, so the action
    // does not run. Above that, or without a menu, it is an ordinary click.
    void mousePressEvent(QMouseEvent* event) override {
        if (menu() && event->button() == Qt::LeftButton && event->position().y() >= kLabelTop)
            return showMenu();
        QToolButton::mousePressEvent(event);
    }

    // The Down key is the keyboard's way to the menu, as the keys that press the button run its
    // action.
    void keyPressEvent(QKeyEvent* event) override {
        if (menu() && event->key() == Qt::Key_Down) return showMenu();
        QToolButton::keyPressEvent(event);
    }

    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        PaintPanel(painter);
        // Set after the panel is drawn, so a disabled button fades its icon, label and chevron but
        // not its background.
        if (!isEnabled()) painter.setOpacity(kDisabledOpacity);
        icon().paint(&painter, (width() - kIconSize) / 2, kIconTop, kIconSize, kIconSize);
        painter.setPen(theme::kChromeText);
        painter.drawText(rect().adjusted(0, kLabelTop, 0, 0), Qt::AlignHCenter, text().replace(' ', '\n'));
        if (!menu()) return;
        painter.setPen(QPen(theme::kChromeMutedText, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Moves the origin to the middle of the lower edge, so nothing after this may use the
        // button's own coordinates.
        painter.translate(width() / 2.0, height() - 9);
        const QPointF chevron[] = {{-3.5, -1.75}, {0, 1.75}, {3.5, -1.75}};
        painter.drawPolyline(chevron, std::size(chevron));
    }

private:
    int WidestWord() const { return fontMetrics().size(0, text().replace(' ', '\n')).width(); }

    void PaintPanel(QPainter& painter) const {
        const bool hovered = isEnabled() && underMouse();
        QColor fill = hovered ? theme::kChromeRaised : QColor(Qt::transparent);
        // Checked or pressed outweighs plain hovering, which then only makes the accent a little
        // stronger.
        if (isChecked() || isDown()) {
            fill = theme::kChromeAccent;
            fill.setAlpha(hovered ? 70 : 48);
        }
        painter.setBrush(fill);
        // The outline shows only once the window has seen the focus moved by keyboard.
        painter.setPen(hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)
                           ? theme::kChromeAccent
                           : Qt::transparent);
        // Half a pixel inwards, so that the one-pixel outline falls on whole pixels and is not cut
        // off at the edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        if (hovered && menu()) painter.fillRect(0, kLabelTop - 1, width(), 1, theme::kChrome);
    }
};

QWidget* MakeApplicationCorner(const QString& category, QAction* action) {
    auto* button = new QToolButton;
    button->setObjectName("Application");
    button->setIcon(LoadIcon("application"));
    button->setIconSize(QSize(kApplicationButtonSize - 5, kApplicationButtonSize - 5));
    button->setFixedSize(kApplicationButtonSize, kApplicationButtonSize);
    button->setStyleSheet("QToolButton { border: none; } QToolButton::menu-indicator { image: none; }");
    button->setToolTip(QApplication::applicationName());
    button->setShortcut(Qt::ALT | Qt::Key_F);
    button->setFocusPolicy(Qt::NoFocus);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(MakeMenu(button));
    // The menu only shows the action; it does not become its owner.
    button->menu()->addAction(action);

    auto* corner = new QWidget;
    corner->setFixedWidth(kApplicationButtonSize + 13);
    theme::Fill(*corner, theme::kChromeDeep);
    auto* layout = new QVBoxLayout(corner);
    layout->setContentsMargins(kGroupMargins);
    layout->addWidget(button, 1, Qt::AlignCenter);
    layout->addWidget(MakeCaption(category));
    return corner;
}

}  // namespace

// All the buttons share one grid, so that a narrow window takes the same from each of them.
Ribbon::Ribbon(const QString& category, QAction* applicationAction) : grid_(new QGridLayout) {
    setObjectName("ribbon");
    // The width hint is ignored, so a long row of buttons does not dictate the width of the
    // window.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    theme::FillAsChrome(*this, theme::kChrome);
    QFont small = font();
    small.setPixelSize(kLabelPixels);
    setFont(small);

    grid_->setContentsMargins(kGroupMargins);
    grid_->setHorizontalSpacing(1);
    grid_->setVerticalSpacing(2);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(MakeApplicationCorner(category, applicationAction));
    layout->addLayout(grid_);
    layout->addStretch(1);
}

// With two buttons in the first group, they take columns 0 and 1, the separator takes 2 and the
// next group starts at 3. Only the previous caption is compared, so a caption that returns later
// starts a second group.
QMenu* Ribbon::AddButton(const QString& caption, QAction* action, bool split) {
    if (!caption_ || caption_->text() != caption) {
        if (caption_) grid_->addWidget(MakeSeparator(), 0, columns_++, 2, 1);
        caption_ = MakeCaption(caption);
        groupStart_ = columns_;
    }
    auto* button = new RibbonButton(action);
    grid_->addWidget(button, 0, columns_++);
    // A grid cannot widen the span of a widget it holds, so the caption is taken out and put back
    // across all columns of its group. For a group's first button the removal does nothing.
    grid_->removeWidget(caption_);
    grid_->addWidget(caption_, 1, groupStart_, 1, columns_ - groupStart_);
    if (split) button->setMenu(MakeMenu(button));
    // Null unless the button is split.
    return button->menu();
}

}  // namespace strevan
