// Sends a stream to the engine's UDP input on the loopback adapter, paced, and counts what is lost and
// what the input tells of it: the rate it shows, and the datagrams it says it lost.
#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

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

struct Sent {
    int64_t packets = 0;
    Duration length{};
};

Sent Send(test::UdpSender& sender, int64_t bitRate, std::chrono::seconds length) {
    Bytes datagram(kPacketsPerDatagram * kPacketSize);
    const TimePoint start = Now();
    int64_t sent = 0;
    Duration elapsed{};
    for (; elapsed < length; elapsed = Now() - start) {
        while (sent < bitRate * (elapsed / 1us) / static_cast<int64_t>(kPacketBits * 1'000'000)) {
            for (size_t offset = 0; offset < datagram.size(); offset += kPacketSize) {
                const uint8_t control = 0x10 | (sent++ & 0x0F);
                std::ranges::copy(Bytes{kSyncByte, kPid >> 8, kPid & 0xFF, control}, &datagram[offset]);
            }
            sender.Send(datagram);
        }
        SleepFor(1ms);
    }
    return {sent, elapsed};
}

// The rate in the status at each hand-over, from the second second on, while the sender runs.
class RateReadings {
public:
    explicit RateReadings(CQueldoAPI& api)
        : thread_([this, &api](const std::stop_token& stop) { Watch(api, stop); }) {}

    std::vector<double> Stop() {
        thread_.request_stop();
        thread_.join();
        return readings_;
    }

private:
    // As the window does: it asks for the status, and then reads it.
    void Watch(CQueldoAPI& api, const std::stop_token& stop) {
        const TimePoint start = Now();
        const _QUELDO_STATUS_t& status = *api.Get_Status();
        LocalTime last = status.st_IpLastRead;
        while (!stop.stop_requested()) {
            SleepFor(10ms);
            api.Get_Status();
            const LocalTime read = status.st_IpLastRead;
            if (read == last) continue;
            last = read;
            if (Now() - start > 2s) readings_.push_back(status.u4_IpRxRate);
        }
    }

    std::vector<double> readings_;
    std::jthread thread_;
};

bool LosesNothing(int64_t bitRate, std::chrono::seconds length) {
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
    api.Set_Config(&record, nullptr, nullptr, nullptr);
    if (api.Play() != 0) throw std::runtime_error(host.lastMessage);

    RateReadings readings(api);
    const Sent sent = Send(sender, bitRate, length);
    const std::vector<double> rates = readings.Stop();
    SleepFor(1500ms);
    api.Stop();
    const int64_t received = api.Get_Status()->s8_RecordLength / static_cast<int64_t>(kPacketSize);
    fmt::print(
        "sent {} packets, analysed {}; {} continuity errors, {} overflows telling {} lost datagrams "
        "({} packets)\n",
        sent.packets, received, api.Get_TR_data()->continuity.count, host.overflows.load(),
        host.lostDatagrams.load(), host.lostDatagrams * kPacketsPerDatagram);
    // The rate that the sender kept, by its own count.
    const double sentRate =
        double(sent.packets) * kPacketBits / std::chrono::duration<double>(sent.length).count();
    if (!rates.empty()) {
        const auto [least, most] = std::ranges::minmax(rates);
        const auto within =
            std::ranges::count_if(rates, [&](double rate) { return std::abs(rate / sentRate - 1) <= 0.02; });
        fmt::print(
            "sent at {:.3f} Mbit/s; {} readings from the third second on, {:.3f} to {:.3f} Mbit/s "
            "({:+.2f} % to {:+.2f} %), {} within 2 %\n",
            sentRate / 1e6, rates.size(), least / 1e6, most / 1e6, (least / sentRate - 1) * 100,
            (most / sentRate - 1) * 100, within);
    }
    return received == sent.packets;
}

}  // namespace
}  // namespace strevan

// ip_bench [MBIT_PER_SECOND [SECONDS]]
int main(int argc, char** argv) try {
    const double megabits = argc > 1 ? std::stod(argv[1]) : 100;
    const std::chrono::seconds length(argc > 2 ? std::stoll(argv[2]) : 60);
    return strevan::LosesNothing(static_cast<int64_t>(megabits * 1'000'000), length) ? 0 : 1;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
