// Paints a Graph: lines over a grid with limits, or labelled bars.
#pragma once

#include <QWidget>

#include "queldo/views/monitoring/graph.h"

namespace strevan {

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
