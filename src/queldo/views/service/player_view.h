// The preview pane: plays the selected program from the engine's feed, under the lists of its streams.
#pragma once

#include <atomic>

#include "queldo/player/player_controller.h"
#include "queldo/shell/panel.h"
#include "queldo/tools/task_queue.h"
#include "queldo/views/service/service_selection.h"

class QComboBox;

namespace strevan {

class CaptionManager;
class PreviewSurface;

class CServiceView1View : public QWidget, private PlayerSource, private PlayerSink {
    Q_OBJECT

public:
    // `captions` is used until the view is destroyed or told of no program.
    CServiceView1View(const PanelContext& context, CaptionManager& captions);
    ~CServiceView1View() override;

    void OnPlayerProgram(ServiceSelection selection);
    // Restarts a player that has ended, and keeps the lists up to date.
    void OnPlayerRefresh();

    PlayerStatistics GetStatistics() const { return controller_.GetStatistics(); }

Q_SIGNALS:
    // Another program or video stream plays from now on; sent before its player starts.
    void CaptionReset();
    void CaptionUpdate();

private:
    int32_t Available() override;
    int32_t Read(std::span<uint8_t> buffer) override;
    PixelSize ViewSize() override;
    void OnPicture(Picture picture) override;
    void OnWave(Wave wave) override;
    void OnCaptionData(ByteSpan triplets, uint64_t pts) override;
    void OnEnd() override;

    bool ShouldPlay() const;
    PlayerOptions Options() const;
    void Start();
    void ReportFailure();
    void OnStreamChosen(StreamKind kind);
    void FillStreamLists();

    const PanelContext context_;
    CaptionManager& captions_;
    // By StreamKind.
    const std::array<QComboBox*, kStreamKindCount> lists_;
    PreviewSurface* const surface_;
    ServiceSelection current_;
    // A new player is left alone for one refresh.
    bool restartGuard_ = false;
    // Of this selection: the retries fail in the same way.
    std::string reportedFailure_;
    std::atomic<bool> captionUpdatePosted_ = false;
    TaskQueue guiThread_;
    PlayerController controller_{*this, *this};
};

}  // namespace strevan
