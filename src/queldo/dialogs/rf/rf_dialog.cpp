/*
 * Lets the user tune the receiver through a working copy of the configuration, settings_, which
 * reaches the engine through the board's store function. A change runs through OnChanged, which
 * refreshes the controls; Apply then stores the settings, has the worker set the receiver up and
 * starts the timer for the next reading. Readings are taken on the worker's thread and come back
 * through samples_, where generation_ turns away those requested under older settings. A scan
 * takes the same route channel by channel, with trial copies of the settings. open() starts the
 * worker and done() ends it, so sampling belongs between the two.
 */
#include "queldo/dialogs/rf/rf_dialog.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <system_error>

#include "common/channel_plans.h"
#include "platform/clock.h"
#include "queldo/dialogs/fields.h"
#include "queldo/dialogs/input_texts.h"
#include "queldo/tools/prompts.h"

namespace strevan {
namespace {

using namespace std::chrono_literals;
using RfSource = _QUELDO_INPUT_HW_RF_SOURCE_e;

constexpr auto kStatusPeriod = 2s;
// What the demodulator is given to lock after a tune.
constexpr auto kSettlingTime = 100ms;
constexpr uint32_t kDefaultFrequencyKhz = 521'000;
constexpr uint32_t kDefaultPosition = 2;
constexpr int kFrequencyLength = 7;
constexpr int kTuningWidth = 330;
constexpr uint32_t kHzPerMhz = 1'000'000;

// The index in the list doubles as the source number: with "Frequency" at 0, the first lookup is
// for plan 1, and the first number without a plan ends the list.
QStringList SourceNames() {
    QStringList names{"Frequency"};
    while (const ChannelPlan* plan = FindChannelPlan(int(names.size()))) {
        names.append(QString::fromUtf8(plan->name.data(), std::ssize(plan->name)));
    }
    return names;
}

// Makes an edit hand its entry over when it loses the focus, and lose it on Enter and Esc.
class EntryWatcher : public QObject {
public:
    EntryWatcher(QLineEdit* edit, std::function<void()> take, std::function<void()> restore)
        : QObject(edit), edit_(edit), take_(std::move(take)), restore_(std::move(restore)) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        // A popup such as the edit's context menu takes the focus only for a while, so the entry
        // is not finished yet.
        if (event->type() == QEvent::FocusOut &&
            static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            Take();
        }
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
        if (key == Qt::Key_Escape) restore_();
        // After Esc this normally does nothing, since QLineEdit::setText, with which the entry is
        // restored, resets the modified flag.
        Take();
        edit_->clearFocus();
        // Swallows the key, which would otherwise reach the dialog, where Enter presses the
        // default button and Esc closes the window.
        return true;
    }

private:
    // Once for each entry, although a message box about it takes the focus again.
    void Take() {
        if (!edit_->isModified()) return;
        edit_->setModified(false);
        take_();
    }

    QLineEdit* edit_;
    std::function<void()> take_;
    std::function<void()> restore_;
};

}  // namespace

RfDialog::RfDialog(CQueldoAPI& api, RfBoard board, QWidget* parent)
    : ModalDialog("RF Input", parent), api_(api), board_(std::move(board)) {
    CreateControls();
    statusTimer_.setSingleShot(true);
    connect(&statusTimer_, &QTimer::timeout, this, &RfDialog::RefreshStatus);
}

// worker_ is declared after samples_ and so is destroyed before it: jobs that are still queued run
// to their end while the queue they post to exists.
RfDialog::~RfDialog() {
    // A scan has lent the configuration its own channel, and the configuration is about to be saved.
    if (scanState_ != ScanState::Idle) Store();
}

