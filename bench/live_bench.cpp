// Long runs on a live input, and many runs in a row: whether memory, open files and threads stay flat,
// and how long the window ever stalls.
//
//   live_bench soak   [--minutes 20] [--every 30] [--input ts|udp] [--rate BPS] [--hd] [--screenshot PNG]
//   live_bench cycles [--cycles 200] [--input file|ts|udp] [--engine]
//   live_bench write FILE [--rate BPS] [--hd]   the stream of the live input, for a board description
#include <fmt/format.h>
#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <charconv>
#include <thread>

#include "common/transport_stream.h"
#include "live_stream.h"
#include "platform/output_file.h"
#include "queldo/tools/theme.h"
#include "support/process_usage.h"
#include "support/software_boards.h"
#include "support/udp_sender.h"
#include "support/window_driver.h"

namespace strevan {
namespace {

using namespace std::chrono_literals;
using Stopwatch = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

// Seven packets of 188 bytes make 1316 bytes, which fits a 1500-byte Ethernet frame without
// fragmentation.
constexpr size_t kPacketsPerDatagram = 7;

// The defaults hold for whatever the command line leaves out. Only the write command fills
// `output`, and main takes a non-empty `output` as the sign to write the stream and leave.
struct Options {
    std::string command;
    std::string input = "ts";
    double minutes = 20;
    int every = 30;
    int cycles = 200;
    bool engine = false;
    LiveStreamOptions stream;
    std::filesystem::path screenshot;
    std::filesystem::path output;
};

// Accepts text when the parse stops at its very end: "20" passes, while "20s" stops at the s and
// is refused. With an integer type "1.5" stops at the point, so --every and --cycles take whole
// numbers.
template <class Number>
bool ParseNumber(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    return std::from_chars(text.data(), end, number).ptr == end;
}

// Gives the options, or prints the usage to stderr and gives nothing. The loop ends as soon as an
// argument leaves `valid` false.
std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    bool valid = argc > 1;
    if (valid) options.command = argv[1];
    int first = 2;
    // The file name takes the place after the command, so the options of write start one argument
    // later.
    if (options.command == "write" && argc > 2) options.output = argv[first++];
    for (int i = first; valid && i < argc; ++i) {
        const std::string name = argv[i];
        if (name == "--engine") {
            options.engine = true;
            continue;
        }
        if (name == "--hd") {
            // This replaces the whole stream description, bit rate included, so a --rate takes
            // effect only when it follows --hd.
            options.stream = {
                .bitRate = 38'000'000, .width = 1280, .height = 720, .videoBitRate = 10'000'000};
            continue;
        }
        valid = ++i < argc;
        const std::string value = valid ? argv[i] : "";
        if (name == "--input") {
            options.input = value;
            valid = value == "ts" || value == "udp" || value == "file";
        } else if (name == "--minutes") {
            valid = ParseNumber(value, options.minutes) && options.minutes > 0;
        } else if (name == "--every") {
            valid = ParseNumber(value, options.every) && options.every > 0;
        } else if (name == "--cycles") {
            valid = ParseNumber(value, options.cycles) && options.cycles > 0;
        } else if (name == "--rate") {
            valid = ParseNumber(value, options.stream.bitRate) && options.stream.bitRate >= 1'000'000;
        } else if (name == "--screenshot") {
            options.screenshot = std::filesystem::absolute(value);
        } else {
            valid = false;
        }
    }
    // A filled `output` stands for the write command here, so write without a file name is
    // refused. Soak drives the window on a live input, hence neither a file nor --engine goes with
    // it.
    valid = valid && (options.command == "soak" || options.command == "cycles" || !options.output.empty()) &&
            !(options.command == "soak" && (options.input == "file" || options.engine));
    if (valid) return options;
    fmt::print(stderr,
               "usage: {0} soak [--minutes M] [--every S] [--input ts|udp] [--rate BPS] [--hd] "
               "[--screenshot PNG]\n"
               "       {0} cycles [--cycles N] [--input file|ts|udp] [--engine]\n"
               "       {0} write FILE [--rate BPS] [--hd]\n",
               argv[0]);
    return std::nullopt;
}

using Usage = test::ProcessUsage;

// Sends the stream in a loop, at its rate, to a port of 127.0.0.1.
class UdpFeed {
public:
    UdpFeed(Bytes stream, uint32_t bitRate)
        : stream_(std::move(stream)),
          thread_([this, bitRate](const std::stop_token& stop) { Send(stop, bitRate); }) {}

