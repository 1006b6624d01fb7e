// The pane under the left trees: the system log, the summary of the checks and the RF graph.
#pragma once

#include <QTimer>
#include <deque>

#include "queldo/shell/panel.h"
#include "queldo/tools/when_shown.h"
#include "queldo/views/monitoring/check_tree.h"

class QComboBox;

namespace strevan {

class GraphWidget;

class CEventLogView : public Panel {
public:
    explicit CEventLogView(const PanelContext& context);

    void OnReset() override;
    void OnEventLogAdd(const _EventLogUnit_t& event) override;
    void OnTrUpdate() override { summaryUpdate_.Request(); }
    void OnRfStatusUpdate() override;

private:
    void ShowLog();

    PanelContext context_;
    TreeView* log_;
    CheckTree* summary_;
    QComboBox* measure_;
    GraphWidget* rfGraph_;

    std::deque<TreeRow> logRows_;
    uint64_t eventCount_ = 0;
    // A burst of events is shown in one go.
    QTimer logTimer_;
    WhenShown logUpdate_{log_, [this] { ShowLog(); }};
    WhenShown summaryUpdate_{summary_, [this] { summary_->Refresh(); }};
};

}  // namespace strevan
