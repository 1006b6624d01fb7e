// The bar above the service viewer: the list of the PAT's programs, and the button that enlarges the preview.
#pragma once

#include <vector>

#include "queldo/shell/panel.h"
#include "queldo/views/service/service_selection.h"

class QComboBox;
class QPushButton;

namespace strevan {

class CServiceView0View : public QWidget {
    Q_OBJECT

public:
    explicit CServiceView0View(const PanelContext& context);

    void OnServiceSelectReset();
    void OnServicesUpdate(ServiceChange change);

Q_SIGNALS:
    // A program that must start afresh is announced as no program, and then as itself.
    void ProgramSelected(strevan::ServiceSelection selection);
    void RefreshDue();
    void LayoutToggled(bool playerOnly);

private:
    void OnServiceSelectRebuild();
    // Whether the selected program has gone or was started afresh.
    bool FollowPmt();
    void OnLayoutToggle();

    void ClearServiceList();
    void FillServiceList();
    void AddServiceEntry(ServiceSelection entry);
    bool IsServiceTableChanged() const;
    ServiceSelection Selection() const;
    // Without announcing it.
    void MoveTo(int position);

    const PanelContext context_;
    QComboBox* list_;
    QPushButton* layoutButton_;
    // By position in the list.
    std::vector<ServiceSelection> entries_;
    bool playerOnly_ = false;
};

}  // namespace strevan