    uint16_t Port() const { return sender_.Port(); }

private:
    // Runs on the feed's own thread until a stop is requested. The stream must not be empty, for
    // the offset is taken modulo its size.
    void Send(const std::stop_token& stop, uint32_t bitRate) {
        Bytes datagram(kPacketsPerDatagram * kPacketSize);
        const TimePoint start = strevan::Now();
        uint64_t sent = 0;
        size_t offset = 0;
        while (!stop.stop_requested()) {
            // What is due is reckoned from the start and not from the last round, so a sleep that
            // lasts too long is made up for and the rate does not drift. At 38,000,000 bit/s and
            // 10,528 bits a datagram, 3609 datagrams are due after one second.
            const auto due = static_cast<uint64_t>(Seconds(strevan::Now() - start).count() * bitRate /
                                                   (double(datagram.size()) * 8));
            for (; sent < due; ++sent) {
                // Across the end of the stream, for its counters go on there.
                for (uint8_t& byte : datagram) {
                    byte = stream_[offset];
                    offset = (offset + 1) % stream_.size();
                }
                sender_.Send(datagram);
            }
            // The pause sets how coarse the bursts are: at 38 Mbit/s each millisecond brings three
            // or four datagrams.
            SleepFor(1ms);
        }
    }

    // The order of these members matters. The thread reads the stream and the sender, so it is
    // declared last: it starts once both exist, and its destructor stops and joins it before
    // either goes.
    const Bytes stream_;
    test::UdpSender sender_;
    std::jthread thread_;
};

// The longest time between two beats.
class StallMeter {
public:
    // Leaves the longest time as it is and only moves the last beat, so the time up to now counts
    // as no stall.
    void Restart() { last_ = Stopwatch::now(); }
    void Beat() {
        const auto now = Stopwatch::now();
        longest_ = std::max<Seconds>(longest_, now - last_);
        last_ = now;
    }
    // Of what came since the last call.
    double TakeLongestMs() {
        // Closes the interval that is still open, so a stall that lasts up to this call is counted
        // too.
        Beat();
        return std::exchange(longest_, {}).count() * 1000;
    }

private:
    Stopwatch::time_point last_ = Stopwatch::now();
    Seconds longest_{};
};

// A stream, a board and an input that outlive the engine or the window.
class Input {
public:
    // Each kind writes the stream to a file. With "ts" a software board plays that file; the other
    // kinds get a board with no input given. With "udp" a feed sends the stream as well, and takes
    // it over by move, so the file has to be written before that.
    explicit Input(const Options& options) : kind_(options.input) {
        fmt::print("building {} s of stream at {} bit/s...\n", kLiveStreamLength / 1s,
                   options.stream.bitRate);
        std::fflush(stdout);
        Bytes stream = LiveStream(options.stream);
        // What the encoders left behind is no part of what is measured.
        malloc_trim(0);
        file_ = folder_.Write("live.ts", stream);
        if (kind_ == "ts") {
            boards_.emplace(fmt::format("board type=7 input=\"{}\"", file_.string()));
        } else {
            boards_.emplace("board type=7");
        }
        if (kind_ == "udp") {
            // Checked before the feed starts, so that a missing right ends the run with a clear
            // message instead of a measurement without input.
            if (!test::MayCapture()) throw std::runtime_error("UDP needs the right to capture");
            feed_.emplace(std::move(stream), options.stream.bitRate);
        }
        bitRate_ = options.stream.bitRate;
    }

