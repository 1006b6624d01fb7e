#include "queldo/views/history/dump_view.h"

#include <QPainter>
#include <QScrollBar>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

constexpr QColor kAddressColor = FromBgr(0x0A6210);

}  // namespace

DumpView::DumpView(const QString& objectName, QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(objectName);
    setFont(theme::FixedFont());
    setFrameShape(QFrame::NoFrame);
}

QString DumpView::AddressText(size_t address) {
    return QString::asprintf("  %05zX  ", address);
}

QChar DumpView::CharacterOf(uint8_t byte) {
    return QLatin1Char(byte >= ' ' && byte <= '}' ? static_cast<char>(byte) : '.');
}

qreal DumpView::CellWidth() const {
    return QFontMetricsF(font()).horizontalAdvance('0');
}

int DumpView::LineHeight() const {
    return fontMetrics().height() + 4;
}

int DumpView::HeaderHeight() const {
    return LineHeight() + 6;
}

void DumpView::Relayout(std::vector<Column> columns) {
    columns_ = std::move(columns);
    columns_.insert(columns_.begin(), {"Address", kAddressWidth});
    FitScrollBars();
    viewport()->update();
}

void DumpView::FitScrollBars() {
    const int visibleLines = std::max(1, (viewport()->height() - HeaderHeight()) / LineHeight());
    verticalScrollBar()->setPageStep(visibleLines);
    verticalScrollBar()->setRange(0, LineCount() - visibleLines);
    int cells = 0;
    for (const Column& column : columns_) {
        cells += column.width;
    }
    horizontalScrollBar()->setSingleStep(qRound(3 * CellWidth()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, qRound(cells * CellWidth()) - viewport()->width());
}

void DumpView::ScrollToLine(int index) {
    QScrollBar& bar = *verticalScrollBar();
    if (index < bar.value() || index >= bar.value() + bar.pageStep())
        bar.setValue(index - bar.pageStep() / 3);
}

void DumpView::resizeEvent(QResizeEvent* /*event*/) {
    FitScrollBars();
}

void DumpView::PaintHeader(QPainter& painter, qreal left) const {
    const int height = HeaderHeight();
    painter.fillRect(0, 0, viewport()->width(), height, theme::kShade);
    painter.fillRect(0, height - 1, viewport()->width(), 1, theme::kBorder);
    painter.setFont(theme::TextFont());
    painter.setPen(theme::kText);
    for (const Column& column : columns_) {
        const QRectF cell(left, 0, column.width * CellWidth(), height);
        painter.drawText(cell, Qt::AlignCenter, column.heading);
        left = cell.right();
        painter.fillRect(qRound(left) - 1, 0, 1, height, theme::kBorder);
    }
}

void DumpView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), theme::kBackground);
    painter.setFont(font());
    const qreal left = -horizontalScrollBar()->value();
    const qreal cell = CellWidth();
    int top = HeaderHeight() + 2;
    for (int index = verticalScrollBar()->value(); index < LineCount() && top < viewport()->height();
         ++index) {
        const Line line = LineAt(index);
        if (line.highlightTo > line.highlightFrom) {
            const qreal width = (line.highlightTo - line.highlightFrom) * cell;
            painter.fillRect(QRectF(left + line.highlightFrom * cell - 1, top, width + 2, LineHeight()),
                             kHighlight);
        }
        const qreal baseline = top + 2 + fontMetrics().ascent();
        painter.setPen(kAddressColor);
        painter.drawText(QPointF(left, baseline), line.text.first(kAddressWidth));
        painter.setPen(theme::kText);
        painter.drawText(QPointF(left + kAddressWidth * cell, baseline), line.text.sliced(kAddressWidth));
        top += LineHeight();
    }
    PaintHeader(painter, left);
}

}  // namespace strevan
