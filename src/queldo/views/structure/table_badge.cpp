#include "queldo/views/structure/table_badge.h"

#include <QPainter>
#include <QPixmap>

#include "queldo/tools/theme.h"
#include "queldo/views/structure/table_icon.h"

namespace strevan {
namespace {

constexpr QSize kBadgeSize(34, 16);
constexpr int kFontPixels = 9;
constexpr int kTextMargin = 2;
constexpr int kLargestScale = 3;

QColor ColorOf(TableFamily family) {
    switch (family) {
        case TableFamily::Mpeg2: return theme::kAccent;
        case TableFamily::Dvb: return {0x23, 0x8B, 0x4D};
        case TableFamily::Atsc: return {0x84, 0x55, 0xC8};
        case TableFamily::Other: break;
    }
    return {0xC4, 0x72, 0x08};
}

QPixmap PaintBadge(const TableBadge& badge, int scale) {
    QPixmap pixmap(kBadgeSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF({}, kBadgeSize).adjusted(0, 1, 0, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ColorOf(badge.family));
    painter.drawRoundedRect(plate, 3, 3);

    const QString text = QString::fromStdString(std::string(badge.text));
    QFont font = theme::TextFont();
    font.setPixelSize(kFontPixels);
    font.setBold(true);
    const int room = kBadgeSize.width() - 2 * kTextMargin;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width > room) font.setStretch(100 * room / width);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, text);
    return pixmap;
}

}  // namespace

QIcon LoadTreeIcon(const std::string& name) {
    const TableBadge* badge = FindTableBadge(name);
    if (!badge) return LoadIcon(name);
    QIcon icon;
    for (int scale = 1; scale <= kLargestScale; ++scale) {
        icon.addPixmap(PaintBadge(*badge, scale));
    }
    return icon;
}

}  // namespace strevan