    // Sets the input straight on the engine, for runs without a window. The adapter is given by
    // its position in the engine's list, so BootInit comes first in EngineCycles.
    void Choose(CQueldoAPI& api) const {
        if (kind_ == "ts") api.Set_Input_Port(_QUELDO_INPUT_PORT_e::TsIn);
        if (kind_ == "udp") {
            const auto& adapters = api.Get_Status()->sz_AdapterName;
            api.Set_IP_DeviceNum(std::ranges::find(adapters, "lo") - adapters.begin());
            api.Set_IP_DestIP_DestPort(std::array<uint8_t, 4>{127, 0, 0, 1}.data(), feed_->Port());
            api.Set_Input_Port(_QUELDO_INPUT_PORT_e::Ip);
        }
        if (kind_ == "file") {
            api.Set_File_Path(file_);
            api.Set_File_AverageBitrate(bitRate_);
            api.Set_File_Input_Speed(_QUELDO_INPUT_FILE_SPEED_e::RealTime);
            api.Set_File_Input_Loopback(1);
            api.Set_Input_Port(_QUELDO_INPUT_PORT_e::File);
        }
    }

    // Through the input's dialog, as a user does.
    void Choose(test::WindowDriver& window) const {
        // A file has its own way through the driver, and its loopback is set on the engine
        // directly. The other kinds open a dialog by their button; for "ts" it is only confirmed,
        // for "udp" it is filled in first.
        if (kind_ == "file") {
            window.OpenFile(file_, _QUELDO_INPUT_FILE_SPEED_e::RealTime);
            window.Api().Set_File_Input_Loopback(1);
            return;
        }
        window.Press(kind_ == "ts" ? "TS-In" : "IP-In");
        if (kind_ == "udp") {
            test::Choose(test::Child<QComboBox>(window.Dialog(), "adapter"), "lo");
            test::TypeInto(test::Child<QLineEdit>(window.Dialog(), "address"), "127.0.0.1");
            test::TypeInto(test::Child<QLineEdit>(window.Dialog(), "port"), QString::number(feed_->Port()));
        }
        window.ClickInDialog("OK");
    }

private:
    // Destruction runs from the bottom up: the feed stops, then the boards go, and only then the
    // folder with the file that a board may be reading.
    const std::string kind_;
    test::ScratchFolder folder_;
    std::filesystem::path file_;
    std::optional<test::SoftwareBoards> boards_;
    std::optional<UdpFeed> feed_;
    uint32_t bitRate_ = 0;
};

// Stands in for the window when the engine runs alone. Events are dropped, and messages go to
// stderr, apart from the figures on stdout.
struct QuietHost final : EngineHost {
    void PostEvent(uint32_t /*slot*/, const _EventLogUnit_t& /*event*/) override {}
    void SendEvent(uint32_t /*slot*/, const _EventLogUnit_t& /*event*/,
                   std::function<void()> handled) override {
        // Called at once on the engine's calling thread, as there is no other thread here to hand
        // the event to.
        handled();
    }
    void ShowMessage(const std::string& text) override { fmt::print(stderr, "message: {}\n", text); }
};

void PrintUsage(const std::string& when, const Usage& usage, const std::string& more = {}) {
    fmt::print("{:>10}  rss {:6.1f} MiB  files {:3}  threads {:3}{}\n", when, usage.rssMiB, usage.files,
               usage.threads, more);
    // Flushed line by line, so that a long run can be followed when its output goes to a file or a
    // pipe.
    std::fflush(stdout);
}

// Flat after the first tenth: open files and threads as they were, memory within `slackMiB`.
bool StayedFlat(const Usage& settled, const Usage& last, double slackMiB) {
    // One file or thread more than before is a failure, fewer are not. Memory has some room: with
    // a slack of 16, a run settled at 200 MiB may end at 216 MiB.
    const bool flat = last.files <= settled.files && last.threads <= settled.threads &&
                      last.rssMiB <= settled.rssMiB + slackMiB;
    fmt::print("{}: from {:.1f} to {:.1f} MiB, {} to {} files, {} to {} threads\n", flat ? "flat" : "GROWS",
               settled.rssMiB, last.rssMiB, settled.files, last.files, settled.threads, last.threads);
    return flat;
}

// Keeps the window's event loop running for `length` and calls `onPulse` about every millisecond
// from it. Whatever holds up this thread holds up the pulse too, so the gap between two pulses
// shows the stall. The timer dies on return, so `onPulse` may refer to the caller's locals.
void RunEvents(Duration length, const std::function<void()>& onPulse) {
    QEventLoop loop;
    QTimer pulse;
    QObject::connect(&pulse, &QTimer::timeout, onPulse);
    pulse.start(1ms);
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(length), &loop,
                       &QEventLoop::quit);
    loop.exec();
}

