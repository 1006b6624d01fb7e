// Paints the cells of a TreeView: icons, then segments, each in its own colour and weight.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <span>
#include <string>
#include <unordered_map>

#include "queldo/tools/tree_row.h"

namespace strevan {

// An icon is drawn 16 pixels high and as wide as its own proportions make it.
using IconSource = std::function<QIcon(const std::string& name)>;

class SegmentDelegate : public QStyledItemDelegate {
public:
    explicit SegmentDelegate(QObject* parent);

    // Is asked once for each name.
    void SetIconSource(IconSource source);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The whole text of a cell that is cut short.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

private:
    struct SizedIcon {
        QIcon icon;
        QSize size;
        // Drawn for the device pixel ratio that it was last drawn for; 0 before.
        QPixmap pixmap;
        qreal pixmapRatio = 0;
    };

    // A text laid out once, and cut short for the last width that it had to fit.
    struct ShapedText {
        QString text;
        int width = 0;
        QStaticText whole;
        int elidedFor = -1;
        QStaticText elided;
    };

    // The state icon and the other, as far as the row has them.
    struct RowIcons {
        std::array<SizedIcon*, 2> icons{};
        size_t count = 0;

        SizedIcon* const* begin() const { return icons.data(); }
        SizedIcon* const* end() const { return icons.data() + count; }
    };

    RowIcons IconsOf(const QModelIndex& index) const;
    static std::span<const Segment> SegmentsOf(const QModelIndex& index);
    ShapedText& Shape(const Segment& segment, const QFont& font) const;

    IconSource iconSource_;
    mutable std::unordered_map<std::string, SizedIcon> icons_;
    // Texts change at every refresh. When `shaped` is full it becomes `previous`, and what is drawn again
    // moves back from there; the rest is let go at the next turn. One pair for each weight, all for one font.
    mutable QFont shapedFont_;
    mutable std::unordered_map<std::string, ShapedText> shaped_[2];
    mutable std::unordered_map<std::string, ShapedText> previous_[2];
};

}  // namespace strevan