void RfDialog::CreateControls() {
    demodulators_ = MakeComboBox("demodulator", board_.demodulators, [this](int index) {
        // std::exchange stores the new index and yields the old one, so choosing the current item
        // again neither voids the scans nor disturbs the receiver.
        if (std::exchange(demodulator_, index) != index)
            OnChanged({.initialiseStandard = true, .applyDemodulator = true});
    });
    spectrum_ = MakeComboBox("spectrum", {"Spectrum Inverted(*)", "Spectrum Normal"}, [this](int index) {
        const auto spectrum = QUELDO_INPUT_HW_RF_Spectrum_e(index);
        if (std::exchange(settings_.s4_RF_Spectrum, spectrum) == spectrum) return;
        OnChanged({.initialiseStandard = true, .applyDemodulator = true});
    });
    sources_ = MakeComboBox("source", SourceNames(), [this](int index) { OnSourceChosen(index); });
    channels_ = MakeComboBox("channel", {}, [this](int index) { OnChannelChosen(index); });
    frequency_ = MakeEdit("frequency", kFrequencyLength, Keys::Any);
    WatchEntry(
        frequency_, [this] { OnFrequencyEntered(); }, [this] { FillChannelPlan(); });
    unit_ = new QLabel;
    unit_->setObjectName("unit");
    range_ = MakeHint({});
    range_->setObjectName("range");
    lock_ = MakeReadOnlyEdit("lock");
    lock_->setAlignment(Qt::AlignCenter);
    progress_ = new QProgressBar;
    progress_->setTextVisible(false);
    count_ = new QLabel;
    count_->setObjectName("count");
    count_->setMinimumWidth(count_->fontMetrics().horizontalAdvance("(157/157)  157 Found"));
    scanButton_ = MakeButton("Scan", [this] { OnScan(); });
    okButton_ = MakeOkButton();

    form_ = new QFormLayout;
    form_->setHorizontalSpacing(12);
    form_->addRow(MakeRow({demodulators_, spectrum_}, Spare::Shared));
    form_->addRow(MakeRow({sources_, channels_}, Spare::Shared));
    form_->addRow(MakeRow({frequency_, unit_, range_}));
    auto* tuning = new QVBoxLayout;
    tuning->addLayout(form_);
    tuning->addStretch();
    tuning->addWidget(lock_);
    // Holds what a scan disables as a whole. The progress bar and the buttons stay outside, so
    // that the scan can still be followed and stopped.
    controls_ = new QWidget;
    columns_ = new QHBoxLayout(controls_);
    columns_->setContentsMargins({});
    columns_->setSpacing(14);
    columns_->addLayout(tuning);
    tuning->addStrut(kTuningWidth);

    auto* column = new QVBoxLayout(this);
    column->addWidget(controls_, 1);
    column->addSpacing(4);
    column->addWidget(MakeRow({progress_, count_}, Spare::ToFirst));
    column->addLayout(ButtonRow({scanButton_, okButton_}));
}

void RfDialog::WatchEntry(QLineEdit* edit, std::function<void()> take, std::function<void()> restore) {
    // The focus also goes when the dialog does.
    new EntryWatcher(
        edit,
        [this, take = std::move(take)] {
            if (isVisible()) take();
        },
        std::move(restore));
}

void RfDialog::EndTabOrderAfter(QWidget* last) {
    setTabOrder(last, scanButton_);
    setTabOrder(scanButton_, okButton_);
}

void RfDialog::open() {
    try {
        // If this throws, worker_ stays empty: RunOnWorker then runs its jobs on the calling
        // thread, Apply starts no status timer and the scan button stays disabled.
        worker_.emplace();
    } catch (const std::system_error&) {
        ShowMessage(parentWidget(), "Status Checker is not activated!");
    }
    settings_ = *api_.Get_Config();
    demodulator_ = board_.demodulatorIn(settings_);
    demodulators_->setCurrentIndex(demodulator_);
    spectrum_->setCurrentIndex(int(settings_.s4_RF_Spectrum));
    FillChannelPlan();
    ShowParameters();
    ShowScanState();
    // Goes past OnChanged, which would clear scans_ because of the demodulator step; the results
    // of earlier scans thus outlast closing and reopening.
    Apply({.applyDemodulator = true, .tune = true, .setPath = true});
    ModalDialog::open();
}

// The order matters. EndScan puts the user's channel back through the worker and starts the status
// timer, so it comes before the timer is stopped and the worker destroyed. The reset waits for the
// queued jobs, the retuning included, and the raised generation_ turns away samples they still
// post.
void RfDialog::done(int result) {
    if (scanState_ != ScanState::Idle) EndScan();
    ++generation_;
    statusTimer_.stop();
    worker_.reset();
    ModalDialog::done(result);
}

