// The "Closed Caption" page: the text of one caption service, and the buttons of the caption log.
#pragma once

#include "platform/clock.h"
#include "queldo/captions/caption_manager.h"
#include "queldo/shell/panel.h"
#include "queldo/tools/when_shown.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace strevan {

class CServiceView2View1Dlg : public QWidget {
public:
    CServiceView2View1Dlg(const PanelContext& context, CaptionManager& captions);

    // Forgets the captions so far, and ends the log: an input starts.
    void Reset();
    void OnCaptionUpdate();
    // The input has ended: the log ends, and none can begin until the next run.
    void OnRunEnded();
    // Makes the buttons and the elapsed time follow the log.
    void UpdateElapsedTime();

private:
    void RefreshCaptionText();
    void RefreshServiceList();
    void OnRec();
    void OnStop();

    const PanelContext context_;
    CaptionManager& captions_;
    QComboBox* list_;
    QPushButton* recButton_;
    QPushButton* stopButton_;
    QLabel* elapsed_;
    QPlainTextEdit* text_;
    WhenShown refresh_;
    // By position in the list.
    std::vector<CaptionService> services_;
    TimePoint recordStart_;
    bool isRunning_ = false;
};

}  // namespace strevan
