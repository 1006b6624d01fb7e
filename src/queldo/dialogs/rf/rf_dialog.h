// What the two "RF Input" dialogs share: the tuning controls, the live status and the channel scan.
#pragma once

#include <QTimer>
#include <map>
#include <optional>
#include <vector>

#include "queldo/dialogs/modal_dialog.h"
#include "queldo/dialogs/rf/rf_worker.h"
#include "queldo/tools/task_queue.h"
#include "queldo/tools/tree_row.h"
#include "queldo_control/include/queldo_api.h"

class QComboBox;
class QFormLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;

namespace strevan {

// One reading of the receiver.
struct RfReading {
    bool locked = false;
    double merDb = 0;
    int powerDbm = 0;
    // The EU board's only.
    TreeRows signal;
    std::vector<int> plpIds;
};

// How the dialog talks to one kind of board.
struct RfBoard {
    QStringList demodulators;
    // What the labels of the Korean channels start with.
    const char* koreanIndent;
    int (*demodulatorIn)(const _QUELDO_CONFIG_t&);
    // Hands the RF fields of the settings, with this demodulator, to the engine.
    void (*store)(CQueldoAPI&, const _QUELDO_CONFIG_t& settings, int demodulator);
    // On the worker's thread. A scan needs no details.
    RfReading (*sample)(CQueldoAPI&, bool details);
};

class RfDialog : public ModalDialog {
public:
    ~RfDialog() override;

    // Starts from what the engine holds.
    void open() override;
    // Ends a scan, and waits until the receiver has been left alone.
    void done(int result) override;
    // Called whenever the receiver has been given settings or been read, so that the status bar shows what
    // the dialog does.
    void WhenReceiverChanged(std::function<void()> changed) { receiverChanged_ = std::move(changed); }

protected:
    // Which steps of RF_Play_Ready a change calls for.
    using Steps = RfSetupSteps;

    RfDialog(CQueldoAPI& api, RfBoard board, QWidget* parent);

    virtual void ShowParameters() {}
    virtual void ShowSample(const RfReading& sample);

    // Shows the settings and applies them to the receiver. Anything but a mere tune voids the scans.
    void OnChanged(Steps steps);
    void Store();
    // Enter and Esc leave the edit, the latter after `restore` has put the stored value back.
    void WatchEntry(QLineEdit* edit, std::function<void()> take, std::function<void()> restore);

    // The buttons come after a derived dialog's controls.
    void EndTabOrderAfter(QWidget* last);

    // For the controls of a derived dialog; a scan disables them.
    QFormLayout* form_;
    QHBoxLayout* columns_;

    _QUELDO_CONFIG_t settings_{};
    int demodulator_ = 0;

private:
    void CreateControls();
    void OnSourceChosen(int source);
    void OnChannelChosen(int position);
    void OnFrequencyEntered();
    int Source() const { return int(settings_.s4_RF_Source); }
    void FillChannelPlan();

    void Apply(Steps steps);
    void RunOnWorker(RfWorker::Job job);
    // `use` is called on this thread, unless the settings have changed meanwhile.
    void RequestSample(bool details, std::function<void(const RfReading&)> use);
    void RefreshStatus();
    void TellReceiverChanged() const {
        if (receiverChanged_) receiverChanged_();
    }

    void OnScan();
    void ScanNextChannel();
    void EndScan();
    void ShowScanState();

    CQueldoAPI& api_;
    const RfBoard board_;

    QWidget* controls_;
    QComboBox* demodulators_;
    QComboBox* spectrum_;
    QComboBox* sources_;
    QComboBox* channels_;
    QLineEdit* frequency_;
    QLabel* unit_;
    QLabel* range_;
    QLineEdit* lock_;
    QProgressBar* progress_;
    QLabel* count_;
    QPushButton* scanButton_;
    QPushButton* okButton_;

    // By source: for each channel that its last scan reached, whether it locked.
    std::map<int, std::vector<bool>> scans_;
    enum class ScanState { Idle, Scanning, Stopping } scanState_ = ScanState::Idle;
    QTimer statusTimer_;
    // Goes up whenever the samples that are under way lose their meaning.
    unsigned generation_ = 0;
    TaskQueue samples_;
    // Lives while the dialog is open.
    std::optional<RfWorker> worker_;
    std::function<void()> receiverChanged_;
};

}  // namespace strevan
