// What the UDP input tells of what it captures: the rate by the arrival of the datagrams, and what is lost.
#include <fmt/format.h>
#include <gmock/gmock.h>

#include <map>
#include <mutex>

#include "platform/clock.h"
#include "platform/utf16.h"
#include "queldo_control/input/capture_bank.h"
#include "queldo_control/shared_state.h"
#include "support/files.h"

namespace strevan::test {
namespace {

using namespace std::chrono_literals;
using Arrival = CaptureBank::Arrival;

constexpr size_t kDatagramSize = 7 * kPacketSize;
const Arrival kStart = Arrival::clock::now();

// Datagrams of seven packets, sent evenly at `megabits` from `from` to `to`.
void Arrive(CaptureBank& bank, double megabits, Duration from, Duration to) {
    const Bytes datagram(kDatagramSize, kSyncByte);
    const double gap = kDatagramSize * 8 / (megabits * 1e6);
    for (double at = std::chrono::duration<double>(from).count();
         at < std::chrono::duration<double>(to).count(); at += gap) {
        bank.Append(datagram,
                    kStart + std::chrono::duration_cast<Duration>(std::chrono::duration<double>(at)));
    }
}

// Near 90 Mbit/s a bank is two thirds full a few ms before the tick, so it was taken twice in a row, and
// each measure of a span of hand-overs was far off. The rate goes by arrival, however the bank is taken.
TEST(CaptureBank, MeasuresTheRateOverASecondOfArrivals) {
    InputSlot slot;
    for (const double megabits : {1.0, 2.0, 50.0, 85.0, 89.5, 90.0, 95.0, 110.0, 400.0, 1000.0}) {
        CaptureBank bank(kStart);
        std::vector<uint32_t> readings;
        // Taken at each tick, and early where it fills, a few ms before the next.
        for (Duration tick = 500ms; tick <= 6s; tick += 500ms) {
            for (const Duration at : {tick - 7ms, tick}) {
                Arrive(bank, megabits, at - (at == tick ? 7ms : 493ms), at);
                readings.push_back(bank.HandOver(slot, kStart + at).bitsPerSecond);
            }
        }
        // Once the first second has passed.
        for (size_t index = 4; index < readings.size(); ++index) {
            EXPECT_NEAR(readings[index], megabits * 1e6, megabits * 1e6 * 0.02) << megabits << " " << index;
        }
    }
}

// Below about 110 Mbit/s the bank is taken only at each tick, and a rate measured over the last whole second,
// a moment before, followed a change only after 1.5 s.
TEST(CaptureBank, FollowsAChangeWithinASecond) {
    const std::pair<double, double> changes[] = {{0, 1},    {0, 50},     {1, 50},    {50, 1}, {50, 400},
                                                 {400, 50}, {400, 1000}, {1000, 50}, {50, 0}, {1000, 0}};
    InputSlot slot;
    for (const auto& [before, after] : changes) {
        CaptureBank bank(kStart);
        constexpr Duration kChange = 3s;
        const Bytes datagram(kDatagramSize, kSyncByte);
        Duration next = 0ms;
        // The first hand-over of each tick comes a few ms late, as the reader's does.
        for (Duration at = 0ms; at < 6s; at += 10ms) {
            const double megabits = at < kChange ? before : after;
            const Duration now = at + 10ms;
            for (next = std::max(next, at); megabits > 0 && next < now;
                 next += std::chrono::duration_cast<Duration>(
                     std::chrono::duration<double>(kDatagramSize * 8 / (megabits * 1e6)))) {
                bank.Append(datagram, kStart + next);
            }
            const bool isTick = now % 500ms == 10ms;
            const bool isFull = megabits >= 110 && now % 50ms == 0ms;
            if (!isTick && !isFull) continue;
            const uint32_t reading = bank.HandOver(slot, kStart + now).bitsPerSecond;
            const double expected = (now < kChange ? before : after) * 1e6;
            const bool isSteady = (now >= 1s && now < kChange) || now >= kChange + 1s;
            if (isSteady) {
                EXPECT_NEAR(reading, expected, expected * 0.02) << before << " to " << after << " at " << now;
            }
        }
    }
}

struct EventHost final : EngineHost {
    void PostEvent(uint32_t /*slot*/, const _EventLogUnit_t& event) override {
        const std::lock_guard lock(mutex);
        events.push_back(event);
    }
    void SendEvent(uint32_t slot, const _EventLogUnit_t& event, std::function<void()> handled) override {
        PostEvent(slot, event);
        handled();
    }
    void ShowMessage(const std::string& /*text*/) override {}