// The start that Soak and WindowCycles share. Play is left to the caller, which checks or times
// it.
test::WindowDriver& PrepareWindow(test::WindowDriver& window, const Input& input) {
    window.SetMode(_QUELDO_ANALYZE_MODE_e::Dvb);
    window.Configure([&](_QUELDO_CONFIG_t& config) {
        config.display.s4_RefreshSec = 1;
        config.display.s4_AutoSelectProgram = 1;
        config.record.s4_LogEnable = 1;
    });
    input.Choose(window);
    window.Press("Service View");
    return window;
}

// Plays without a break and takes a sample after each interval. The verdict rests on files,
// threads and memory alone; stalls and stream errors are printed only.
bool Soak(const Options& options) {
    const Input input(options);
    test::WindowDriver window;
    PrepareWindow(window, input);
    window.Press("Play");
    // Without this check an idle window would pass as flat.
    if (window.Status("Active Status") != "Play") throw std::runtime_error("the input does not play");

    StallMeter stalls;
    double longestMs = 0;
    // By default 20 * 60 / 30 gives 40 samples.
    const int samples = static_cast<int>(options.minutes * 60 / options.every);
    std::vector<Usage> usages;
    for (int sample = 1; sample <= samples; ++sample) {
        RunEvents(std::chrono::seconds(options.every), [&] { stalls.Beat(); });
        const double stallMs = stalls.TakeLongestMs();
        // The first interval holds the start of the player.
        if (sample > 1) longestMs = std::max(longestMs, stallMs);
        usages.push_back(Usage::Now());
        const auto* tr = window.Api().Get_TR_data();
        PrintUsage(fmt::format("{} s", sample * options.every), usages.back(),
                   fmt::format("  stall {:4.0f} ms  CC errors {}  PCR accuracy {}  TEI {}", stallMs,
                               tr->continuity.count, tr->pcrAccuracySummary.count, tr->transportError.count));
    }
    // Taken before Stop, so the picture shows the window while it plays.
    if (!options.screenshot.empty()) window.Frame().grab().save(QString::fromStdString(options.screenshot));
    window.Press("Stop");
    window.WaitForStop();
    fmt::print("longest stall after the first {} s: {:.0f} ms\n", options.every, longestMs);
    // Of 40 samples, index 4 is the fifth, taken after 150 s. Both samples compared date from
    // before Stop, so playing is compared with playing.
    return StayedFlat(usages.at(usages.size() / 10), usages.back(), 16);
}

