/*
 * Plays the selected program and offers its video, audio and subtitle streams in three lists. A
 * new selection stops the old player, points the engine at the program and starts again; the
 * periodic refresh then restarts a player that has stopped and refills the lists when the streams
 * change. The remaining methods hand the engine's data to the player and its pictures, sound and
 * captions onward. Caption notices are posted to the GUI thread.
 */
#include "queldo/views/service/player_view.h"

#include <QComboBox>

#include "queldo/captions/caption_manager.h"
#include "queldo/tools/prompts.h"
#include "queldo/views/service/preview_surface.h"
#include "queldo/views/service/tool_row.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

constexpr int kListWidth = 190;

// Gives "[0x0101]Subtitle2" for a subtitle, which is told by its number, and the codec's name in
// capitals after the PID for the others.
QString EntryText(StreamKind kind, const PlayerStream& stream, int number) {
    const QString pid = QString::fromStdString(fmt::sprintf("[0x%04X]", stream.pid));
    return pid + (kind == kSubtitleStream ? QString("Subtitle%1").arg(number)
                                          : QString::fromStdString(stream.codecName).toUpper());
}

}  // namespace

CServiceView1View::CServiceView1View(const PanelContext& context, CaptionManager& captions)
    : context_(context),
      captions_(captions),
      lists_{MakeDropDown("videoList", kListWidth), MakeDropDown("audioList", kListWidth),
             MakeDropDown("subtitleList", kListWidth)},
      surface_(new PreviewSurface) {
    setObjectName("playerView");
    LayOutBelow(*this, MakeToolRow({lists_[kVideoStream], lists_[kAudioStream], lists_[kSubtitleStream]}),
                surface_);
    for (const StreamKind kind : {kVideoStream, kAudioStream, kSubtitleStream}) {
        connect(lists_[kind], &QComboBox::currentIndexChanged, this, [this, kind] { OnStreamChosen(kind); });
    }
}

CServiceView1View::~CServiceView1View() {
    // Playback ends while the view is still whole, since the methods that serve the player use its
    // members and the surface.
    controller_.StopPlayback();
}

void CServiceView1View::OnPlayerProgram(ServiceSelection selection) {
    // A repeated notice of the same program must not interrupt the player.
    if (selection == current_) return;
    current_ = selection;
    // Lets a failure already shown for the last program be shown again for this one.
    reportedFailure_.clear();
    // First, or the old player would eat the start of the new program.
    controller_.StopPlayback();
    FillStreamLists();

    const _CC_INFORMATION_UNIT_t* captionInfo = nullptr;
    context_.api.Set_PlayBackProgram(selection.programNumber, selection.pmtPid, &captionInfo);
    // Before the new player starts: the feed may already hold its first captions.
    emit CaptionReset();
    captions_.SetServiceInfo(captionInfo);
    if (ShouldPlay()) Start();
}

void CServiceView1View::OnPlayerRefresh() {
    // The first refresh after a start only clears the guard, which gives the player until the
    // second one to get going. While nothing should play, the guard is left as it is.
    if (!ShouldPlay() || std::exchange(restartGuard_, false)) return;
    if (!controller_.IsPlaying()) {
        ReportFailure();
        Start();
    } else if (controller_.UpdateStreamTable()) {
        FillStreamLists();
    }
}

bool CServiceView1View::ShouldPlay() const {
    return !current_.IsNone() && !context_.config.IsFileAtMax();
}

PlayerOptions CServiceView1View::Options() const {
    const _QUELDO_SETTINGS_DISPLAY_Config_t& display = context_.config.display;
    // The setting is a plain number, so it is brought into the enum's range before the cast: -1
    // becomes 0, and anything past AllFrames becomes AllFrames.
    const int hevcMode = std::clamp(display.s4_HevcDecodeMode, 0, static_cast<int>(HevcMode::AllFrames));
    return {static_cast<HevcMode>(hevcMode), display.s4_Deinterlace != 0};
}

void CServiceView1View::Start() {
    controller_.RequestStart(Options());
    restartGuard_ = true;
}

void CServiceView1View::ReportFailure() {
    const std::string failure = controller_.GetFailure();
    // The exchange stores the new failure and returns the one before, so a player that fails the
    // same way at each restart brings up one message, not a series.
    if (failure.empty() || std::exchange(reportedFailure_, failure) == failure) return;
    ShowMessageLater(this, QString::fromStdString(failure));
}

void CServiceView1View::OnStreamChosen(StreamKind kind) {
    const QVariant pid = lists_[kind]->currentData();
    if (kind == kVideoStream) {
        controller_.StopPlayback();
        emit CaptionReset();
    }
    // The "None" entry carries no PID, and its invalid data becomes an empty choice.
    controller_.SelectStream(kind, pid.isValid() ? std::optional<uint16_t>(pid.toUInt()) : std::nullopt,
                             Options());
}

void CServiceView1View::FillStreamLists() {
    const PlayerStreamTable& table = controller_.GetStreamTable();
    for (const StreamKind kind : {kVideoStream, kAudioStream, kSubtitleStream}) {
        QComboBox& list = *lists_[kind];
        // Without this, filling the lists would count as the user's choice and reach
        // OnStreamChosen, which stops the playback for video.
        const QSignalBlocker quiet(list);
        list.clear();
        if (kind == kSubtitleStream && !table[kind].streams.empty()) list.addItem("None");
        for (int number = 1; const PlayerStream& stream : table[kind].streams) {
            list.addItem(EntryText(kind, stream, number++), stream.pid);
            // Compared by address, so the loop has to run over the table's own streams and not
            // over copies.
            if (&stream == table[kind].Selected()) list.setCurrentIndex(list.count() - 1);
        }
        list.setEnabled(list.count() > 0);
    }
}

int32_t CServiceView1View::Available() {
    return context_.api.Check_PlayBackDataSize();
}

int32_t CServiceView1View::Read(std::span<uint8_t> buffer) {
    return context_.api.Get_PlayBackData(reinterpret_cast<char*>(buffer.data()),
                                         static_cast<int32_t>(buffer.size()));
}

PixelSize CServiceView1View::ViewSize() {
    return surface_->SizeInPixels();
}

void CServiceView1View::OnPicture(Picture picture) {
    surface_->Show(std::move(picture));
}

void CServiceView1View::OnWave(Wave wave) {
    surface_->Show(std::move(wave));
}

void CServiceView1View::OnCaptionData(ByteSpan triplets, uint64_t pts) {
    captions_.CaptionInput(triplets, pts);
    // The captions are stored first, then at most one notice is kept waiting, however many pieces
    // arrive before the GUI thread gets to it.
    if (captionUpdatePosted_.exchange(true)) return;
    guiThread_.Post([this] {
        // Cleared before the signal, so that captions arriving while it is handled post a notice
        // of their own.
        captionUpdatePosted_ = false;
        emit CaptionUpdate();
    });
}

void CServiceView1View::OnEnd() {
    surface_->Show({});
}

}  // namespace strevan
