/*
 * Paints one graph, as sample lines, as labelled bars or both, with its texts above. The widget
 * keeps the graph data and the mouse position, and a change to either asks for a repaint. Each
 * paint makes a fresh painter object that starts with nearly the full widget as its plot area;
 * texts, bar labels and axis labels cut their share off it, and only then are bars, limits and
 * lines placed. That order is binding, as the mapping from values to pixels reads the area that
 * remains.
 */
#include "queldo/views/monitoring/graph_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "common/number_text.h"
#include "queldo/tools/theme.h"
#include "queldo/tools/tree_row.h"

namespace strevan {
namespace {

constexpr int kMargin = 10;
constexpr int kGap = 6;
constexpr int kLegendSampleWidth = 14;
constexpr int kVerticalGridCells = 10;
constexpr int kWidestBar = 90;
constexpr int kBarLabelLines = 2;
constexpr int kBarAlpha = 0xAA;

QString ValueText(int64_t value, const std::string& unit) {
    return QString::fromStdString((value < 0 ? "-" : "") + WithThousands(std::abs(value)) + unit);
}

// One painting of a graph, from the texts at the top down to the plot.
class GraphPainter {
public:
    // Covers the whole widget first: WA_OpaquePaintEvent tells Qt not to clear it, so an unpainted
    // pixel would keep old content.
    GraphPainter(QWidget& widget, const Graph& graph)
        : painter_(&widget), graph_(graph), metrics_(widget.font()) {
        painter_.fillRect(widget.rect(), theme::kBackground);
        plot_ = widget.rect().adjusted(kMargin, kGap, -kMargin, -kMargin);
    }

    // Limits come after the bars and lines after the limits, so the later ones stay visible on
    // top. Lines beyond the available colors are left out, here and in the legends.
    void Paint(std::optional<QPoint> mouse) {
        PaintTexts();
        if (!graph_.bars.empty()) plot_.setBottom(plot_.bottom() - kBarLabelLines * metrics_.height());
        PaintGrid();
        if (plot_.isEmpty()) return;
        PaintBars(mouse);
        PaintLimits();
        for (size_t index = 0; index < std::min(graph_.lines.size(), std::size(GraphWidget::kLineColors));
             ++index) {
            PaintLine(graph_.lines[index], GraphWidget::kLineColors[index]);
        }
    }

private:
    // The minimum lands on the bottom row and the maximum on the top one. With the axis -50 to 550
    // and a height of 301, the value 250 has a share of 0.5 and stands 150 pixels above the
    // bottom. A range of zero, as in the empty service graph, counts as 1 to avoid a division by
    // zero.
    int YOf(int64_t value) const {
        const GraphAxis& axis = graph_.axis;
        const double range = static_cast<double>(std::max<int64_t>(axis.maximum - axis.minimum, 1));
        // Far outside, a line only needs to leave the plot in about the right direction.
        const double share = std::clamp(static_cast<double>(value - axis.minimum) / range, -10.0, 10.0);
        return plot_.bottom() - qRound(share * (plot_.height() - 1));
    }

    // The title, the legends and the captions flow from left to right, and on to the next line.
    void PaintTexts() {
        QPoint pen = plot_.topLeft();
        const auto add = [&](const std::string& content, bool bold, QColor color,
                             std::optional<QRgb> sample = {}) {
            if (content.empty()) return;
            QFont font = painter_.font();
            font.setBold(bold);
            painter_.setFont(font);
            const int indent = sample ? kLegendSampleWidth + kGap : 0;
            const QString text = painter_.fontMetrics().elidedText(QString::fromStdString(content),
                                                                   Qt::ElideRight, plot_.width() - indent);
            const int width = indent + painter_.fontMetrics().horizontalAdvance(text);
            // The text has been cut to the full width beforehand, so it fits a line of its own and
            // one wrap is enough.
            if (pen.x() + width > plot_.right() + 1) pen = {plot_.left(), pen.y() + metrics_.height() + 2};
            if (sample)
                painter_.fillRect(pen.x(), pen.y() + metrics_.height() / 2 - 1, kLegendSampleWidth, 3,
                                  QColor(*sample));
            painter_.setPen(color);
            painter_.drawText(pen.x() + indent, pen.y() + metrics_.ascent(), text);
            pen.rx() += width + 3 * kGap;
        };
        const QFont plain = painter_.font();
        add(graph_.title, true, theme::kText);
        for (size_t index = 0; index < std::min(graph_.lines.size(), std::size(GraphWidget::kLineColors));
             ++index) {
            add(graph_.lines[index].legend, false, theme::kMutedText, GraphWidget::kLineColors[index]);
        }
        for (const std::string& caption : graph_.captions) {
            add(caption, false, theme::kText);
        }
        // The lambda changes the painter's font; the axis labels are measured with the plain one
        // and must be drawn in it.
        painter_.setFont(plain);
        plot_.setTop(pen.y() + metrics_.height() * 3 / 2 + 2);
    }