void RfDialog::OnSourceChosen(int source) {
    if (source == Source()) return;
    settings_.s4_RF_Source = RfSource(source);
    // The field holds a position in the channel list when the source has a plan and a frequency in
    // kHz when it has none, so the old value means nothing to a new source. Positions count from
    // 0: the default of 2 is the third channel.
    settings_.u4_RF_FreqOrChannel = FindChannelPlan(source) ? kDefaultPosition : kDefaultFrequencyKhz;
    OnChanged({.tune = true});
}

void RfDialog::OnChannelChosen(int position) {
    if (std::exchange(settings_.u4_RF_FreqOrChannel, position) != uint32_t(position))
        OnChanged({.tune = true});
}

void RfDialog::OnFrequencyEntered() {
    const int64_t khz = LeadingNumber(frequency_->text());
    if (khz == settings_.u4_RF_FreqOrChannel) return;
    const _QUELDO_STATUS_t& status = *api_.Get_Status();
    // The tuner's limits are in Hz and the entry is in kHz: a limit of 50,000,000 Hz, for example,
    // is compared as 50,000 and shown in the message as 50 MHz.
    if (status.s4_TunerFreqMin / 1000 <= khz && khz <= status.s4_TunerFreqMax / 1000) {
        settings_.u4_RF_FreqOrChannel = uint32_t(khz);
    } else {
        ShowMessage(this, QString::asprintf("Frequency %u~%u MHz", status.s4_TunerFreqMin / kHzPerMhz,
                                            status.s4_TunerFreqMax / kHzPerMhz));
    }
    // A refused entry comes here too: settings_ still has the old frequency, which FillChannelPlan
    // writes back into the edit.
    OnChanged({.tune = true});
}

void RfDialog::OnChanged(Steps steps) {
    if (steps.applyDemodulator) scans_.clear();
    FillChannelPlan();
    ShowParameters();
    ShowScanState();
    // The reading on display belongs to the former settings, so it is blanked until a new one
    // arrives.
    ShowSample({});
    Apply(steps);
}

void RfDialog::FillChannelPlan() {
    const _QUELDO_STATUS_t& status = *api_.Get_Status();
    range_->setText(QString::asprintf("(%u MHz ~ %u MHz)", status.s4_TunerFreqMin / kHzPerMhz,
                                      status.s4_TunerFreqMax / kHzPerMhz));
    sources_->setCurrentIndex(Source());
    const ChannelPlan* plan = FindChannelPlan(Source());
    channels_->setEnabled(plan != nullptr);
    frequency_->setEnabled(settings_.s4_RF_Source == RfSource::Frequency);
    unit_->setText(plan ? "MHz" : "KHz");
    if (!plan) {
        channels_->clear();
        frequency_->setText(QString::number(settings_.u4_RF_FreqOrChannel));
        return;
    }

    const bool korean = settings_.s4_RF_Source == RfSource::KorT || settings_.s4_RF_Source == RfSource::KorC;
    const std::vector<bool>& locked = scans_[Source()];
    QStringList labels;
    // A stopped scan leaves fewer results than the plan has channels, hence the check of the size:
    // after three results only positions 0 to 2 can carry the mark.
    for (size_t i = 0; i < plan->channels.size(); ++i) {
        labels.append(QString::fromStdString((korean ? board_.koreanIndent : "") +
                                             plan->Label(plan->channels[i]) +
                                             (i < locked.size() && locked[i] ? " - Locked" : "")));
    }
    // A stored position outside the plan finds no channel; the list then shows no selection and
    // the frequency stays blank.
    const std::optional<RfChannel> channel = FindChannel(Source(), settings_.u4_RF_FreqOrChannel);
    SetItems(*channels_, labels, channel ? int(settings_.u4_RF_FreqOrChannel) : -1);
    frequency_->setText(channel ? QString::fromStdString(FormatMhz(channel->frequencyKhz)) : QString());
}

void RfDialog::Store() {
    board_.store(api_, settings_, demodulator_);
    TellReceiverChanged();
}

void RfDialog::Apply(Steps steps) {
    // Raised before anything is queued, so that a sample requested for the former settings is
    // dropped even if it arrives after this call.
    ++generation_;
    Store();
    RunOnWorker([&api = api_, steps] {
        api.RF_Play_Ready(steps.tune, steps.initialiseStandard, steps.applyDemodulator, steps.setPath);
    });
    // Starting a running timer restarts it, so a quick series of changes leads to one reading, 100
    // ms after the last of them.
    if (worker_) statusTimer_.start(kSettlingTime);
}

