// Sends a stream to the engine's UDP input on the loopback adapter, paced, and counts what is lost and
// what the input tells of it: the rate it shows, and the datagrams it says it lost. It sends packets of one
// PID with their counters, or a file of your own over and over; with --log the log is on, and what it
// holds is counted too. With --steps it sends at one rate after another, such as 50:5,400:5,1000:5 (Mbit/s
// for seconds; 0 is silence), and tells for each how soon the rate shown came within 2 % of it. With
// --silence the input stays silent that long after Play, as when the encoder starts after it; how long Stop
// takes is shown.
//
//     ip_bench [MBIT_PER_SECOND [SECONDS]] [--steps RATE:SECONDS,...] [--file FILE] [--log | --show-log]
//              [--silence SECONDS]
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "bench_options.h"
#include "common/transport_stream.h"
#include "platform/clock.h"
#include "queldo_control/include/queldo_api.h"
#include "support/files.h"
#include "support/udp_sender.h"

namespace strevan {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t kPid = 0x100;
constexpr int64_t kPacketsPerDatagram = 7;

struct QuietHost final : EngineHost {
    void PostEvent(uint32_t /*slot*/, const _EventLogUnit_t& event) override {
        if (event.code != EV_INPUT_BUFFER_OVERFLOW) return;
        ++overflows;
        if (event.p1 > 0) lostDatagrams += event.p1;
    }
    void SendEvent(uint32_t /*slot*/, const _EventLogUnit_t& /*event*/,
                   std::function<void()> handled) override {
        handled();
    }
    void ShowMessage(const std::string& text) override { lastMessage = text; }

    std::atomic<int> overflows = 0;
    std::atomic<int64_t> lostDatagrams = 0;
    std::string lastMessage;
};

struct Step {
    int64_t bitRate = 0;
    Duration length{};
};

struct Options {
    std::vector<Step> steps{{100'000'000, std::chrono::seconds(60)}};
    Bytes file;  // whole packets; empty for the counters
    bool log = false;
    Duration silence{};
    bool showLines = false;  // the whole log
};

// What the sender kept in a step, by its own count.
struct Sent {
    TimePoint start;
    int64_t packets = 0;
    Duration length{};
    // The packets sent by each millisecond: how steady the sender was.
    std::vector<std::pair<TimePoint, int64_t>> progress;