    // Every so many steps, so that lines stand at least `pixels` apart.
    int64_t Thinned(int pixels) const {
        const GraphAxis& axis = graph_.axis;
        const int64_t steps = (axis.maximum - axis.minimum) / std::max<int64_t>(axis.step, 1);
        const int64_t room = std::max(plot_.height() / pixels, 1);
        for (int64_t decade = 1;; decade *= 10) {
            for (const int64_t factor : {1, 2, 5}) {
                if (steps <= room * factor * decade) return factor * decade;
            }
        }
    }

    void PaintGrid() {
        const GraphAxis& axis = graph_.axis;
        const int labelWidth = std::max(metrics_.horizontalAdvance(ValueText(axis.minimum, axis.unit)),
                                        metrics_.horizontalAdvance(ValueText(axis.maximum, axis.unit)));
        const int labelLeft = plot_.left();
        plot_.setLeft(labelLeft + labelWidth + kGap);
        if (plot_.isEmpty()) return;
        painter_.fillRect(plot_, Qt::white);
        // With a capacity of 0, as in the service graph's preset, there are no sample positions to
        // divide and no vertical lines.
        for (int cell = 1; graph_.capacity > 0 && cell < kVerticalGridCells; ++cell) {
            painter_.fillRect(plot_.left() + plot_.width() * cell / kVerticalGridCells, plot_.top(), 1,
                              plot_.height(), theme::kGrid);
        }
        // The labels that stay are those at round numbers.
        const int64_t step = std::max<int64_t>(axis.step, 1);
        const int64_t linesEvery = Thinned(6);
        const int64_t labelsEvery = Thinned(metrics_.height() + 1);
        painter_.setPen(theme::kMutedText);
        for (int64_t value = axis.minimum; value <= axis.maximum; value += step) {
            // Counts steps from zero, not from the minimum, and rounds down for negative values:
            // -75 with step 50 is -2, where plain division gives -1. On an axis from -50 in steps
            // of 50 with every second label kept, 0, 100 and 200 are labelled and -50 is not.
            const int64_t index = value / step - (value % step < 0 ? 1 : 0);
            const bool labelled = index % labelsEvery == 0;
            // A labelled value gets its line even where linesEvery would skip it, as index 5 with
            // spacings of 2 and 5.
            if (labelled || index % linesEvery == 0)
                painter_.fillRect(plot_.left(), YOf(value), plot_.width(), 1, theme::kGrid);
            if (!labelled) continue;
            painter_.drawText(labelLeft, YOf(value) - metrics_.height() / 2, labelWidth, metrics_.height(),
                              Qt::AlignRight | Qt::TextDontClip, ValueText(value, axis.unit));
        }
        Outline(plot_, theme::kBorder);
    }

    // Of filled rectangles, which are crisp at every scaling.
    void Outline(const QRect& rect, const QColor& color) {
        painter_.fillRect(rect.left(), rect.top(), rect.width(), 1, color);
        painter_.fillRect(rect.left(), rect.bottom(), rect.width(), 1, color);
        painter_.fillRect(rect.left(), rect.top(), 1, rect.height(), color);
        painter_.fillRect(rect.right(), rect.top(), 1, rect.height(), color);
    }

    void PaintLimits() {
        for (const int64_t limit : graph_.limits) {
            // For a limit off the axis, YOf would give a row outside the plot.
            if (limit < graph_.axis.minimum || limit > graph_.axis.maximum) continue;
            painter_.fillRect(plot_.left(), YOf(limit), plot_.width(), 1, QColor(GraphWidget::kLimitColor));
        }
    }

    void PaintLine(const GraphLine& line, QRgb color) {
        // With capacity 100 and a plot 199 wide, samples stand 2 pixels apart, counted back from
        // the newest at the right edge.
        const double spacing = (plot_.width() - 1.0) / std::max(graph_.capacity - 1, 1);
        QPolygonF points;
        for (size_t index = 0; index < line.samples.size(); ++index) {
            // Age counts missing samples too, so the others keep their places; the line runs
            // straight across the gap.
            const auto age = static_cast<double>(line.samples.size() - 1 - index);
            if (const auto& sample = line.samples[index])
                points << QPointF(plot_.right() + 0.5 - age * spacing, YOf(*sample) + 0.5);
        }
        if (points.isEmpty()) return;
        painter_.save();
        painter_.setRenderHint(QPainter::Antialiasing);
        // Samples older than the capacity run off to the left and are clipped; the extra room on
        // the right spares the dot of the newest.
        painter_.setClipRect(plot_.adjusted(0, 0, kGap, 0));
        // Segment by segment: stroking one long jagged path is far slower.
        painter_.setPen(QPen(QColor(color), 1.6, Qt::SolidLine, Qt::RoundCap));
        for (qsizetype index = 1; index < points.size(); ++index) {
            painter_.drawLine(points[index - 1], points[index]);
        }
        painter_.setBrush(QColor(color));
        painter_.drawEllipse(points.last(), 2, 2);
        painter_.restore();
    }

