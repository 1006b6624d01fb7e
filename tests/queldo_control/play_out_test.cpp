// What the board plays out of a file at 1x, counted packet by packet against the file.
#include <fmt/format.h>
#include <unistd.h>

#include "queldo_control/engine_driver.h"
#include "support/packets.h"

namespace strevan::test {
namespace {

constexpr size_t kChunk = kDefaultBitRate / 16;
constexpr size_t kFillPackets = (4 * kChunk + kPacketSize / 2) / kPacketSize;
constexpr size_t kTimeStampSize = 4;

// The output taken apart: the file's packets in their order, and null packets between them.
struct PlayedOut {
    bool isWhole = false;
    // Null packets that are not the file's, and the runs that they come in.
    size_t fill = 0;
    std::vector<size_t> fillRuns;
    // Of the file's packets: how many were played, and the index of the last one.
    size_t played = 0;
    size_t last = 0;
    // What does not fit, as the index of the packet in the output.
    std::optional<size_t> stray;
    bool endsInFill = false;
};

// `packets` are the file's 188-byte packets, the first of which the output should begin with.
PlayedOut TakeApart(ByteSpan output, ByteSpan packets, size_t first) {
    PlayedOut result;
    result.isWhole = output.size() % kPacketSize == 0;
    const size_t count = packets.size() / kPacketSize;
    size_t next = first;
    bool inFill = false;
    for (size_t at = 0; at + kPacketSize <= output.size(); at += kPacketSize) {
        const ByteSpan packet = output.subspan(at, kPacketSize);
        if (std::ranges::equal(packet, packets.subspan(next * kPacketSize, kPacketSize))) {
            result.last = next;
            next = (next + 1) % count;
            ++result.played;
            inFill = false;
        } else if (packet[0] == kSyncByte && PidOf(packet) == kNullPid) {
            if (!std::exchange(inFill, true)) result.fillRuns.push_back(0);
            ++result.fillRuns.back();
            ++result.fill;
        } else {
            result.stray = at / kPacketSize;
            break;
        }
    }
    result.endsInFill = inFill;
    return result;
}

// The first packet whose 188 bytes lie whole behind `start`.
size_t FirstWholePacket(size_t packetSize, size_t start) {
    const size_t before = packetSize == 192 ? kTimeStampSize : 0;
    return start <= before ? 0 : (start - before + packetSize - 1) / packetSize;
}

// Each pauses for a minute after two seconds, and gets its fill after the pause: a file that has been read
// to its end by then, too, after which its output ends with that fill.
TEST(PlayOut, SendsTheFillAndThenEveryPacketOfTheFileWholeAndInOrder) {
    struct Case {
        size_t packetSize;
        bool loops;
        size_t start;
        Duration length = 6s;
        size_t fills = 2;
    };
    for (const auto& [packetSize, loops, start, length, fills] : {Case{188, false, 1000},
                                                                  {188, true, 1000},
                                                                  {192, false, 1000},
                                                                  {192, true, 0},
                                                                  {204, false, 1027},
                                                                  {204, true, 1027},
                                                                  {188, false, 0, 1s}}) {
        SCOPED_TRACE(testing::Message() << packetSize << (loops ? " looped" : "") << " from " << start);
        const Bytes stream = Multiplex{.length = length}.Build();
        const size_t packets = stream.size() / kPacketSize;
        EngineDriver engine("board type=7 output=played.ts");
        engine.Choose(WithPacketSize(stream, packetSize), Speed::RealTime);
        engine.api->Set_File_Input_Loopback(loops ? 1 : 0);
        engine.api->Set_File_StartLoc(static_cast<int64_t>(start));
        ASSERT_EQ(engine.api->Play(), 0U);
        engine.PlayFor(2s);
        ASSERT_EQ(engine.api->Pause(), 0U);
        engine.clock.Advance(60s);
        ASSERT_EQ(engine.api->Play(), 0U);
        engine.PlayFor(loops ? 8s : 20s);
        // Without loop the run ends by itself, once the board has played out the file's last packet.
        EXPECT_EQ(engine.IsStopped(), !loops);
        EXPECT_EQ(engine.host.Count(EV_INPUT_BUFFER_OVERFLOW), 0U);
        engine.api->Stop();

        const Bytes output = ReadFile("played.ts");
        const size_t first = FirstWholePacket(packetSize, start);
        const PlayedOut out = TakeApart(output, stream, first);
        EXPECT_TRUE(out.isWhole) << output.size();
        EXPECT_FALSE(out.stray.has_value()) << *out.stray;
        EXPECT_EQ(out.fill, fills * kFillPackets);
        EXPECT_THAT(out.fillRuns.front(), testing::Ge(kFillPackets));
        if (loops) {
            EXPECT_GT(out.played, packets + 1);
        } else {
            EXPECT_EQ(out.played, packets - first);
            EXPECT_EQ(out.last, packets - 1);
            const size_t after = out.endsInFill ? out.fillRuns.back() * kPacketSize : 0;
            EXPECT_EQ(after, length <= 1s ? kFillPackets * kPacketSize : 0);
            EXPECT_TRUE(std::ranges::equal(ByteSpan(output).last(after + kPacketSize).first(kPacketSize),
                                           ByteSpan(stream).last(kPacketSize)));
        }
    }
}

// Whether the output holds two laps of `packets` in a row.
bool HasTwoLaps(ByteSpan output, ByteSpan packets) {
    for (size_t at = 0; at + 2 * packets.size() <= output.size(); at += kPacketSize) {
        if (std::ranges::equal(output.subspan(at, packets.size()), packets) &&
            std::ranges::equal(output.subspan(at + packets.size(), packets.size()), packets)) {
            return true;
        }
    }
    return false;
}

// The file is cut behind where it is read. What a loop can go on with it goes on with; anything else ends
// the run, which says why.
TEST(PlayOut, AFileCutDuringTheRunGoesOnWithWhatItHoldsOrEndsSayingSo) {
    struct Case {
        Speed speed;
        bool loops;
        size_t cutTo;
        std::string says;
    };
    const Bytes stream = Multiplex{.length = 10s}.Build();
    for (const auto& [speed, loops, cutTo, says] :
         {Case{Speed::RealTime, true, 940'000, ""},
          {Speed::RealTime, true, 900,
           "stream.ts has been cut to 900 bytes, fewer than five packets. The run ends."},
          {Speed::RealTime, false, 940'000,
           "stream.ts has been cut to 940,000 bytes while it was read. The run ends there."},
          // Where Loopback does not apply.
          {Speed::Max, true, 100'000,
           "stream.ts has been cut to 100,000 bytes while it was read. The run ends there."}}) {
        SCOPED_TRACE(testing::Message()
                     << cutTo << (loops ? " looped" : "") << (speed == Speed::Max ? " at Max" : ""));
        EngineDriver engine("board type=7 output=played.ts");
        engine.Choose(stream, speed);
        engine.api->Set_File_Input_Loopback(loops ? 1 : 0);
        if (speed == Speed::Max) engine.host.HoldAnalysis(true);
        ASSERT_EQ(engine.api->Play(), 0U);
        if (speed == Speed::RealTime) engine.PlayFor(4s);
        // At Max the first slot has been read.
        ASSERT_TRUE(Eventually([&] { return engine.host.Count(EV_DATA_PARSED) > 0; }));
        ASSERT_GT(engine.api->Get_Status()->s8_FilePos, speed == Speed::Max ? 0 : 940'000);
        ASSERT_EQ(::truncate("stream.ts", static_cast<off_t>(cutTo)), 0);
        engine.host.HoldAnalysis(false);
        for (auto played = 0s; speed == Speed::RealTime && played < 10s && !engine.IsStopped();
             played += 1s) {
            engine.Advance(1s);
        }
        ASSERT_TRUE(Eventually([&] { return engine.IsStopped() || says.empty(); }));

        EXPECT_EQ(engine.IsStopped(), !says.empty());
        const auto messages = engine.host.TakeMessages();
        if (says.empty()) {
            EXPECT_THAT(messages, testing::IsEmpty());
        } else {
            EXPECT_THAT(messages, testing::ElementsAre(testing::EndsWith(says)));
        }
        EXPECT_EQ(engine.api->Get_Status()->s8_FileLength, cutTo);
        engine.api->Stop();
        if (says.empty()) {
            EXPECT_TRUE(HasTwoLaps(ReadFile("played.ts"), ByteSpan(stream).first(cutTo)));
        }
    }
}

// The analysis finds packets five in a row.
TEST(PlayOut, AFileOfFewerThanFivePacketsIsRefusedSayingSo) {
    const Bytes stream = Multiplex{.length = 100ms}.Build();
    for (const size_t size : {0, 100, 189, 939, 940}) {
        SCOPED_TRACE(size);
        EngineDriver engine;
        engine.Choose(ByteSpan(stream).first(size));
        EXPECT_EQ(engine.api->Play(), size < 940 ? 1U : 0U);
        const auto messages = engine.host.TakeMessages();
        if (size < 940) {
            EXPECT_THAT(messages, testing::ElementsAre(testing::EndsWith(fmt::format(
                                      "stream.ts: its {} bytes hold fewer than five packets", size))));
        } else {
            EXPECT_THAT(messages, testing::IsEmpty());
        }
        engine.api->Stop();
    }
}

}  // namespace
}  // namespace strevan::test
