// What the main frame gives a panel, and what it tells it.
#pragma once

#include <QWidget>

#include "common/number_text.h"
#include "queldo/shell/service_change.h"

class CQueldoAPI;
struct _EventLogUnit_t;
struct _QUELDO_CONFIG_t;
struct _QUELDO_STATUS_t;

namespace strevan {

class TableEsIndex;
class TsNames;

// All of it outlives the panels.
struct PanelContext {
    CQueldoAPI& api;
    const _QUELDO_CONFIG_t& config;
    const _QUELDO_STATUS_t& status;
    const TableEsIndex& index;
    const TsNames& names;

    // Hexadecimal or decimal, as the settings say now.
    NumberStyle Numbers() const;
};

// A panel overrides the messages that concern it. They come whether it is visible or not; WhenShown
// puts off the work of a hidden one.
class Panel : public QWidget {
public:
    using QWidget::QWidget;

    // To every panel, at start-up and when an analysis starts. The index is empty by then.
    virtual void OnReset() {}

    // A refresh of the index sends these, in this order; see Panels::Update.
    virtual void OnServicesUpdate(ServiceChange /*change*/) {}
    virtual void OnPidUpdate() {}
    virtual void OnBitrateUpdate() {}
    virtual void OnTrUpdate() {}
    // `rebuild`: a table has come or changed. The table history is told only then.
    virtual void OnTablesUpdate(bool /*rebuild*/) {}
    virtual void OnRfStatusUpdate() {}

    // To the event-log pane.
    virtual void OnEventLogAdd(const _EventLogUnit_t& /*event*/) {}

    // To the service viewer: after Clear, after the Play command (a resume too), and at the end of a run.
    virtual void OnTimingRefresh() {}
    virtual void OnPlay() {}
    virtual void OnStop() {}

protected:
    // Makes `content` fill the panel.
    void SetContent(QWidget* content);
};

}  // namespace strevan
