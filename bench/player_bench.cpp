// Plays a minute of 1080i MPEG-2 at 19 Mbit/s, deinterlaced, in the real window, and reports how many
// pictures and how much sound were dropped, and how far the pictures strayed from the sound. A FILE takes
// the place of the built stream.
#include <fmt/format.h>

#include <QApplication>
#include <QTimer>
#include <cmath>

#include "queldo/tools/theme.h"
#include "queldo/views/service/player_view.h"
#include "support/media.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

constexpr Duration kMeasured = 60s;
// The player starts at the first refresh, and then brings pictures and sound together.
constexpr Duration kSettling = 3s;
constexpr Duration kLength = kMeasured + kSettling + 7s;
constexpr double kMaxDroppedPercent = 1;
constexpr double kMaxOffsetMs = 50;

Bytes HdStream() {
    const VideoOptions video{.width = 1920,
                             .height = 1080,
                             .displayAspect = {16, 9},
                             .interlaced = true,
                             .constantBitRate = 18'000'000};
    Program program = SimpleProgram(1);
    program.tracks = {VideoTrack(program.pcrPid, kLength, video), AudioTrack(program.pcrPid + 1, kLength)};
    return Multiplex{Standard::Atsc, kLength, kAtscBitRate, {program}}.Build();
}

void RunEventsFor(Duration length) {
    QEventLoop loop;
    QTimer::singleShot(std::chrono::ceil<std::chrono::milliseconds>(length), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

bool Measure(const std::filesystem::path& file) {
    WindowDriver window;
    window.Configure([](_QUELDO_CONFIG_t& config) {
        config.display.s4_AutoSelectProgram = 1;
        config.display.s4_Deinterlace = 1;
    });
    window.OpenFile(file.empty() ? window.Folder().Write("hd.ts", HdStream()) : file,
                    _QUELDO_INPUT_FILE_SPEED_e::RealTime);
    window.Press("Service View");
    window.Press("Play");
    const auto& player = Child<CServiceView1View>(window.Frame(), "playerView");
    if (!WaitUntil([&] { return player.GetStatistics().shownPictures > 0; })) return false;
    RunEventsFor(kSettling);

    const PlayerStatistics start = player.GetStatistics();
    double worstOffsetMs = 0;
    QTimer sampler;
    sampler.callOnTimeout([&] {
        const double lead = player.GetStatistics().pictureLead.value_or(INFINITY);
        worstOffsetMs = std::max(worstOffsetMs, 1000 * std::abs(lead));
    });
    sampler.start(10ms);
    RunEventsFor(kMeasured);

    const PlayerStatistics end = player.GetStatistics();
    const uint64_t shown = end.shownPictures - start.shownPictures;
    const uint64_t dropped = end.droppedPictures - start.droppedPictures;
    const double droppedPercent = 100.0 * static_cast<double>(dropped) / static_cast<double>(shown + dropped);
    const double droppedSound = end.droppedSoundSeconds - start.droppedSoundSeconds;
    fmt::print(
        "pictures shown {}, dropped {} ({:.2f} %)\nsound dropped {:.3f} s\nworst offset from the sound "
        "{:.1f} ms\n",
        shown, dropped, droppedPercent, droppedSound, worstOffsetMs);
    return droppedPercent < kMaxDroppedPercent && droppedSound == 0 && worstOffsetMs < kMaxOffsetMs;
}

}  // namespace
}  // namespace strevan::test

int main(int argc, char** argv) try {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const QApplication application(argc, argv);
    strevan::theme::Apply();
    return strevan::test::Measure(argc > 1 ? std::filesystem::absolute(argv[1]) : "") ? 0 : 1;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