    std::mutex mutex;
    std::vector<_EventLogUnit_t> events;
};

// The datagrams of a stream whose packets are numbered.
Bytes NumberedDatagram(uint32_t number, size_t packets) {
    Bytes datagram(packets * kPacketSize);
    for (size_t at = 0; at < datagram.size(); at += kPacketSize) {
        datagram[at] = kSyncByte;
        std::memcpy(&datagram[at + 4], &number, sizeof number);
    }
    return datagram;
}

// At 4 Gbit/s a tenth of the stream was lost without a word: the loss showed only as continuity errors.
TEST(CaptureBank, TellsWhatItLostAndKeepsTheRestWhole) {
    const ScratchFolder folder;
    EventHost host;
    SharedState shared(&host);
    {
        const auto state = shared.Lock();
        state->config.record.s4_LogEnable = state->config.record.s4_LogSystem = 1;
        ASSERT_TRUE(SetFieldText(state->config.record.sz_LogPath, "Log.csv"));
    }
    // Datagrams as large as UDP has them, as the loopback adapter carries them.
    constexpr size_t kPacketsPerDatagram = 348;
    constexpr uint32_t kSent = 200;
    CaptureBank bank(kStart);
    Bytes sent;
    for (uint32_t number = 0; number < kSent; ++number) {
        const Bytes datagram = NumberedDatagram(number, kPacketsPerDatagram);
        bank.Append(datagram, kStart + number * 1ms);
        sent.insert(sent.end(), datagram.begin(), datagram.end());
    }
    bank.AddDropped(3);

    InputSlot slot;
    Report(bank.HandOver(slot, kStart + 1s), false, shared.Lock());
    const size_t kept = InputSlot::kCapacity / (kPacketsPerDatagram * kPacketSize);
    ASSERT_EQ(slot.Size(), kept * kPacketsPerDatagram * kPacketSize);
    EXPECT_TRUE(std::ranges::equal(slot.Data(), ByteSpan(sent).first(slot.Size())));
    {
        const std::lock_guard lock(host.mutex);
        ASSERT_EQ(host.events.size(), 1U);
        EXPECT_EQ(host.events[0].code, EV_INPUT_BUFFER_OVERFLOW);
        EXPECT_EQ(host.events[0].p1, int32_t(kSent - kept + 3));
    }
    EXPECT_THAT(
        ReadUtf16File(folder.Find("Log_").at(0)),
        testing::HasSubstr(fmt::format("Input Buffer Overflow (Lost Datagrams : {})", kSent - kept + 3)));

    // Once taken, the bank fills again, and a hand-over that lost nothing says nothing.
    bank.Append(NumberedDatagram(kSent, 7), kStart + 1s);
    Report(bank.HandOver(slot, kStart + 1500ms), false, shared.Lock());
    EXPECT_EQ(slot.Size(), 7 * kPacketSize);
    {
        const std::lock_guard lock(host.mutex);
        EXPECT_EQ(host.events.size(), 1U);
    }

    // A slot that the reader drops, as all are full, loses its datagrams too; those that held no packets
    // are told of apart, once for the hand-over.
    bank.Append(NumberedDatagram(kSent + 1, 7), kStart + 1600ms);
    bank.Append(NumberedDatagram(kSent + 2, 1), kStart + 1700ms);
    bank.AddDropped(1);
    bank.AddUntaken();
    bank.AddUntaken();
    Report(bank.HandOver(slot, kStart + 2s), true, shared.Lock());
    {
        const std::lock_guard lock(host.mutex);
        ASSERT_EQ(host.events.size(), 3U);
        EXPECT_EQ(std::tuple(host.events[1].code, host.events[1].p1),
                  std::tuple(EV_INPUT_BUFFER_OVERFLOW, 3));
        EXPECT_EQ(std::tuple(host.events[2].code, host.events[2].p1),
                  std::tuple(EV_INPUT_UNKNOWN_DATAGRAMS, 2));
    }
    const std::string log = ReadUtf16File(folder.Find("Log_").at(0));
    EXPECT_THAT(log, testing::HasSubstr("Warnning \tInput Buffer Overflow (Lost Datagrams : 3)"));
    EXPECT_THAT(log, testing::HasSubstr("Warnning \tInput Not 188-byte TS (Datagrams : 2)"));
}

}  // namespace
}  // namespace strevan::test
