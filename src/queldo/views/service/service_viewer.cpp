/*
 * Builds the service panel and connects its parts, which do not know each other. Events of the
 * panel go to the selector, whose signals come back here and are passed on to the player, the
 * information page and the timing pane. The player and the caption page share captions_, and the
 * player's signals tell the page when to reset or update.
 */
#include "queldo/views/service/service_viewer.h"

#include "queldo/tools/ratio_splitter.h"
#include "queldo/tools/tab_pages.h"
#include "queldo/views/service/caption_page.h"
#include "queldo/views/service/player_view.h"
#include "queldo/views/service/service_info_page.h"
#include "queldo/views/service/service_selector.h"
#include "queldo/views/service/timing_tree_view.h"
#include "queldo/views/service/tool_row.h"

namespace strevan {
namespace {

constexpr double kPlayerWidthShare = 0.6;
constexpr double kPlayerHeightShare = 0.5;

}  // namespace

ServiceViewer::ServiceViewer(const PanelContext& context)
    : selector_(new CServiceView0View(context)),
      player_(new CServiceView1View(context, captions_)),
      infoPage_(new CServiceView2View0Dlg(context)),
      captionPage_(new CServiceView2View1Dlg(context, captions_)),
      timing_(new CServiceView3View(context)) {
    setObjectName("serviceViewer");
    auto* pages = new TabPages("servicePages", TabPages::Look::Light);
    pages->AddPage("Service Info", infoPage_);
    pages->AddPage("Closed Caption", captionPage_);
    auto* upper = new RatioSplitter(Qt::Horizontal, kPlayerWidthShare, player_, pages);
    auto* body = new RatioSplitter(Qt::Vertical, kPlayerHeightShare, upper, timing_);
    LayOutBelow(*this, selector_, body);

    connect(selector_, &CServiceView0View::ProgramSelected, this, &ServiceViewer::OnProgramSelected);
    connect(selector_, &CServiceView0View::RefreshDue, this, &ServiceViewer::OnRefreshDue);
    // Captures by value, because the pages and splitters are locals of the constructor and the
    // slot runs long after it.
    connect(selector_, &CServiceView0View::LayoutToggled, this, [=, this](bool playerOnly) {
        pages->setHidden(playerOnly);
        timing_->setHidden(playerOnly);
        upper->ResetRatio();
        body->ResetRatio();
    });
    connect(player_, &CServiceView1View::CaptionReset, captionPage_, &CServiceView2View1Dlg::Reset);
    connect(player_, &CServiceView1View::CaptionUpdate, captionPage_,
            &CServiceView2View1Dlg::OnCaptionUpdate);
}

// Its threads use the caption manager, which goes before the child widgets do.
ServiceViewer::~ServiceViewer() {
    // Deleting a child also takes it from its parent, so Qt does not delete it again.
    delete player_;
}

void ServiceViewer::OnReset() {
    // The selector answers with an empty selection, which reaches the other views through
    // OnProgramSelected.
    selector_->OnServiceSelectReset();
}

void ServiceViewer::OnServicesUpdate(ServiceChange change) {
    selector_->OnServicesUpdate(change);
}

void ServiceViewer::OnTimingRefresh() {
    timing_->OnTimingRefresh();
}

void ServiceViewer::OnPlay() {
    captionPage_->Reset();
}

void ServiceViewer::OnStop() {
    captionPage_->OnRunEnded();
}

// A program that starts afresh passes through here twice, first as none. The information page
// compares selections, so that detour is what makes it clear its tree for an unchanged program.
void ServiceViewer::OnProgramSelected(ServiceSelection selection) {
    // The player resets the captions between its old program and its new one.
    player_->OnPlayerProgram(selection);
    infoPage_->BuildTree(selection);
    timing_->OnTimingProgram(selection);
}

void ServiceViewer::OnRefreshDue() {
    player_->OnPlayerRefresh();
    infoPage_->RefreshTree();
    captionPage_->UpdateElapsedTime();
    timing_->OnTimingRefresh();
}

}  // namespace strevan
