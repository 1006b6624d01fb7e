// Sends a stream to the engine's UDP input on the loopback adapter, and counts what is lost.
#include <fmt/format.h>

#include <algorithm>
#include <atomic>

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
        if (event.code == EV_INPUT_BUFFER_OVERFLOW) ++overflows;
    }
    void SendEvent(uint32_t /*slot*/, const _EventLogUnit_t& /*event*/,
                   std::function<void()> handled) override {
        handled();
    }
    void ShowMessage(const std::string& text) override { lastMessage = text; }

    std::atomic<int> overflows = 0;
    std::string lastMessage;
};

// Returns the number of packets.
int64_t Send(test::UdpSender& sender, int64_t bitRate, std::chrono::seconds length) {
    Bytes datagram(kPacketsPerDatagram * kPacketSize);
    const TimePoint start = Now();
    int64_t sent = 0;
    for (Duration elapsed{}; elapsed < length; elapsed = Now() - start) {
        while (sent < bitRate * (elapsed / 1us) / static_cast<int64_t>(kPacketBits * 1'000'000)) {
            for (size_t offset = 0; offset < datagram.size(); offset += kPacketSize) {
                const uint8_t control = 0x10 | (sent++ & 0x0F);
                std::ranges::copy(Bytes{kSyncByte, kPid >> 8, kPid & 0xFF, control}, &datagram[offset]);
            }
            sender.Send(datagram);
        }
        SleepFor(1ms);
    }
    return sent;
}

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

    const int64_t sent = Send(sender, bitRate, length);
    SleepFor(1500ms);
    api.Stop();
    const int64_t received = api.Get_Status()->s8_RecordLength / static_cast<int64_t>(kPacketSize);
    fmt::print("sent {} packets, analysed {}; {} continuity errors, {} overflows\n", sent, received,
               api.Get_TR_data()->continuity.count, host.overflows.load());
    return received == sent;
}

}  // namespace
}  // namespace strevan

// ip_bench [MBIT_PER_SECOND [SECONDS]]
int main(int argc, char** argv) try {
    const int64_t megabits = argc > 1 ? std::stoll(argv[1]) : 100;
    const std::chrono::seconds length(argc > 2 ? std::stoll(argv[2]) : 60);
    return strevan::LosesNothing(megabits * 1'000'000, length) ? 0 : 1;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
