// Paints a Graph: lines over a grid with limits, or labelled bars.
#pragma once

#include <QFontMetrics>
#include <QWidget>

#include "queldo/views/monitoring/graph.h"

namespace strevan {

// A line of a bar's label as QFontMetrics::elidedText shortens it to `room` pixels, measured only where
// there is room.
QString ElidedBarLine(const QFontMetrics& metrics, const QString& line, int room);

class GraphWidget : public QWidget {
public:
    static constexpr QRgb kLineColors[] = {0xFF1C7CD6, 0xFFFFCC00};
    static constexpr QRgb kLimitColor = 0xFFFF0000;

    GraphWidget(const QString& objectName, GraphPreset preset, QWidget* parent = nullptr);

    void SetGraph(Graph graph);
    void Clear() { SetGraph(EmptyGraph(preset_)); }
    const Graph& Shown() const { return graph_; }

    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    GraphPreset preset_;
    Graph graph_;
    std::optional<QPoint> mouse_;
};

}  // namespace strevan