// Plays and stops one engine over and over without a window. The host is declared before the
// engine, which holds a pointer to it, and so outlives it.
bool EngineCycles(const Options& options, const Input& input) {
    QuietHost host;
    CQueldoAPI api;
    api.BootInit(&host);
    input.Choose(api);
    Usage settled;
    Seconds longestPlay{};
    Seconds longestStop{};
    const auto timed = [](Seconds& longest, const std::function<void()>& call) {
        const auto start = Stopwatch::now();
        call();
        longest = std::max<Seconds>(longest, Stopwatch::now() - start);
    };
    for (int cycle = 1; cycle <= options.cycles; ++cycle) {
        timed(longestPlay, [&] {
            if (api.Play() != 0) throw std::runtime_error("Play fails in cycle " + std::to_string(cycle));
        });
        SleepFor(200ms);
        timed(longestStop, [&] { api.Stop(); });
        // With 200 cycles the baseline is taken after cycle 20. It follows Stop, as the last
        // reading does, so a stopped engine is compared with a stopped one.
        if (cycle == options.cycles / 10) settled = Usage::Now();
        if (cycle % 20 == 0) PrintUsage(fmt::format("cycle {}", cycle), Usage::Now());
    }
    fmt::print("Play took at most {:.0f} ms, Stop {:.0f} ms\n", longestPlay.count() * 1000,
               longestStop.count() * 1000);
    return StayedFlat(settled, Usage::Now(), 8);
}

// The same through the window's buttons, with one window for all cycles. One meter serves two
// figures: how long a press takes, and the stalls while playing.
bool WindowCycles(const Options& options, const Input& input) {
    test::WindowDriver window;
    PrepareWindow(window, input);
    Usage settled;
    StallMeter stalls;
    double longestMs = 0;
    double longestPressMs = 0;
    const auto press = [&](const QString& button) {
        // Nothing beats during the press, so from here to the reading is a single interval: the
        // whole time that the press held this thread.
        stalls.Restart();
        window.Press(button);
        longestPressMs = std::max(longestPressMs, stalls.TakeLongestMs());
    };
    for (int cycle = 1; cycle <= options.cycles; ++cycle) {
        press("Play");
        stalls.Restart();
        RunEvents(500ms, [&] { stalls.Beat(); });
        longestMs = std::max(longestMs, stalls.TakeLongestMs());
        press("Stop");
        // Outside both figures, but needed before the usage is read and before the next Play.
        window.WaitForStop();
        if (cycle == options.cycles / 10) settled = Usage::Now();
        if (cycle % 20 == 0) PrintUsage(fmt::format("cycle {}", cycle), Usage::Now());
    }
    fmt::print("longest stall while playing: {:.0f} ms; Play or Stop took at most {:.0f} ms\n", longestMs,
               longestPressMs);
    return StayedFlat(settled, Usage::Now(), 16);
}

bool Cycles(const Options& options) {
    // Built once for all cycles, so making the stream and starting the board or the feed falls in
    // none of them.
    const Input input(options);
    return options.engine ? EngineCycles(options, input) : WindowCycles(options, input);
}

}  // namespace
}  // namespace strevan

// Exits with 0 when the usage stayed flat or the file was written, 1 when it grew or something
// threw, and 2 for a wrong command line.
int main(int argc, char** argv) try {
    const auto options = strevan::Parse(argc, argv);
    if (!options) return 2;
    if (!options->output.empty()) {
        // Writing needs no window, so this comes before Qt is set up.
        if (const auto error = strevan::ReplaceFile(options->output, strevan::LiveStream(options->stream)))
            throw std::system_error(error, options->output.string());
        return EXIT_SUCCESS;
    }
    // Qt picks its platform when the application object is built, so this has to come before it. A
    // platform already set in the environment is kept.
    if (!getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", /*replace=*/0);
    // Lets the run do without a sound device, unless the environment names a driver.
    setenv("SDL_AUDIODRIVER", "dummy", /*replace=*/0);
    const QApplication application(argc, argv);
    strevan::theme::Apply();
    const bool flat = options->command == "soak" ? strevan::Soak(*options) : strevan::Cycles(*options);
    return flat ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& failure) {
    std::fprintf(stderr, "live_bench: %s\n", failure.what());
    return EXIT_FAILURE;
}
