/*
 * Lets the user choose the input file, its bit rate, speed, loopback and start position. The
 * engine holds the state: a handler passes a change on if the engine is stopped, then
 * RefreshDisplay reads the configuration and status back into the controls, so a refused change
 * disappears from the screen. The slider works in units of 1000 bytes, and its handler updates the
 * position figures itself. The bit rate is edited in a second dialog, whose acceptance triggers
 * the same refresh.
 */
#include "queldo/dialogs/file_dialog.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QSlider>

#include "common/number_text.h"
#include "platform/utf16.h"
#include "queldo/dialogs/fields.h"
#include "queldo/dialogs/input_texts.h"
#include "queldo/tools/prompts.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

using Speed = _QUELDO_INPUT_FILE_SPEED_e;

// Bytes per slider step. A slider holds an int, so this unit stretches its reach to about 2.1 TB.
constexpr int64_t kSliderUnit = 1000;
constexpr int kSliderPages = 20;
constexpr int kSliderStepsPerPage = 50;
constexpr uint32_t kLowestBitrate = 500'000;
constexpr uint32_t kHighestBitrate = 110'000'000;

QLabel* MakeFigure(const QString& name) {
    auto* label = new QLabel;
    label->setObjectName(name);
    return label;
}

// The size is cut to whole units, while the time is worked out from the exact bytes: 12,345,678
// bytes show as 12,345 Kbytes.
void ShowBytes(QLabel& size, QLabel& time, int64_t bytes, uint32_t bitrate) {
    size.setText(QString::fromStdString(WithThousands(bytes / kSliderUnit) + " Kbytes"));
    time.setText(QString::fromStdString(PlayTimeText(bytes, bitrate)));
}

}  // namespace

CDlg_Input_File::CDlg_Input_File(CQueldoAPI& api, QWidget* parent)
    : ModalDialog("File Input", parent),
      api_(api),
      path_(MakeReadOnlyEdit("path")),
      bitrate_(MakeReadOnlyEdit("bitrate")),
      speed_(MakeComboBox("speed", {"1x", "Max"}, [this](int index) { OnSelchangeSpeed(index); })),
      loopback_(MakeCheckBox("Loopback")),
      slider_(new QSlider(Qt::Horizontal)),
      position_(MakeFigure("position")),
      size_(MakeFigure("size")),
      positionTime_(MakeFigure("positionTime")),
      totalTime_(MakeFigure("totalTime")) {
    path_->setMinimumWidth(340);
    speed_->setMinimumWidth(90);
    slider_->setObjectName("start");
    // clicked comes from the user alone, so setChecked in RefreshDisplay does not call the
    // handler. The slider's valueChanged also fires for changes by code, which is why
    // RefreshDisplay has to block it.
    connect(loopback_, &QCheckBox::clicked, this, &CDlg_Input_File::OnLoopback);
    connect(slider_, &QSlider::valueChanged, this, &CDlg_Input_File::OnSliderTrack);

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(10);
    grid->addWidget(new QLabel("File Path"), 0, 0);
    grid->addWidget(path_, 0, 1);
    grid->addWidget(MakeButton("Open", [this] { OnOpen(); }), 0, 2);
    grid->addWidget(new QLabel("Bit-Rate"), 1, 0);
    grid->addWidget(bitrate_, 1, 1);
    grid->addWidget(MakeButton("Edit", [this] { OnEdit(); }), 1, 2);
    grid->addWidget(new QLabel("Speed"), 2, 0);
    grid->addWidget(MakeRow({speed_, loopback_}), 2, 1);
    grid->setRowMinimumHeight(3, 4);
    grid->addWidget(MakeRow({positionTime_, totalTime_}, Spare::ToFirst), 4, 0, 1, -1);
    grid->addWidget(slider_, 5, 0, 1, -1);
    grid->addWidget(MakeRow({position_, size_}, Spare::ToFirst), 6, 0, 1, -1);
    grid->addLayout(ButtonRow({MakeOkButton()}), 7, 0, 1, -1);
    // Comes last because it writes to every control created above.
    RefreshDisplay();
}

void CDlg_Input_File::OnOpen() {
    if (!RequireStopped(this, api_)) return;
    const QString current = path_->text();
    // The chooser starts in the folder of the current file, or with an empty start when there is
    // none yet.
    const QString path =
        ChooseFile(this, {.start = current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
                          .filter = "MPEG-2 TS Files (*.ts *.tp *.trp *.m2ts);;All Files (*)"});
    // An empty path means that the user cancelled; the current file stays.
    if (path.isEmpty()) return;
    // The engine keeps the path in a field with room for its terminator.
    const qsizetype longestPath = std::ssize(api_.Get_Config()->sz_FilePath) - 1;
    // The length is counted in UTF-16 units, so a character outside the basic plane counts as two.
    if (path.toStdU16String().size() > static_cast<size_t>(longestPath)) {
        ShowMessage(this, QString("The path is longer than %1 characters.").arg(longestPath));
    } else if (api_.Set_File_Path(path.toStdString()) != 0) {
        ShowMessage(this, "Error!");
    }
    RefreshDisplay();
}

