/*
 * Shows the text of the caption service chosen in a list and starts or stops the caption log.
 * Updates go through a WhenShown request to RefreshCaptionText, which first brings the list in
 * line with the active services, then the buttons, then the text. The buttons depend on three
 * things: whether the log is open, whether there are services, and whether an input runs.
 */
#include "queldo/views/service/caption_page.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include "platform/utf16.h"
#include "queldo/tools/prompts.h"
#include "queldo/tools/theme.h"
#include "queldo/views/service/tool_row.h"
#include "queldo_control/include/config.h"

namespace strevan {
namespace {

constexpr int kListWidth = 150;
constexpr int kButtonWidth = 48;

QPushButton* MakeButton(const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName("caption" + text);
    button->setFixedWidth(kButtonWidth);
    return button;
}

QString TextOf(const CaptionManager& captions, CaptionService service) {
    if (service.standard == CaptionService::Standard::Cea608) {
        return QString::fromStdU16String(captions.GetCea608Channel(service.number).text);
    }
    QString text;
    // The number counts undefined windows too, so a heading keeps the window's own index: with
    // only 0 and 2 defined, the headings are "[Window 0]" and "[Window 2]".
    for (int number = 0; const Cea708Window& window : captions.GetCea708Service(service.number).windows) {
        if (window.defined) {
            text +=
                QString("[Window %1]\r\n").arg(number) + QString::fromStdU16String(window.text) + "\r\n\r\n";
        }
        ++number;
    }
    return text;
}

// Days, hours, minutes and seconds.
QString ElapsedText(Duration elapsed) {
    // 93'784 seconds give "01:02:03:04": 86'400 for the day, 7'200 for two hours, 180 for three
    // minutes, and 4.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(elapsed).count();
    return QString::fromStdString(fmt::sprintf("%02d:%02d:%02d:%02d", seconds / 86'400, seconds / 3600 % 24,
                                               seconds / 60 % 60, seconds % 60));
}

}  // namespace

CServiceView2View1Dlg::CServiceView2View1Dlg(const PanelContext& context, CaptionManager& captions)
    : context_(context),
      captions_(captions),
      list_(MakeDropDown("captionList", kListWidth)),
      recButton_(MakeButton("Rec")),
      stopButton_(MakeButton("Stop")),
      elapsed_(new QLabel),
      text_(new QPlainTextEdit),
      refresh_(this, [this] { RefreshCaptionText(); }) {
    elapsed_->setObjectName("captionElapsed");
    text_->setObjectName("captionText");
    text_->setReadOnly(true);
    text_->setUndoRedoEnabled(false);
    text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    text_->setFrameShape(QFrame::NoFrame);
    QPalette palette = text_->palette();
    palette.setColor(QPalette::Base, theme::kBackground);
    text_->setPalette(palette);
    LayOutBelow(*this, MakeToolRow({list_, recButton_, stopButton_, elapsed_}), text_);

    connect(list_, &QComboBox::currentIndexChanged, this, &CServiceView2View1Dlg::RefreshCaptionText);
    connect(recButton_, &QPushButton::clicked, this, &CServiceView2View1Dlg::OnRec);
    connect(stopButton_, &QPushButton::clicked, this, &CServiceView2View1Dlg::OnStop);
    RefreshCaptionText();
}

void CServiceView2View1Dlg::Reset() {
    // Set before the refresh below, which reads it to decide whether "Rec" is enabled.
    isRunning_ = true;
    captions_.Reset();
    RefreshCaptionText();
}

void CServiceView2View1Dlg::OnCaptionUpdate() {
    // The user is told wherever they are looking.
    if (const std::string failure = captions_.TakeLogFailure(); !failure.empty()) {
        ShowMessageLater(this, QString::fromStdString("Cannot write the caption log\n" + failure));
    }
    refresh_.Request();
}

void CServiceView2View1Dlg::OnRec() {
    // The log goes to the folder that holds the configured recording path, so the last part of
    // that path is dropped.
    captions_.StartLogging(
        std::filesystem::path(FieldText(context_.config.record.sz_TsRecordPath)).parent_path());
    recordStart_ = Now();
    UpdateElapsedTime();
}

void CServiceView2View1Dlg::OnStop() {
    captions_.StopLogging();
    UpdateElapsedTime();
}

void CServiceView2View1Dlg::OnRunEnded() {
    // Cleared before OnStop, whose update of the buttons then leaves "Rec" disabled.
    isRunning_ = false;
    OnStop();
}

void CServiceView2View1Dlg::UpdateElapsedTime() {
    const bool logging = captions_.IsLogging();
    // Captions come only while an input runs.
    recButton_->setEnabled(!logging && !services_.empty() && isRunning_);
    stopButton_->setEnabled(logging);
    elapsed_->setText(logging ? ElapsedText(Now() - recordStart_) : QString());
}

void CServiceView2View1Dlg::RefreshCaptionText() {
    // Has to come first: the list's current index is used below as an index into services_, so
    // both must describe the same services.
    RefreshServiceList();
    UpdateElapsedTime();
    list_->setEnabled(!services_.empty());
    text_->setEnabled(!services_.empty());

    QString text = services_.empty() ? "No data" : TextOf(captions_, services_[list_->currentIndex()]);
    // The edit returns its text with bare line feeds, so without removing the carriage returns the
    // two would differ whenever a window is shown. Equal text is left alone, which keeps the
    // user's selection.
    if (text.remove('\r') == text_->toPlainText()) return;
    // Setting the text scrolls back to the top, so the position is put back afterwards.
    const int scrolled = text_->verticalScrollBar()->value();
    text_->setPlainText(text);
    text_->verticalScrollBar()->setValue(scrolled);
}

void CServiceView2View1Dlg::RefreshServiceList() {
    std::vector<CaptionService> active = captions_.GetActiveServices();
    if (active == services_) return;
    // Read before the list is cleared, as the choice is carried over by its label and not by its
    // position.
    const QString chosen = list_->currentText();
    services_ = std::move(active);

    // Clearing and filling change the current index, and each change would otherwise call
    // RefreshCaptionText while the list is half built.
    const QSignalBlocker quiet(list_);
    list_->clear();
    for (const CaptionService& service : services_) {
        const bool line21 = service.standard == CaptionService::Standard::Cea608;
        list_->addItem(QString(line21 ? "CEA-608 CC #%1" : "CEA-708 CC #%1").arg(service.number));
    }
    // If the chosen service is gone, the first entry stays current.
    list_->setCurrentText(chosen);
}

}  // namespace strevan