void RfDialog::RunOnWorker(RfWorker::Job job) {
    if (worker_) return worker_->Post(std::move(job));
    job();
}

// Needs a running worker. The timer and the scan button, from which the calls come, are active
// only while there is one.
void RfDialog::RequestSample(bool details, std::function<void(const RfReading&)> use) {
    worker_->Post([this, details, use = std::move(use), generation = generation_] {
        // The capture `sample` is evaluated as the task is created, on the worker's thread, so the
        // slow query stays there. The body runs later on the dialog's thread, the one that changes
        // generation_, so comparing it needs no lock.
        samples_.Post([this, use, generation, sample = board_.sample(api_, details)] {
            if (generation == generation_) use(sample);
            // The reading is the engine's too.
            TellReceiverChanged();
        });
    });
}

void RfDialog::RefreshStatus() {
    RequestSample(true, [this](const RfReading& sample) {
        ShowSample(sample);
        // The next period begins when this reading has arrived, so slow readings cannot pile up. A
        // dropped sample does not get here, and the cycle then rests until Apply starts the timer
        // again.
        statusTimer_.start(kStatusPeriod);
    });
}

void RfDialog::ShowSample(const RfReading& sample) {
    lock_->setText(QString::fromStdString(LockText(sample.locked, sample.merDb, sample.powerDbm)));
}

void RfDialog::OnScan() {
    if (scanState_ != ScanState::Idle) {
        // Only marks the wish: the sample under way brings control back to ScanNextChannel, which
        // then ends the scan. Raising generation_ here would drop that sample, and the scan would
        // hang in this state.
        scanState_ = ScanState::Stopping;
        return ShowScanState();
    }
    scanState_ = ScanState::Scanning;
    // A status reading still under way would otherwise be shown during the scan and start the
    // timer again.
    ++generation_;
    statusTimer_.stop();
    scans_[Source()].clear();
    ScanNextChannel();
}

// Only this thread may change the configuration, so it hands the worker one channel at a time.
void RfDialog::ScanNextChannel() {
    // The number of results is also the next position: with three stored, 0 to 2 are done and 3
    // follows. The first position without a channel ends the scan.
    const auto position = uint32_t(scans_[Source()].size());
    if (scanState_ == ScanState::Stopping || !FindChannel(Source(), position)) return EndScan();
    ShowScanState();

    // Only the copy gets the trial channel; settings_ keeps the user's own, to which EndScan
    // returns.
    _QUELDO_CONFIG_t trial = settings_;
    trial.u4_RF_FreqOrChannel = position;
    board_.store(api_, trial, demodulator_);
    TellReceiverChanged();
    // The pause is part of the job, so the sample queued behind it is taken after the demodulator
    // has had its time, while the window stays responsive.
    worker_->Post([&api = api_] {
        api.RF_Play_Ready(1, 0, 0, 0);
        SleepFor(kSettlingTime);
    });
    RequestSample(false, [this](const RfReading& sample) {
        scans_[Source()].push_back(sample.locked);
        ScanNextChannel();
    });
}

void RfDialog::EndScan() {
    // Set first, because ShowScanState derives the enabled controls from it. Apply then brings
    // back the user's channel, and FillChannelPlan adds the marks of the channels that locked.
    scanState_ = ScanState::Idle;
    Apply({.tune = true});
    ShowScanState();
    FillChannelPlan();
}

void RfDialog::ShowScanState() {
    const ChannelPlan* plan = FindChannelPlan(Source());
    const int total = plan ? int(plan->channels.size()) : 0;
    const std::vector<bool>& locked = scans_[Source()];
    const auto found = std::ranges::count(locked, true);
    // A range of 0 to 0 would make the bar look busy.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(int(locked.size()));
    count_->setText(QString("(%1/%2)").arg(locked.size()).arg(total) +
                    (found != 0 ? QString("  %1 Found").arg(found) : QString()));

    const bool idle = scanState_ == ScanState::Idle;
    controls_->setEnabled(idle);
    okButton_->setEnabled(idle);
    scanButton_->setText(idle ? "Scan" : "Stop");
    scanButton_->setEnabled(plan && worker_ && scanState_ != ScanState::Stopping);
}

}  // namespace strevan