void CDlg_Input_File::OnEdit() {
    if (!RequireStopped(this, api_) || path_->text().isEmpty()) return;
    // Replaces, and so destroys, the dialog of an earlier edit. The member owns the dialog
    // although it also has a Qt parent: members go before the base class deletes its children, so
    // it is deleted once.
    bitrateEdit_ = std::make_unique<CDlg_Input_File_BtrEdit>(api_, this);
    connect(bitrateEdit_.get(), &QDialog::accepted, this, &CDlg_Input_File::RefreshDisplay);
    bitrateEdit_->open();
}

void CDlg_Input_File::OnSelchangeSpeed(int index) {
    if (RequireStopped(this, api_)) api_.Set_File_Input_Speed(index == 0 ? Speed::RealTime : Speed::Max);
    // Needed after a refusal too: the combo box already shows the new choice and has to go back to
    // the engine's.
    RefreshDisplay();
}

void CDlg_Input_File::OnLoopback() {
    if (RequireStopped(this, api_)) api_.Set_File_Input_Loopback(loopback_->isChecked());
    RefreshDisplay();
}

void CDlg_Input_File::OnSliderTrack() {
    // kSliderUnit is 64 bits wide, so the product does not overflow an int.
    const int64_t start = slider_->value() * kSliderUnit;
    // While the engine runs, the figures still follow the thumb but the start position is not
    // passed on.
    if (api_.Get_Status()->s4_RunState == RunState::Stopped) api_.Set_File_StartLoc(start);
    ShowBytes(*position_, *positionTime_, start, api_.Get_Config()->u4_FileBitrate);
}

void CDlg_Input_File::RefreshDisplay() {
    const _QUELDO_CONFIG_t& config = *api_.Get_Config();
    const _QUELDO_STATUS_t& status = *api_.Get_Status();
    path_->setText(QString::fromStdString(FieldText(config.sz_FilePath)));
    bitrate_->setText(QString::fromStdString(WithThousands(config.u4_FileBitrate) + " bps"));
    ShowBytes(*size_, *totalTime_, status.s8_FileLength, config.u4_FileBitrate);

    const bool paced = config.s4_FileSpeed == Speed::RealTime;
    speed_->setCurrentIndex(paced ? 0 : 1);
    // Loopback can be changed at real-time speed only; at Max the box is grey but still shows the
    // stored setting.
    loopback_->setEnabled(paced);
    loopback_->setChecked(config.s4_FileLoopback == 1);

    // A new range may move the thumb, which is no choice of the user's.
    const QSignalBlocker quiet(slider_);
    slider_->setRange(0, Saturated<int>(status.s8_FileLength / kSliderUnit));
    // 200,000,000 bytes give a maximum of 200,000, a page of 10,000 and a single step of 200. For
    // a tiny file the divisions give 0, and the lower limit of 1 keeps the keys working.
    slider_->setPageStep(std::max(1, slider_->maximum() / kSliderPages));
    slider_->setSingleStep(std::max(1, slider_->pageStep() / kSliderStepsPerPage));
    // The range has to be set first, because a slider clamps a new value to the range it has at
    // that moment.
    slider_->setValue(Saturated<int>(status.s8_FilePos / kSliderUnit));
    // The blocked signal does not reach the handler, so it is called directly to bring the
    // position figures up to date. When the engine is stopped this also sets the start, rounded
    // down to a whole unit: 12,345 becomes 12,000.
    OnSliderTrack();
}

CDlg_Input_File_BtrEdit::CDlg_Input_File_BtrEdit(CQueldoAPI& api, QWidget* parent)
    : ModalDialog(QString::fromStdString("Bit-rate Edit (Max : " + WithThousands(kHighestBitrate) + ")"),
                  parent),
      api_(api),
      bitrate_(MakeEdit("newBitrate", 9)) {
    bitrate_->setFixedWidth(130);
    bitrate_->setText(QString::number(api.Get_Config()->u4_FileBitrate));
    QPushButton* ok = MakeOkButton();
    auto* row = new QHBoxLayout(this);
    row->addWidget(bitrate_);
    row->addWidget(MakeHint("bps"));
    row->addSpacing(16);
    row->addWidget(ok);
    row->addWidget(MakeCancelButton());
    ok->setDefault(true);
}

// An empty edit reads as 0 and is refused like any rate below the limit. Both limits themselves
// are accepted. After a refusal the dialog stays open with the text as typed.
void CDlg_Input_File_BtrEdit::accept() {
    const auto bitrate = NumberIn<uint32_t>(*bitrate_);
    if (bitrate < kLowestBitrate || bitrate > kHighestBitrate) {
        ShowMessage(this,
                    QString::fromStdString("The bit rate must be from " + WithThousands(kLowestBitrate) +
                                           " to " + WithThousands(kHighestBitrate) + " bps."));
        return;
    }
    // The rate must be stored before the dialog is accepted, since acceptance makes the file
    // dialog read it back.
    api_.Set_File_AverageBitrate(bitrate);
    ModalDialog::accept();
}

// The base is not called, so the dialog stays open with the stored rate. Cancel closes it through
// done() and does not pass here.
void CDlg_Input_File_BtrEdit::reject() {
    bitrate_->setText(QString::number(api_.Get_Config()->u4_FileBitrate));
}

}  // namespace strevan