    double BitRate() const {
        return double(packets) * kPacketBits / std::chrono::duration<double>(length).count();
    }
};

std::vector<Sent> Send(test::UdpSender& sender, const Options& options) {
    Bytes datagram(kPacketsPerDatagram * kPacketSize);
    std::vector<Sent> steps;
    int64_t total = 0;
    size_t from = 0;
    for (const Step& step : options.steps) {
        Sent& sent = steps.emplace_back(Sent{.start = Now()});
        for (; sent.length < step.length; sent.length = Now() - sent.start) {
            while (sent.packets <
                   step.bitRate * (sent.length / 1us) / static_cast<int64_t>(kPacketBits * 1'000'000)) {
                for (size_t offset = 0; offset < datagram.size(); offset += kPacketSize) {
                    if (options.file.empty()) {
                        const uint8_t control = 0x10 | (total & 0x0F);
                        std::ranges::copy(Bytes{kSyncByte, kPid >> 8, kPid & 0xFF, control},
                                          &datagram[offset]);
                    } else {
                        std::copy_n(&options.file[from], kPacketSize, &datagram[offset]);
                        from = (from + kPacketSize) % options.file.size();
                    }
                    ++sent.packets;
                    ++total;
                }
                sender.Send(datagram);
            }
            sent.progress.emplace_back(Now(), sent.packets);
            SleepFor(1ms);
        }
    }
    return steps;
}

int64_t Packets(const std::vector<Sent>& steps) {
    int64_t packets = 0;
    for (const Sent& step : steps) {
        packets += step.packets;
    }
    return packets;
}

// The rate in the status at each hand-over, with when it was read.
struct Reading {
    TimePoint at;
    double bitRate = 0;
};

// The lines of the log that hold `text`.
size_t CountLines(const std::string& log, std::string_view text) {
    size_t count = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The rate in the status at each hand-over, while the sender runs.
class RateReadings {
public:
    explicit RateReadings(CQueldoAPI& api)
        : thread_([this, &api](const std::stop_token& stop) { Watch(api, stop); }) {}

    std::vector<Reading> Stop() {
        thread_.request_stop();
        thread_.join();
        return readings_;
    }

private:
    // As the window does: it asks for the status, and then reads it.
    void Watch(CQueldoAPI& api, const std::stop_token& stop) {
        const _QUELDO_STATUS_t& status = *api.Get_Status();
        LocalTime last = status.st_IpLastRead;
        while (!stop.stop_requested()) {
            SleepFor(10ms);
            api.Get_Status();
            const LocalTime read = status.st_IpLastRead;
            if (read == last) continue;
            last = read;
            readings_.push_back({Now(), double(status.u4_IpRxRate)});
        }
    }

    std::vector<Reading> readings_;
    std::jthread thread_;
};

bool IsWithin(double reading, double rate) {
    return rate == 0 ? reading == 0 : std::abs(reading / rate - 1) <= 0.02;
}

// For each step, the readings from a second after its start to its end, and how soon after its start came
// the first reading from which on all were within 2 % of the rate that the sender kept.
void PrintSteps(const std::vector<Sent>& steps, const std::vector<Reading>& readings) {
    for (const Sent& step : steps) {
        const double rate = step.BitRate();
        const TimePoint end = step.start + step.length;
        std::vector<double> late;
        std::optional<TimePoint> settled;
        for (const Reading& reading : readings) {
            if (reading.at < step.start || reading.at >= end) continue;
            if (!IsWithin(reading.bitRate, rate)) {
                settled.reset();
            } else if (!settled) {
                settled = reading.at;
            }
            if (reading.at >= step.start + 1s) late.push_back(reading.bitRate);
        }
        if (late.empty()) {
            fmt::print("at {:8.3f} Mbit/s: no readings a second after the change\n", rate / 1e6);
            continue;
        }
        // The sender's own rate over each 350 ms from a second on, about as long as the input measures.
        double senderLeast = INFINITY;
        double senderMost = 0;
        for (size_t from = 0, to = 0; to < step.progress.size(); ++to) {
            while (step.progress[to].first - step.progress[from].first > 350ms) {
                ++from;
            }
            if (step.progress[to].first < step.start + 1s ||
                step.progress[to].first - step.progress[from].first < 340ms)
                continue;
            const double kept =
                double(step.progress[to].second - step.progress[from].second) * kPacketBits /
                std::chrono::duration<double>(step.progress[to].first - step.progress[from].first).count();
            senderLeast = std::min(senderLeast, kept);
            senderMost = std::max(senderMost, kept);
        }
        const auto [least, most] = std::ranges::minmax(late);
        const auto within =
            std::ranges::count_if(late, [&](double reading) { return IsWithin(reading, rate); });
        const auto share = [&](double reading) { return rate == 0 ? 0 : (reading / rate - 1) * 100; };
        fmt::print(
            "at {:8.3f} Mbit/s for {:.1f} s: within 2 % after {:.2f} s; from 1 s on {} readings, {:.3f} to "
            "{:.3f} Mbit/s ({:+.2f} % to {:+.2f} %), {} within 2 %; the sender over 350 ms {:+.2f} % to "
            "{:+.2f} %\n",
            rate / 1e6, std::chrono::duration<double>(step.length).count(),
            settled ? std::chrono::duration<double>(*settled - step.start).count() : NAN, late.size(),
            least / 1e6, most / 1e6, share(least), share(most), within,
            senderMost > 0 ? share(senderLeast) : 0.0, share(senderMost));
    }
}

bool LosesNothing(const Options& options) {
    const test::ScratchFolder folder;
    test::UdpSender sender;
    QuietHost host;
    CQueldoAPI api;
    api.BootInit(&host);
    const auto& adapters = api.Get_Status()->sz_AdapterName;
    api.Set_IP_DeviceNum(std::ranges::find(adapters, "lo") - adapters.begin());
    api.Set_IP_DestIP_DestPort(std::array<uint8_t, 4>{127, 0, 0, 1}.data(), sender.Port());
    api.Set_Input_Port(_QUELDO_INPUT_PORT_e::Ip);
    // The recording counts every packet that reaches the analysis.
    _QUELDO_RECORD_Config_t record = api.Get_Config()->record;
    record.sz_TsRecordPath = {u"Record.ts"};
    record.s4_TsRecord = 1;
    if (options.log) {
        record.s4_LogEnable = 1;
        record.sz_LogPath = {u"Log.csv"};
    }
    api.Set_Config(&record, nullptr, nullptr, nullptr);
    if (api.Play() != 0) throw std::runtime_error(host.lastMessage);

    SleepFor(options.silence);
    RateReadings readings(api);
    const std::vector<Sent> sent = Send(sender, options);
    const std::vector<Reading> rates = readings.Stop();
    SleepFor(1500ms);
    const TimePoint stopping = Now();
    api.Stop();
    fmt::print("stop         {:.0f} ms\n",
               std::chrono::duration<double, std::milli>(Now() - stopping).count());
    const _TR_101290_t& tr = *api.Get_TR_data();
    fmt::print("raised       PAT {}, PCR {}, continuity {}\n", tr.patSummary.count, tr.pcrSummary.count,
               tr.continuity.count);
    const int64_t received = api.Get_Status()->s8_RecordLength / static_cast<int64_t>(kPacketSize);
    fmt::print(
        "sent {} packets, analysed {}; {} continuity errors, {} overflows telling {} lost datagrams "
        "({} packets)\n",
        Packets(sent), received, api.Get_TR_data()->continuity.count, host.overflows.load(),
        host.lostDatagrams.load(), host.lostDatagrams * kPacketsPerDatagram);
    PrintSteps(sent, rates);
    // Before the log is read.
    fmt::print("peak memory  {:.1f} MiB\n", PeakMemoryMiB());
    if (options.log) {
        const auto files = folder.Find("Log_");
        const std::string log = files.empty() ? "" : test::ReadUtf16File(files.front());
        fmt::print("log          {:.1f} MB, {} lines of input buffer overflows, {} of left-out lines\n",
                   files.empty() ? 0.0 : double(std::filesystem::file_size(files.front())) / 1e6,
                   CountLines(log, "Input Buffer Overflow"), CountLines(log, "Log Overflow"));
        fmt::print("log lines    {} of checks: {} PAT, {} of 2.3, {} PTS-PCR\n", CountLines(log, "TR101290"),
                   CountLines(log, "PAT Repetition"), CountLines(log, "\t2.3 \t"),
                   CountLines(log, "PTS-PCR"));
        if (options.showLines) fmt::print("{}", log);
    }
    return received == Packets(sent);
}

}  // namespace
}  // namespace strevan

