// The "Service View" panel: one program's preview, information, captions and timing.
#pragma once

#include "queldo/captions/caption_manager.h"
#include "queldo/shell/panel.h"
#include "queldo/views/service/service_selection.h"

namespace strevan {

class CServiceView0View;
class CServiceView1View;
class CServiceView2View0Dlg;
class CServiceView2View1Dlg;
class CServiceView3View;

class ServiceViewer : public Panel {
public:
    explicit ServiceViewer(const PanelContext& context);
    ~ServiceViewer() override;

    void OnReset() override;
    void OnServicesUpdate(ServiceChange change) override;
    void OnTimingRefresh() override;
    void OnPlay() override;
    void OnStop() override;

private:
    void OnProgramSelected(ServiceSelection selection);
    void OnRefreshDue();

    // Declared before the views, which get a reference to it in the constructor. As a member it is
    // destroyed before the base class deletes the child widgets.
    CaptionManager captions_;
    // The views belong to Qt's widget tree; only the player is deleted by hand, in the destructor.
    CServiceView0View* selector_;
    CServiceView1View* player_;
    CServiceView2View0Dlg* infoPage_;
    CServiceView2View1Dlg* captionPage_;
    CServiceView3View* timing_;
};

}  // namespace strevan
