#include "queldo/tools/segment_delegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "queldo/tools/theme.h"
#include "queldo/tools/tree_model.h"

namespace strevan {
namespace {

constexpr int kMargin = 5;
constexpr int kIconGap = 5;
constexpr int kSegmentGap = 3;
constexpr int kRowPadding = 6;
constexpr QSize kLargestIcon(64, 16);

QFont FontOf(const Segment& segment, QFont font) {
    font.setBold(segment.style.bold);
    return font;
}

// Far more than a screen shows.
constexpr size_t kShapedTexts = 4096;

QStaticText PlainStaticText(const QString& text) {
    QStaticText shaped(text);
    shaped.setTextFormat(Qt::PlainText);
    return shaped;
}

// Where QPainter::drawText would put a single line at the left of `rect`.
QPointF LeftPlace(const QRect& rect, const QFontMetricsF& metrics) {
    return {qreal(rect.x()), rect.y() + (rect.height() - metrics.ascent() - metrics.descent()) / 2};
}

}  // namespace

SegmentDelegate::SegmentDelegate(QObject* parent) : QStyledItemDelegate(parent), iconSource_(LoadIcon) {}

void SegmentDelegate::SetIconSource(IconSource source) {
    iconSource_ = std::move(source);
    icons_.clear();
}

SegmentDelegate::RowIcons SegmentDelegate::IconsOf(const QModelIndex& index) const {
    RowIcons icons;
    if (index.column() > 0) return icons;
    const TreeRow& row = *TreeModel::RowAt(index);
    for (const std::string* name : {&row.stateIcon, &row.icon}) {
        if (name->empty()) continue;
        const auto [entry, isNew] = icons_.try_emplace(*name);
        if (isNew) {
            const QIcon icon = iconSource_(*name);
            entry->second = {.icon = icon, .size = icon.actualSize(kLargestIcon)};
        }
        icons.icons.at(icons.count++) = &entry->second;
    }
    return icons;
}

SegmentDelegate::ShapedText& SegmentDelegate::Shape(const Segment& segment, const QFont& font) const {
    if (font != shapedFont_) {
        shapedFont_ = font;
        for (auto& texts : {&shaped_[0], &shaped_[1], &previous_[0], &previous_[1]}) {
            texts->clear();
        }
    }
    auto& shaped = shaped_[segment.style.bold ? 1 : 0];
    auto& previous = previous_[segment.style.bold ? 1 : 0];
    if (const auto found = shaped.find(segment.text); found != shaped.end()) return found->second;
    if (shaped.size() == kShapedTexts) previous = std::exchange(shaped, {});
    if (auto kept = previous.extract(segment.text)) return shaped.insert(std::move(kept)).position->second;
    const QString text = QString::fromStdString(OneLine(segment.text));
    const int width = QFontMetrics(FontOf(segment, font)).horizontalAdvance(text);
    return shaped.try_emplace(segment.text, ShapedText{text, width, PlainStaticText(text)}).first->second;
}

std::span<const Segment> SegmentDelegate::SegmentsOf(const QModelIndex& index) {
    const TreeRow& row = *TreeModel::RowAt(index);
    const size_t column = index.column();
    if (column == 0) return row.label;
    if (column > row.columns.size()) return {};
    return {&row.columns[column - 1], 1};
}

void SegmentDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    painter->save();
    painter->setClipRect(option.rect, Qt::IntersectClip);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (const auto background = TreeModel::RowAt(index)->background) {
        painter->fillRect(option.rect, selected ? theme::kAccent : FromBgr(*background));
    } else if (selected) {
        painter->fillRect(option.rect, theme::kSelection);
    }

    QRect rest = option.rect.adjusted(kMargin, 0, -kMargin, 0);
    // As QIcon::paint draws it, without looking it up again.
    const qreal ratio = painter->device()->devicePixelRatio();
    for (SizedIcon* icon : IconsOf(index)) {
        if (icon->pixmapRatio != ratio) {
            icon->pixmap = icon->icon.pixmap(icon->size, ratio);
            icon->pixmapRatio = ratio;
        }
        const QPoint corner(rest.left(), rest.top() + (rest.height() - icon->size.height()) / 2);
        painter->drawPixmap(QRect(corner, icon->size), icon->pixmap);
        rest.setLeft(rest.left() + icon->size.width() + kIconGap);
    }

    const std::span<const Segment> segments = SegmentsOf(index);
    const int alignment =
        segments.size() == 1 ? index.data(Qt::TextAlignmentRole).toInt() : int(Qt::AlignVCenter);
    for (const Segment& segment : segments) {
        if (rest.width() <= 0) break;
        ShapedText& shaped = Shape(segment, option.font);
        painter->setFont(FontOf(segment, option.font));
        painter->setPen(FromBgr(segment.style.color));
        const bool isCut = shaped.width > rest.width();
        if (isCut && shaped.elidedFor != rest.width()) {
            shaped.elidedFor = rest.width();
            shaped.elided =
                PlainStaticText(painter->fontMetrics().elidedText(shaped.text, Qt::ElideRight, rest.width()));
        }
        const QStaticText& drawn = isCut ? shaped.elided : shaped.whole;
        if (alignment & (Qt::AlignRight | Qt::AlignHCenter)) {
            // Where drawText puts such a text depends on rounding of its own.
            painter->drawText(rest, alignment | Qt::TextSingleLine, drawn.text());
        } else {
            painter->drawStaticText(LeftPlace(rest, QFontMetricsF(painter->font())), drawn);
        }
        rest.setLeft(rest.left() + shaped.width + kSegmentGap);
    }
    painter->restore();
}

QSize SegmentDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    int width = 2 * kMargin;
    for (const SizedIcon* icon : IconsOf(index)) {
        width += icon->size.width() + kIconGap;
    }
    for (const Segment& segment : SegmentsOf(index)) {
        width += Shape(segment, option.font).width + kSegmentGap;
    }
    return {width, std::max(option.fontMetrics.height(), kLargestIcon.height()) + kRowPadding};
}

bool SegmentDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!index.isValid() || sizeHint(option, index).width() - kSegmentGap <= option.rect.width()) {
        QToolTip::hideText();
        return false;
    }
    // A tool tip takes markup, and the text may come from the stream.
    QToolTip::showText(event->globalPos(),
                       "<p style='white-space:pre'>" + index.data().toString().toHtmlEscaped(), view);
    return true;
}

}  // namespace strevan
