#include "common/crc32.h"
#include "kvt2api/board_test.h"
#include "kvt2api/include/korvat_pci.h"
#include "kvt2api/include/stream_ring.h"
#include "support/faults.h"
#include "support/multiplex.h"
#include "support/packets.h"

namespace strevan::test {
namespace {

constexpr double kAtscBytesPerSecond = kAtscBitRate / 8.0;

Bytes Pattern(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = i % 251;
    }
    return bytes;
}

class Pump : public BoardTest {
protected:
    void StartPlaying(const std::string& description, uint32_t rate = kAtscBitRate) {
        Open(description);
        StartPump(KVT_PUMP_PLAY);
        ASSERT_EQ(api.PumpSetRawRate(rate), KVT_OK);
    }

    void Write(ByteSpan bytes) {
        uint32_t taken = 0;
        ASSERT_EQ(api.PumpWrite(bytes.data(), bytes.size(), &taken, false), KVT_OK);
        ASSERT_EQ(taken, bytes.size());
    }

    uint32_t Gathered() {
        uint32_t used = 0;
        api.PumpGet_DmaOut_SwBuffUsed(&used);
        return used;
    }

    Bytes Output() {
        Level();
        return ReadFile("out.ts");
    }
};

TEST_F(Pump, PlaysOutInOrderAtTheProgrammedRate) {
    for (const int type : {3, 6, 7}) {
        SCOPED_TRACE(type);
        StartPlaying("board output=out.ts type=" + std::to_string(type));
        EXPECT_EQ(Board().Register(type == 3 ? 0x270 : 0x20), type == 3 ? 0x16FBE047u : 0x2DF7C08Eu);

        // An empty FIFO must not save up for a burst.
        SleepFor(5s);
        const Bytes data = Pattern(800'000);
        Write(ByteSpan(data).first(200'000));
        EXPECT_EQ(Gathered(), 200'000u);
        Write(ByteSpan(data).subspan(200'000));
        EXPECT_EQ(Level(), 800'000u);

        // A packet reaches the output file once it has left whole.
        SleepFor(100ms);
        EXPECT_NEAR(Output().size(), kAtscBytesPerSecond / 10, kPacketSize);
        EXPECT_EQ(Output().size() % kPacketSize, 0U);
        EXPECT_NEAR(Level(), 800'000 - kAtscBytesPerSecond / 10, 2);
        SleepFor(300ms);
        EXPECT_TRUE(Output() == data);

        // A flush ends the output on a whole packet; the torn one is not there.
        Write(data);
        SleepFor(45ms);
        ASSERT_EQ(api.PumpSetState(KVT_PUMP_FLUSH), KVT_OK);
        const Bytes output = Output();
        EXPECT_EQ(output.size() % kPacketSize, 800'000 % kPacketSize);
        EXPECT_GT(output.size(), data.size() + 100'000);
        EXPECT_TRUE(std::ranges::equal(ByteSpan(output).subspan(data.size()),
                                       ByteSpan(data).first(output.size() - data.size())));
    }
}

TEST_F(Pump, SmallWritesGatherUntilTheyExceedHalfAMebibyte) {
    StartPlaying("board type=7");
    Write(Bytes(0x40000));
    Write(Bytes(0x40000));
    EXPECT_EQ(Level(), 0u);
    Write(Bytes(188));
    EXPECT_EQ(Level(), 0x80000u + 188);

    Write(Bytes(500'000));
    boards->Break(BoardRequest::DmaOut);
    const Bytes data(600'000);
    uint32_t taken = 1;
    EXPECT_EQ(api.PumpWrite(data.data(), 100'000, &taken, false), 0x81611008u);
    EXPECT_EQ(taken + Gathered(), 0u);
    EXPECT_EQ(api.PumpWrite(data.data(), data.size(), &taken, false), 0x81711008u);
}

TEST_F(Pump, StopHoldsAndFlushDrops) {
    for (const char* board : {"board type=2", "board type=8"}) {
        SCOPED_TRACE(board);
        StartPlaying(board);
        Write(Bytes(600'000));
        Write(Bytes(188));
        ASSERT_EQ(api.PumpSetState(KVT_PUMP_STOP), KVT_OK);
        SleepFor(1s);
        EXPECT_EQ(Level(), 600'000u);
        EXPECT_EQ(Get(&CKvtAPI::PumpGetState), KVT_PUMP_STOP);
        uint32_t size = 0;
        api.PumpGetHwBuffSize(&size);
        EXPECT_EQ(Get(&CKvtAPI::GetFreeSizeOfBuffer), size - 600'000);

        ASSERT_EQ(api.PumpSetState(KVT_PUMP_FLUSH), KVT_OK);
        EXPECT_EQ(Level() + Gathered(), 0u);
    }
}

TEST_F(Pump, TheSmpteOutputHasItsOwnRateAndAFullFifoMakesTheWriterWait) {
    StartPlaying("board type=6", 0);
    gc_KorvatPCI.KorvatBar0Update(0x04, 1 << 10, 1 << 10);
    const Duration start = clock.Elapsed();
    Write(Bytes((8 << 20) + static_cast<size_t>(kAtscBytesPerSecond)));
    EXPECT_NEAR((clock.Elapsed() - start) / 1ms, 1000, 3);
}

TEST_F(Pump, CapturesAContiguousPieceAtTheRateOfTheSource) {
    const Bytes source = Multiplex{.length = 2s}.Build();
    for (const size_t packetSize : {188, 192, 204}) {
        SCOPED_TRACE(packetSize);
        folder.Write("in.ts", WithPacketSize(source, packetSize));
        Open("board type=7 input=in.ts");
        StartPump(KVT_PUMP_CAPTURE);
        EXPECT_EQ(Get(&CKvtAPI::PumpGetRxRate), kDefaultBitRate);
        SleepFor(1s);
        ASSERT_EQ(Level(), 2000 * kPacketSize);

        Bytes captured = Read(1001);
        std::ranges::copy(Read(1 << 20), std::back_inserter(captured));
        EXPECT_TRUE(std::ranges::equal(captured, ByteSpan(source).first(2000 * kPacketSize)));
    }
}

TEST_F(Pump, TheSourceLoopsWithoutASeam) {
    Multiplex multiplex{.length = 1s};
    // The second lap crosses the wrap of the clocks.
    const Bytes source = multiplex.Builder().StartClockAt(kPcrWrap - kPcrHz * 3 / 2).Build(1s);
    folder.Write("in.ts", source);
    Open("board type=7 input=in.ts");
    Bytes captured = Capture(3s);
    ASSERT_EQ(captured.size(), 3 * source.size());

    std::map<uint16_t, int> counters;
    int timeStamps = 0;
    for (size_t index = 0; index < 6000; ++index) {
        const ByteSpan packet = PacketAt(captured, index);
        const ByteSpan inFile = ByteSpan(source).subspan(index % 2000 * kPacketSize, kPacketSize);
        const int64_t lap = static_cast<int64_t>(index) / 2000;
        if (PidOf(packet) == kNullPid) continue;

        const int counter = packet[3] & 0x0F;
        const int step = PayloadOf(packet).empty() ? 0 : 1;
        if (counters.contains(PidOf(packet))) {
            ASSERT_EQ(counter, (counters[PidOf(packet)] + step) % 16) << index;
        }
        counters[PidOf(packet)] = counter;
        if (const auto pcr = PcrOf(inFile)) {
            ASSERT_EQ(PcrOf(packet), (*pcr + lap * kPcrHz) % kPcrWrap) << index;
        }
        if ((packet[1] & 0x40) != 0 && PidOf(packet) > 0x100) {
            ASSERT_EQ(ReadTimeStamp(PayloadOf(packet).subspan(9)),
                      (ReadTimeStamp(PayloadOf(inFile).subspan(9)) + lap * kPtsHz) % kPtsWrap);
            ++timeStamps;
        }
    }
    EXPECT_GT(timeStamps, 75);
}

TEST_F(Pump, EachProgramLoopsOnTheLapOfItsOwnClock) {
    // The clock of the second program runs 35 ppm fast, as in a multiplex of several encoders.
    constexpr double kOffset = 35e-6;
    constexpr int64_t kTicksPerPacket = kPcrHz / 2000;
    constexpr int64_t kFastLap = 2000 * kTicksPerPacket + 945;
    Multiplex multiplex{.length = 1s, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    Bytes source = multiplex.Build();
    const auto isFast = [](uint16_t pid) { return pid == 0x201 || pid == 0x202; };
    for (size_t index = 0; index < 2000; ++index) {
        const Packet packet = PacketAt(source, index);
        if (!isFast(PidOf(packet))) continue;
        const int64_t ahead = std::llround(static_cast<double>(index * kTicksPerPacket) * kOffset);
        if (PcrOf(packet)) ShiftPcr(source, index, ahead);
        if ((packet[1] & 0x40) == 0) continue;
        const size_t payloadStart = kPacketSize - PayloadOf(packet).size();
        const std::span<uint8_t> stamp = packet.subspan(payloadStart + 9, 5);
        const Bytes shifted =
            TimeStampField(stamp[0] >> 4, ReadTimeStamp(stamp) + ahead / kPcrTicksPerPtsTick);
        std::ranges::copy(shifted, stamp.begin());
    }
    folder.Write("in.ts", source);
    Open("board type=7 input=in.ts");
    Bytes captured = Capture(3s);
    ASSERT_EQ(captured.size(), 3 * source.size());

    int pcrs = 0;
    int timeStamps = 0;
    for (size_t index = 2000; index < 6000; ++index) {
        const ByteSpan packet = PacketAt(captured, index);
        const ByteSpan inFile = ByteSpan(source).subspan(index % 2000 * kPacketSize, kPacketSize);
        const int64_t lap = static_cast<int64_t>(index) / 2000;
        const int64_t lapTicks = isFast(PidOf(packet)) ? kFastLap : kPcrHz;
        if (const auto pcr = PcrOf(inFile)) {
            EXPECT_NEAR(*PcrOf(packet), *pcr + lap * lapTicks, 2) << index;
            ++pcrs;
        }
        if ((packet[1] & 0x40) != 0 && PidOf(packet) > 0x100 && PidOf(packet) % 0x100 != 0) {
            const int64_t lapStamps = lap * lapTicks / kPcrTicksPerPtsTick;
            EXPECT_NEAR(ReadTimeStamp(PayloadOf(packet).subspan(9)),
                        ReadTimeStamp(PayloadOf(inFile).subspan(9)) + lapStamps, 1)
                << index;
            ++timeStamps;
        }
    }
    EXPECT_GT(pcrs, 120);
    EXPECT_GT(timeStamps, 150);
}

TEST_F(Pump, AMipKeepsItsCrcOnEveryLapAndADamagedOneStaysDamaged) {
    // Two mega-frame initialization packets in place of null packets; the second one is damaged.
    Bytes source = Multiplex{.length = 1s}.Build();
    const std::vector<size_t> nulls = FindPackets(source, kNullPid);
    ASSERT_GE(nulls.size(), 2u);
    constexpr size_t kMipSize = 30;
    for (const size_t index : {nulls[0], nulls[1]}) {
        Packet packet = PacketAt(source, index);
        std::ranges::fill(packet, 0xFF);
        const uint8_t counter = index == nulls[0] ? 0 : 1;
        const uint8_t header[] = {0x47, 0x60, 0x15, uint8_t(0x10 | counter), 0x00, kMipSize - 6};
        std::ranges::copy(header, packet.begin());
        std::fill(packet.begin() + 6, packet.begin() + kMipSize - 4, 0x5A);
        const uint32_t crc = Crc32Mpeg2(ByteSpan(packet).first(kMipSize - 4)) ^ (index == nulls[1] ? 1 : 0);
        for (int i = 0; i < 4; ++i)
            packet[kMipSize - 4 + i] = uint8_t(crc >> (24 - 8 * i));
    }
    folder.Write("in.ts", source);
    Open("board type=7 input=in.ts");
    Bytes captured = Capture(3s);
    ASSERT_EQ(captured.size(), 3 * source.size());

    const std::vector<size_t> mips = FindPackets(captured, kMipPid);
    ASSERT_EQ(mips.size(), 6u);
    for (size_t i = 0; i < mips.size(); ++i) {
        const ByteSpan packet = PacketAt(captured, mips[i]);
        EXPECT_EQ(packet[3] & 0x0F, i % 16) << i;
        EXPECT_EQ(Crc32Mpeg2(packet.first(kMipSize)) == 0, i % 2 == 0) << i;
    }
}

TEST_F(Pump, AFullCaptureFifoDropsWhatArrives) {
    folder.Write("in.ts", Multiplex{.length = 1s}.Build());
    Open("board type=6 input=in.ts");
    StartPump(KVT_PUMP_CAPTURE);
    SleepFor(1h);
    EXPECT_EQ(Level(), (8 << 20) / kPacketSize * kPacketSize);
    const Bytes before = Read(8 << 20);
    SleepFor(1s);
    Bytes after = Read(8 << 20);

    const auto firstPcr = [](ByteSpan stream) {
        return *PcrOf(stream.subspan(FindPcrPackets(stream, 0x101).front() * kPacketSize, kPacketSize));
    };
    EXPECT_EQ(firstPcr(after) - firstPcr(before), 3600 * kPcrHz);
}

TEST_F(Pump, SecondGenerationCapturesInWholeUnits) {
    folder.Write("in.ts", Multiplex{.length = 1s}.Build());
    Open("board type=3 input=in.ts");
    StartPump(KVT_PUMP_CAPTURE);
    EXPECT_EQ(Board().Register(0x210) & 0xFFFFF0F2, 0x859E8092u);
    EXPECT_EQ(Board().Register(0x290), 0x02BC00BAu);
    EXPECT_EQ(Board().Register(0x2A0), 0x00BC00BAu);
    EXPECT_NEAR(Get(&CKvtAPI::PumpGetRxRate), kDefaultBitRate, 4);
    SleepFor(5s);
    EXPECT_EQ(Level(), 10'000 * kPacketSize);
    EXPECT_EQ(Read(0x7FFFF).size(), 0u);
    EXPECT_EQ(Read(0x180001).size(), 0x180000u);
    EXPECT_EQ(api.PumpSetMode(KVT_PUMP_PLAY, false, KVT_TS_Format_e{2}, KVT_TS_188), 0x11001u);
}

TEST_F(Pump, RatesReadBackInEveryMode) {
    Open("board type=7");
    for (int choice = 0; choice < 16; ++choice) {
        const auto mode = choice & 8 ? KVT_PUMP_CAPTURE : KVT_PUMP_PLAY;
        const bool conversion = choice & 4;
        const auto first = KVT_TS_Format_e{choice & 1};
        const auto second = KVT_TS_Format_e{choice >> 1 & 1};
        ASSERT_EQ(api.PumpSetMode(mode, conversion, first, second), KVT_OK);
        api.PumpSetRawRate(18'800'000);
        api.PumpSetConvRate(38'000'000);

        const bool long204 = mode == KVT_PUMP_CAPTURE || (conversion ? first : second) == KVT_TS_204;
        EXPECT_EQ(Board().Register(0x20), long204 ? 811'271'600u : 747'642'455u) << choice;
        EXPECT_EQ(Get(&CKvtAPI::PumpGetRawRate), 18'800'000u) << choice;
        EXPECT_EQ(Get(&CKvtAPI::PumpGetConvRate), 38'000'000u) << choice;
    }
    api.PumpSetRawRate(200'000'000);
    EXPECT_EQ(Board().Register(0x20), 0xFFFFFFFFu);
}

TEST_F(Pump, ControlBitsReadBack) {
    for (const auto& [board, offset, bits] :
         {std::tuple{"board type=7", 0x04, 0x4100u}, {"board type=2", 0x210, 0x80000001u}}) {
        Open(board);
        ASSERT_EQ(api.PumpSetControl(true, false, false, true), KVT_OK);
        EXPECT_EQ(Board().Register(offset) & (offset == 4 ? 0x6300 : 0x80000805), bits);
        bool flags[6] = {};
        ASSERT_EQ(api.PumpGetControl(flags, flags + 1, flags + 2, flags + 3, flags + 4, flags + 5), KVT_OK);
        EXPECT_THAT(std::vector(flags, flags + 4), testing::ElementsAre(true, false, false, true));
    }
}

TEST_F(Pump, BusFailuresAreReported) {
    uint32_t free = 0;
    KVT_PumpState_e state{};
    EXPECT_EQ(api.PumpGetState(&state), 0x11009u);
    Open("board type=7");
    boards->Break(BoardRequest::FpgaBar0Read);
    EXPECT_EQ(api.PumpGetState(&state), 0x81011008u);
    EXPECT_EQ(api.GetFreeSizeOfBuffer(&free), 0x81011008u);

    Open("board type=2");
    boards->Break(BoardRequest::FpgaBar0Read, 0x290);
    EXPECT_EQ(api.PumpSetState(KVT_PUMP_RUN), 0x81011008u);
    EXPECT_EQ(Get(&CKvtAPI::PumpGetState), KVT_PUMP_FLUSH);
    EXPECT_EQ(Board().Register(0x210) & 0x2, 0u);
}

TEST_F(Pump, TheFifoHoldsWholeFrames) {
    Open("board type=2");
    ASSERT_EQ(gc_KorvatPCI.Korvat2SetFrameSize(204), KVT_OK);
    EXPECT_EQ(gc_KorvatPCI.Korvat2SetFrameSize(0), 0x11002u);
    uint32_t tail = 0;
    gc_KorvatPCI.Korvat2GetUseLessHWBufferSize(&tail);
    EXPECT_EQ(tail, 256u);
    EXPECT_EQ(Board().Register(0x228), 16'776'956u);
    EXPECT_EQ(Board().Register(0x230), 203u);
}

TEST(StreamRingTest, WrapsAndMovesAllOrNothing) {
    StreamRing ring;
    ring.Alloc(10);
    const Bytes data = Pattern(13);
    Bytes out(13);
    EXPECT_EQ(ring.Push(data.data(), 7), 0u);
    EXPECT_EQ(ring.Pop(out.data(), 5), 0u);
    EXPECT_EQ(ring.Push(&data[7], 6), 0u);
    EXPECT_EQ(ring.Push(data.data(), 3), 3u);
    EXPECT_EQ(ring.Pop(&out[5], 8), 0u);
    EXPECT_EQ(out, data);
    EXPECT_EQ(ring.Pop(out.data(), 0), 2u);
}

}  // namespace
}  // namespace strevan::test
