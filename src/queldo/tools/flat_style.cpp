/*
 * Paints flat versions of chosen widget parts and leaves the rest to the base style. The draw
 * overrides pick a helper by element; the helpers share DrawBox for rounded shapes, and sliders
 * and progress bars share DrawTrack. A scroll bar's geometry comes from subControlRect alone,
 * which both the painting here and Qt's hit testing ask, so the thumb is seen where it can be
 * grabbed. Nothing is kept between calls: each works from its option and the theme.
 */
#include "queldo/tools/flat_style.h"

#include <QPainter>
#include <QStyleOption>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr int kControlHeight = 26;
constexpr int kHeaderHeight = 24;
constexpr int kScrollBarWidth = 12;
constexpr int kThumbMinLength = 28;
constexpr double kRadius = 3.5;
constexpr double kTrackHeight = 6;
constexpr int kWindowMargin = 16;

void DrawBox(QPainter* painter, const QRectF& rect, const QColor& fill, const QColor& border) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(fill);
    painter->setPen(border);
    // The inset of half a pixel puts the one-pixel pen on pixel centres: a box from 0 to 20 has
    // its border at 0.5 and 19.5, sharp and inside the rectangle.
    painter->drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter->restore();
}

QColor BorderOf(const QStyleOption& option) {
    // Tested first, so a disabled widget never shows the focus colour.
    if (!option.state.testFlag(QStyle::State_Enabled)) return theme::kGrid;
    return option.state.testFlag(QStyle::State_HasFocus) ? theme::kAccent : theme::kBorder;
}

// The later tests win: a hovered button that is pressed gets kSelection, and a disabled one
// kBackground whatever its other states.
void DrawButton(const QStyleOption& option, QPainter* painter) {
    QColor fill = Qt::white;
    if (option.state.testFlag(QStyle::State_MouseOver)) fill = theme::kGrid;
    if (option.state.testAnyFlags(QStyle::State_Sunken | QStyle::State_On)) fill = theme::kSelection;
    if (!option.state.testFlag(QStyle::State_Enabled)) fill = theme::kBackground;
    DrawBox(painter, option.rect, fill, BorderOf(option));
}

// A read-only field is shaded like a disabled one but still takes the accent border on focus,
// since BorderOf does not look at read-only.
void DrawField(const QStyleOption& option, QPainter* painter) {
    const bool editable =
        option.state.testFlag(QStyle::State_Enabled) && !option.state.testFlag(QStyle::State_ReadOnly);
    DrawBox(painter, option.rect, editable ? QColor(Qt::white) : theme::kShade, BorderOf(option));
}

void DrawCheckBox(const QStyleOption& option, QPainter* painter) {
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    if (!option.state.testFlag(QStyle::State_On)) {
        return DrawBox(painter, option.rect, enabled ? QColor(Qt::white) : theme::kShade,
                       enabled ? theme::kMutedText : theme::kBorder);
    }
    const QColor fill = enabled ? theme::kAccent : theme::kBorder;
    DrawBox(painter, option.rect, fill, fill);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::white, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The tick's points are offsets from the centre. QRectF gives the true one, 7 for a box 14
    // wide, where QRect would round to 6.
    painter->translate(QRectF(option.rect).center());
    const QPointF tick[] = {{-3.3, 0.2}, {-1, 2.6}, {3.4, -2.5}};
    painter->drawPolyline(tick, std::size(tick));
    painter->restore();
}

// A heading over a white card.
void DrawGroup(const QStyleOptionGroupBox& group, const QRect& label, QPainter* painter) {
    // The card starts below the label: a label 16 high at the top has its bottom at 15, so the
    // card begins at 19.
    DrawBox(painter, group.rect.adjusted(0, label.bottom() + 4, 0, 0), Qt::white, theme::kBorder);
    painter->save();
    QFont bold = painter->font();
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(theme::kText);
    // Only the label's bottom is used. The text has the whole width of the group, so the bold
    // letters are not cut to the label's width.
    painter->drawText(QRect(1, 0, group.rect.width(), label.bottom()), Qt::AlignVCenter, group.text);
    painter->restore();
}