int main(int argc, char** argv) try {
    strevan::Options options;
    std::vector<std::string> numbers;
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--log") {
            options.log = true;
        } else if (word == "--show-log") {
            options.log = options.showLines = true;
        } else if (word == "--silence" && i + 1 < argc) {
            options.silence = std::chrono::seconds(std::stoll(argv[++i]));
        } else if (word == "--file" && i + 1 < argc) {
            std::ifstream in(argv[++i], std::ios::binary);
            options.file.assign(std::istreambuf_iterator<char>(in), {});
            options.file.resize(options.file.size() / strevan::kPacketSize * strevan::kPacketSize);
            if (options.file.empty()) throw std::runtime_error(std::string("Cannot read ") + argv[i]);
        } else if (word == "--steps" && i + 1 < argc) {
            options.steps.clear();
            std::istringstream in(argv[++i]);
            for (std::string step; std::getline(in, step, ',');) {
                const size_t colon = step.find(':');
                if (colon == std::string::npos) throw std::runtime_error("A step is RATE:SECONDS: " + step);
                options.steps.push_back(
                    {static_cast<int64_t>(std::stod(step.substr(0, colon)) * 1'000'000),
                     std::chrono::duration_cast<strevan::Duration>(
                         std::chrono::duration<double>(std::stod(step.substr(colon + 1))))});
            }
        } else {
            numbers.push_back(word);
        }
    }
    if (!numbers.empty())
        options.steps.front().bitRate = static_cast<int64_t>(std::stod(numbers[0]) * 1'000'000);
    if (numbers.size() > 1) options.steps.front().length = std::chrono::seconds(std::stoll(numbers[1]));
    return strevan::LosesNothing(options) ? 0 : 1;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
