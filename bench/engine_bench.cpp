// Plays a file at Max through the engine, and compares the time with that of only reading it. Meanwhile
// another thread asks for the status and the TR records every 10 ms, as the window does, and the longest
// answers are shown.
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <semaphore>
#include <thread>

#include "bench_options.h"
#include "platform/clock.h"
#include "platform/utf16.h"
#include "queldo_control/include/queldo_api.h"
#include "support/files.h"

namespace strevan {
namespace {

// Stands in for the window as the engine's host. Of the events it acts only on EV_STOP, which
// wakes Measure.
class BenchHost final : public EngineHost {
public:
    void PostEvent(uint32_t /*slot*/, const _EventLogUnit_t& event) override {
        if (event.code == EV_STOP) stopped.release();
    }
    void SendEvent(uint32_t /*slot*/, const _EventLogUnit_t& /*event*/,
                   std::function<void()> handled) override {
        // Nothing is done with the event, so its completion callback runs at once, on the calling
        // thread.
        handled();
    }
    void ShowMessage(const std::string& text) override {
        if (isBooted) fmt::print(stderr, "{}\n", text);
    }

    // Starts at 0, so that acquire blocks until EV_STOP. A release that comes before the acquire
    // is kept, so an early stop is not lost.
    std::binary_semaphore stopped{0};
    // The boot only says that it found no settings.
    bool isBooted = false;
};

template <class Work>
double SecondsOf(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The baseline: reads the file in blocks of 1 MiB and drops the data.
void ReadWhole(const std::filesystem::path& path) {
    Bytes block(1 << 20);
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (::read(descriptor, block.data(), block.size()) > 0) {
    }
    ::close(descriptor);
}

void Configure(CQueldoAPI& api, const BenchOptions& options) {
    // Changes are made in a copy, and reach the engine through Set_Config below.
    _QUELDO_CONFIG_t config = *api.Get_Config();
    const bool isAtsc = options.mode == _QUELDO_ANALYZE_MODE_e::Atsc;
    // Only the ATSC mode takes the ATSC profile; both mpeg2 and dvb are measured with the DVB one.
    CQueldoAPI::Get_Default_Load_TR_Config_Profile(
        isAtsc ? _QUELDO_TR101290_PROFILE_e::Atsc : _QUELDO_TR101290_PROFILE_e::Dvb, &config.tr);
    if (const auto log = options.paths.find("--log"); log != options.paths.end()) {
        config.record.s4_LogEnable = 1;
        if (!SetFieldText(config.record.sz_LogPath, (log->second / "Record.csv").string())) {
            throw std::runtime_error("The path of the log is too long");
        }
    }
    api.Set_Config(&config.record, &config.tr, nullptr, nullptr);
    api.Set_Anal_Mode(options.mode);
    api.Set_Input_Port(_QUELDO_INPUT_PORT_e::File);
    api.Set_File_Input_Speed(_QUELDO_INPUT_FILE_SPEED_e::Max);
    if (api.Set_File_Path(options.file) != 0)
        throw std::runtime_error("Cannot open " + options.file.string());
    // Comes after the file is opened, and only for a rate from the command line; otherwise the
    // engine's own value stays.
    if (options.rate != 0) api.Set_File_AverageBitrate(options.rate);
}

void Measure(const BenchOptions& options) {
    const test::ScratchFolder settingsFolder;
    // Declared before the engine, which gets a pointer to it, and so destroyed after it.
    BenchHost host;
    CQueldoAPI api;
    api.BootInit(&host);
    host.isBooted = true;
    Configure(api, options);

    // Once to warm the cache.
    ReadWhole(options.file);
    const double readSeconds = SecondsOf([&] { ReadWhole(options.file); });
    double longestStatus = 0;
    double longestRecords = 0;
    const double engineSeconds = SecondsOf([&] {
        // Thrown before the poller starts; the exception passes through SecondsOf and ends the run
        // in main.
        if (api.Play() != 0) throw std::runtime_error("The file has no bit rate: give one with --rate");
        std::jthread poller([&](const std::stop_token& stop) {
            // The body runs before the first sleep, so even a very short file gives one reading of
            // each call.
            do {
                longestStatus = std::max(longestStatus, SecondsOf([&] { api.Get_Status(); }));
                // The records are copied under the engine's mutex.
                longestRecords = std::max(longestRecords, SecondsOf([&] { api.Get_TR_data(); }));
            } while (SleepFor(std::chrono::milliseconds(10), stop));
        });
        // Blocks until the engine posts EV_STOP. The jthread is then joined at the end of this
        // lambda, so the two maxima, which only the poller writes, can be read below without a
        // lock.
        host.stopped.acquire();
        poller.request_stop();
    });

    const double megabytes = static_cast<double>(api.Get_Status()->s8_FileLength) / 1e6;
    fmt::print("file         {:.1f} MB at {} bit/s\n", megabytes, api.Get_Config()->u4_FileBitrate);
    fmt::print("engine       {:.0f} MB/s ({:.3f} s)\n", megabytes / engineSeconds, engineSeconds);
    fmt::print("plain read   {:.0f} MB/s ({:.3f} s)\n", megabytes / readSeconds, readSeconds);
    // How many times as long as the cached read the engine takes: 2 s against 0.5 s gives 4.00.
    fmt::print("time ratio   {:.2f}\n", engineSeconds / readSeconds);
    fmt::print("Get_Status   at most {:.1f} ms\n", longestStatus * 1e3);
    fmt::print("Get_TR_data  at most {:.1f} ms\n", longestRecords * 1e3);
    fmt::print("peak memory  {:.1f} MiB\n", PeakMemoryMiB());
}

}  // namespace
}  // namespace strevan

int main(int argc, char** argv) try {
    const auto options = strevan::ParseBenchOptions(argc, argv, {"--log"});
    if (!options) return strevan::kExitUsage;
    strevan::Measure(*options);
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