// A thin horizontal track, lit from its left end.
void DrawTrack(QPainter* painter, const QRectF& rect, double litWidth) {
    QRectF track(rect.left(), rect.center().y() - kTrackHeight / 2, rect.width(), kTrackHeight);
    DrawBox(painter, track, theme::kBorder, theme::kBorder);
    track.setWidth(litWidth);
    // A lit part narrower than the track is high is left out: 5 of 200 pixels still shows an unlit
    // track.
    if (litWidth >= kTrackHeight) DrawBox(painter, track, theme::kAccent, theme::kAccent);
}

void DrawSlider(const QStyleOption& option, const QRectF& handle, QPainter* painter) {
    // The handle's centre serves as the lit width, which holds while the option's rectangle starts
    // at x = 0, as a widget's own does.
    DrawTrack(painter, option.rect, handle.center().x());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(option.state.testFlag(QStyle::State_HasFocus) ? theme::kSelection : QColor(Qt::white));
    painter->setPen(QPen(theme::kAccent, 2));
    painter->drawEllipse(QPointF(handle.center().x(), QRectF(option.rect).center().y()), 6, 6);
    painter->restore();
}

// The bar has no arrows: the groove is all of it.
QRect ScrollBarPart(const QStyleOptionSlider& bar, QStyle::SubControl part) {
    const bool horizontal = bar.orientation == Qt::Horizontal;
    const int length = horizontal ? bar.rect.width() : bar.rect.height();
    // The whole content is the range plus one page. It is counted in 64 bits because the range
    // alone can exceed an int, and is at least 1 because it divides below.
    const int64_t extent = std::max<int64_t>(1, int64_t{bar.maximum} - bar.minimum + bar.pageStep);
    // The thumb takes the page's share of the bar. With length 200, range 0 to 900 and page 100
    // that is 20, raised to 28 to stay easy to grab; a bar shorter than 28 is all thumb.
    const int thumb =
        std::min(length, std::max(kThumbMinLength, int(int64_t{length} * bar.pageStep / extent)));
    // The thumb travels over what it leaves free, here 172: position 450 starts it at 86, and 900
    // at 172, so that it ends exactly at 200.
    const int start = QStyle::sliderPositionFromValue(bar.minimum, bar.maximum, bar.sliderPosition,
                                                      length - thumb, bar.upsideDown);
    const auto stretch = [&](int from, int to) {
        return horizontal ? QRect(from, 0, to - from, bar.rect.height())
                          : QRect(0, from, bar.rect.width(), to - from);
    };
    switch (part) {
        case QStyle::SC_ScrollBarGroove: return stretch(0, length);
        // The two pages and the thumb meet without gap or overlap, so a point along the bar
        // belongs to one of them.
        case QStyle::SC_ScrollBarSubPage: return stretch(0, start);
        case QStyle::SC_ScrollBarSlider: return stretch(start, start + thumb);
        case QStyle::SC_ScrollBarAddPage: return stretch(start + thumb, length);
        // The arrow buttons get an empty rectangle.
        default: return {};
    }
}

}  // namespace

void FlatStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
    // A line edit without a frame, such as the editor inside a combo box, has line width 0. It
    // goes on to the base style, so no second border appears inside the outer one.
    if (element == PE_PanelLineEdit && frame && frame->lineWidth > 0) return DrawField(*option, painter);
    switch (element) {
        case PE_PanelButtonCommand: return DrawButton(*option, painter);
        case PE_IndicatorCheckBox: return DrawCheckBox(*option, painter);
        // The transparent fill leaves what is already painted inside the frame.
        case PE_Frame: return DrawBox(painter, option->rect, Qt::transparent, theme::kBorder);
        case PE_PanelScrollAreaCorner: return painter->fillRect(option->rect, theme::kBackground);
        default: return QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void FlatStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    const QRect& rect = option->rect;
    switch (element) {
        case CE_HeaderSection:
        case CE_HeaderEmptyArea:
            painter->fillRect(rect, theme::kShade);
            // The bottom of a QRect is its last row of pixels, so the line lies inside the
            // section.
            painter->fillRect(rect.left(), rect.bottom(), rect.width(), 1, theme::kBorder);
            painter->fillRect(rect.right(), rect.top() + 5, 1, rect.height() - 10, theme::kBorder);
            return;
        case CE_ProgressBar: {
            const auto& bar = *static_cast<const QStyleOptionProgressBar*>(option);
            // Progress 25 of 0 to 100 on a bar 200 wide lights 50. An empty range, or progress
            // below the minimum, gives 0 and an unlit track. As the whole control is drawn here,
            // no percentage text appears.
            return DrawTrack(painter, rect,
                             sliderPositionFromValue(bar.minimum, bar.maximum, bar.progress, rect.width()));
        }
        case CE_Splitter: return painter->fillRect(rect, theme::kBorder);
        default: return QProxyStyle::drawControl(element, option, painter, widget);
    }
}

void FlatStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
    if (const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option)) {
        return DrawGroup(*group, subControlRect(control, option, SC_GroupBoxLabel, widget), painter);
    }
    // A vertical slider goes to the base style, as DrawTrack only draws horizontally.
    if (control == CC_Slider && option->state.testFlag(State_Horizontal)) {
        return DrawSlider(*option, subControlRect(control, option, SC_SliderHandle, widget), painter);
    }
    if (control != CC_ScrollBar) return QProxyStyle::drawComplexControl(control, option, painter, widget);
    painter->fillRect(option->rect, theme::kBackground);
    const QColor color =
        option->state.testAnyFlags(State_MouseOver | State_Sunken) ? theme::kChromeMutedText : theme::kBorder;
    // The thumb is drawn 2 pixels smaller on each side than the area that takes the mouse: 8 wide
    // in a bar of 12.
    DrawBox(painter, subControlRect(control, option, SC_ScrollBarSlider, widget).adjusted(2, 2, -2, -2),
            color, color);
}

QRect FlatStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                const QWidget* widget) const {
    const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // Sliders use the same option class, so the control must be checked as well as the cast.
    if (control == CC_ScrollBar && bar) return ScrollBarPart(*bar, part);
    return QProxyStyle::subControlRect(control, option, part, widget);
}

QSize FlatStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                  const QWidget* widget) const {
    const QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    switch (type) {
        case CT_PushButton:
        case CT_ComboBox:
        // The zero width leaves the base style's width alone, and the height is only a minimum: 80
        // by 21 becomes 80 by 26, while a height of 34 stays.
        case CT_LineEdit: return size.expandedTo({0, kControlHeight});
        case CT_HeaderSection:
        case CT_ItemViewItem: return size.expandedTo({0, kHeaderHeight});
        default: return size;
    }
}

int FlatStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const bool ofWindow = widget && widget->inherits("QDialog");
    // Relies on Qt numbering the left, top, right and bottom margins in a row. Only layouts set on
    // the dialog itself get this margin; those of widgets inside it keep the base style's.
    if (ofWindow && PM_LayoutLeftMargin <= metric && metric <= PM_LayoutBottomMargin) return kWindowMargin;
    switch (metric) {
        case PM_LayoutHorizontalSpacing:
        case PM_LayoutVerticalSpacing: return 8;
        case PM_ScrollBarExtent: return kScrollBarWidth;
        case PM_HeaderMargin: return 5;
        default: return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int FlatStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                         QStyleHintReturn* data) const {
    switch (hint) {
        // Without the popup style the list opens below the combo box, not over it like a menu.
        case SH_ComboBox_Popup:
        case SH_DialogButtonBox_ButtonsHaveIcons:
        case SH_EtchDisabledText: return 0;
        default: return QProxyStyle::styleHint(hint, option, widget, data);
    }
}

}  // namespace strevan