    // The services of a multiplex tend to differ only in the ends of their names, so those get a second line.
    void PaintBarLabel(const QRect& cell, const QString& label) {
        const int room = cell.width() - 2;
        QStringList lines{label};
        if (room < 0) {
            // No text is narrower than no room, so the label parts after its first word, unmeasured.
            if (label.contains(' ')) lines = {label.section(' ', 0, 0), label.section(' ', 1)};
        } else {
            // Moves the break one word to the left until the first line fits: "News Channel HD" is
            // tried whole, then as "News Channel" and "HD", then as "News" and "Channel HD". A
            // single word has no break and is left to be elided.
            for (qsizetype lastWord = label.count(' ') - 1;
                 lastWord >= 0 && metrics_.horizontalAdvance(lines[0]) > room; --lastWord) {
                lines = {label.section(' ', 0, lastWord), label.section(' ', lastWord + 1)};
            }
        }
        painter_.setPen(theme::kText);
        for (int top = cell.bottom() + 3; const QString& line : lines) {
            painter_.drawText(QRect(cell.left(), top, cell.width(), metrics_.height()), Qt::AlignCenter,
                              ElidedBarLine(metrics_, line, room));
            top += metrics_.height();
        }
    }

    void PaintBars(std::optional<QPoint> mouse) {
        const GraphBar* pointedAt = nullptr;
        const auto count = static_cast<int>(graph_.bars.size());
        for (int index = 0; index < count; ++index) {
            const GraphBar& bar = graph_.bars[index];
            // Cell edges are computed from the full width each time, so rounding leaves no gaps
            // and does not add up: 100 pixels and 3 bars give cells of 33, 33 and 34.
            const int left = plot_.left() + plot_.width() * index / count;
            const QRect cell(QPoint(left, plot_.top()),
                             QPoint(plot_.left() + plot_.width() * (index + 1) / count - 1, plot_.bottom()));
            if (mouse && cell.contains(*mouse)) pointedAt = &bar;

            // Two thirds of the cell, but at least one pixel so that crowded bars still show.
            const int width = std::clamp(cell.width() * 2 / 3, 1, kWidestBar);
            QRect body(cell.left() + (cell.width() - width) / 2, cell.top(), width, cell.height());
            // A value at or below the minimum leaves one row at the bottom; one above the maximum
            // fills the height.
            body.setTop(std::clamp(YOf(bar.value), cell.top(), cell.bottom()));
            QColor inside(bar.color);
            if (pointedAt != &bar) inside.setAlpha(kBarAlpha);
            painter_.fillRect(body, inside);
            Outline(body, QColor(bar.color));
            PaintBarLabel(cell, QString::fromStdString(OneLine(bar.label)));
        }
        // Comes after the loop, as later bars would paint over the tip.
        if (pointedAt != nullptr)
            PaintTip(*mouse, QString::fromStdString(OneLine(pointedAt->label)) + " : " +
                                 ValueText(pointedAt->value, " bps"));
    }

    // Starts to the upper right of the mouse, then moves in from the right edge, then from the
    // left and top. The last step wins, so a tip too wide for the widget shows its beginning.
    void PaintTip(QPoint mouse, const QString& text) {
        QRect tip(0, 0, metrics_.horizontalAdvance(text) + 2 * kGap, metrics_.height() + kGap);
        tip.moveBottomLeft(mouse + QPoint(kGap, -kGap));
        tip.moveRight(std::min(tip.right(), plot_.right()));
        tip.moveTopLeft({std::max(tip.left(), 0), std::max(tip.top(), 0)});
        painter_.fillRect(tip, theme::kChrome);
        painter_.setPen(theme::kChromeText);
        painter_.drawText(tip, Qt::AlignCenter, text);
    }

    QPainter painter_;
    const Graph& graph_;
    const QFontMetrics metrics_;
    // What is left for the plot; each part takes its room from it.
    QRect plot_;
};

}  // namespace

QString ElidedBarLine(const QFontMetrics& metrics, const QString& line, int room) {
    // Where not even the ellipsis fits, Qt leaves nothing of a text but one of a single character. Thousands
    // of bars share a graph's width so, and measuring their labels was most of its painting.
    if (room < 0) return line.size() <= 1 ? line : QString();
    return metrics.elidedText(line, Qt::ElideRight, room);
}

GraphWidget::GraphWidget(const QString& objectName, GraphPreset preset, QWidget* parent)
    : QWidget(parent), preset_(preset), graph_(EmptyGraph(preset)) {
    setObjectName(objectName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves arrive only while a button is held; the bars are what has a tip to
    // show.
    setMouseTracking(preset == GraphPreset::ServiceBitrate);
}

void GraphWidget::SetGraph(Graph graph) {
    graph_ = std::move(graph);
    // Schedules the painting instead of doing it, so graphs set in quick succession can share one.
    update();
}

void GraphWidget::paintEvent(QPaintEvent* /*event*/) {
    GraphPainter(*this, graph_).Paint(mouse_);
}

void GraphWidget::mouseMoveEvent(QMouseEvent* event) {
    mouse_ = event->pos();
    update();
}

void GraphWidget::leaveEvent(QEvent* /*event*/) {
    // Without this the tip would stay after the mouse has left.
    mouse_.reset();
    update();
}

}  // namespace strevan
