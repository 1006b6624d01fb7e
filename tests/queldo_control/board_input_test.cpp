// The board's TS input, playing a file out through it, and the preview feed.
#include "common/crc32.h"
#include "queldo_control/engine_driver.h"
#include "support/packets.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char kPlayingBoard[] = "board type=7 output=played.ts";
// The null packets that the output begins with, about four chunks of the default rate.
constexpr size_t kFillSize = (kDefaultBitRate / 4 + kPacketSize / 2) / kPacketSize * kPacketSize;

void PlayFor(EngineDriver& engine, Duration length) {
    engine.PlayFor(length);
}

TEST(TsInput, AnalysesLapsOfTheTestSignalWithoutAnError) {
    EngineDriver engine("board type=7 input=test-signal");
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.record.s4_LogEnable = 1; });
    ASSERT_EQ(engine.api->Play(), 0U);
    engine.Tick(2 * 70);
    EXPECT_EQ(engine.api->Pause(), 1U);
    EXPECT_NEAR(engine.api->Get_Status()->u4_DeviceRxRate, kAtscBitRate, 2000);
    EXPECT_NEAR(engine.api->get_BTR_Info()->totals.average, kAtscBitRate, 100);
    EXPECT_EQ(engine.api->Get_TR_data()->overall, TrState::Ok);
    engine.api->Stop();
    EXPECT_THAT(engine.ErrorLines(), IsEmpty());
    EXPECT_THAT(engine.LogText(), AllOf(HasSubstr("Input : TS Input: ASI\r\n\r\nDate Time \t"),
                                        HasSubstr("\r\n2026-01-1"), Not(HasSubstr("Warnning"))));
}

// Its programs run on clocks up to 35 ppm apart, so each has a lap of its own. In the file, the PCRs of
// each PCR PID lie within 220 ns of a straight line, as a script that reads the packets finds: no 2.4.
TEST(TsInput, LapsOfAMultiplexRaiseOnlyWhatItsFileRaises) {
    SKIP_WITHOUT_CAPTURES();
    const auto checksOf = [](const std::vector<std::string>& lines) {
        std::set<std::string> checks;
        for (const std::string& line : lines) {
            checks.insert(line.substr(0, line.find('[')));
        }
        return checks;
    };
    const std::filesystem::path path = CapturePath("dvbt-rai-mux.ts");
    std::set<std::string> fileChecks;
    {
        EngineDriver file;
        const Bytes stream = ReadFile(path);
        file.Analyse(stream, Mode::Dvb);
        fileChecks = checksOf(file.ErrorLines());
        // The capture has no TDT, which a DVB stream must carry: a lap of 1.3 s cannot show it, a minute
        // does.
        if (FindPackets(stream, kTdtPid).empty()) fileChecks.insert("TR101290 \t3.8 \tTDT Repetition Error ");
    }

    EngineDriver engine("board type=8 input=\"" + path.string() + "\"");
    engine.SetMode(Mode::Dvb);
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.record.s4_LogEnable = 1; });
    ASSERT_EQ(engine.api->Play(), 0U);
    PlayFor(engine, 60s);
    engine.api->Stop();
    EXPECT_EQ(engine.api->Get_TR_data()->pcrAccuracySummary.count, 0);
    EXPECT_THAT(checksOf(engine.ErrorLines()), testing::IsSubsetOf(fileChecks));
}

// Without PCRs a live input is timed by the arrival of its packets: a late SDT is late.
TEST(TsInput, TimesAStreamWithoutPcrsByItsArrival) {
    // The board plays a file without PCRs at this rate.
    Multiplex mux{.length = 8s, .bitRate = kAtscBitRate};
    mux.programs[0].pcrPid = kNullPid;
    mux.programs[0].tracks.clear();
    mux.periods[TableId::Sdt] = 0s;
    const Bytes sdt = Sdt({{1, "Test 1"}});
    const Bytes stream = mux.Builder()
                             .Section(kSdtPid, sdt, {500ms, 10ms, 2s})
                             .Section(kSdtPid, sdt, {500ms, 4600ms})
                             .Build(mux.length);
    EngineDriver engine("board type=7 input=input.ts", stream);
    engine.SetMode(Mode::Dvb);
    ASSERT_EQ(engine.api->Play(), 0U);
    engine.Tick(2 * 7);
    engine.api->Stop();

    const auto lines = engine.ErrorLines();
    EXPECT_THAT(lines, Contains(StartsWith("TR101290 \t3.5 \tSDT Actual Repetition Error [")));
    EXPECT_THAT(lines, Each(StartsWith("TR101290 \t3.5 \tSDT Actual Repetition Error [")));
    const _TABLE_REPETITION_Unit_t_& sdts = *engine.api->Get_SectionRepetition(kSdtPid, TableId::Sdt);
    // 3,090 ms by the bytes; the arrivals of half a second tell it within one.
    EXPECT_NEAR(sdts.maximum, 3090, 500);
    EXPECT_NEAR(engine.api->Get_SectionRepetition(kNitPid, TableId::Nit)->Newest(), 1000, 500);
}

TEST(TsInput, UnpluggingTheBoardIsFatalAndLosesSync) {
    EngineDriver engine("board type=7 input=test-signal");
    ASSERT_EQ(engine.api->Play(), 0U);
    engine.Tick();
    engine.boards->Unplug();
    ASSERT_TRUE(Eventually([&] { return engine.host.Count(EV_FATAL_DEVICE_REMOVED) == 1; }));
    // Every fourth empty read brings a pass, and the fifth empty pass the error.
    for (size_t passes = 2; passes <= 6; ++passes) {
        EXPECT_EQ(engine.api->Get_TR_data()->syncLoss.state, TrState::Ok);
        engine.Advance(2s);
        ASSERT_TRUE(Eventually([&] { return engine.host.Count(EV_DATA_PARSED) == passes; }));
    }
    engine.api->ClearAlarms();
    EXPECT_EQ(engine.api->Get_TR_data()->syncLoss.state, TrState::Error);
    engine.api->Stop();
    EXPECT_EQ(engine.api->Play(), 1U);
}

TEST(RfLevels, OutsideTheirWindowsRaiseTheirErrors) {
    EngineDriver engine(
        "board type=7\ncarrier khz=521000 standard=8vsb snr=30.5 level=-60 stream=test-signal");
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.record.s4_LogEnable = 1; });
    engine.api->Set_Input_Port(Port::Rf);
    ASSERT_EQ(engine.api->Play(), 0U);
    engine.Tick();
    engine.Configure(
        [](_QUELDO_CONFIG_t& config) { config.tr.u1_MerMinDb = 31, config.tr.s1_RfMaxDbm = -61; });
    engine.Tick();
    engine.api->Stop();
    EXPECT_THAT(engine.ErrorLines(),
                ElementsAre("Etc \t1 \tMER Error [30 dB]", "Etc \t2 \tRF Power Error [-60 dBm]"));
    EXPECT_THAT(engine.LogText(), HasSubstr("\r\nRF Input: 521,000 KHz\r\n"));
}

TEST(RfLevels, TheLogNamesTheKoreanPlansShort) {
    EngineDriver engine("board type=7\ncarrier khz=473000 standard=8vsb stream=test-signal");
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.record.s4_LogEnable = 1; });
    engine.api->Set_Input_Port(Port::Rf);
    for (const auto& [plan, line] : {std::pair(_QUELDO_INPUT_HW_RF_SOURCE_e::KorT, "KOR-T 14 Ch (473 MHz)"),
                                     {_QUELDO_INPUT_HW_RF_SOURCE_e::KorC, "KOR-C 14 Ch (123 MHz)"}}) {
        engine.api->Set_HW_RF_Freq_US({}, plan, 12, {});
        ASSERT_EQ(engine.api->Play(), 0U);
        engine.Tick();
        engine.api->Stop();
        EXPECT_THAT(engine.LogText(), HasSubstr(std::string("\r\nRF Input: ") + line + "\r\n"));
    }
}

TEST(PlayOut, DropsOnlyThePacketWhoseSyncByteIsDamaged) {
    Bytes stream = Multiplex{.length = 3s}.Build();
    const size_t damaged = FindPackets(stream, 0)[1] + 1;
    Bytes expected = stream;
    expected.erase(expected.begin() + static_cast<ptrdiff_t>(damaged * kPacketSize),
                   expected.begin() + static_cast<ptrdiff_t>((damaged + 1) * kPacketSize));
    PacketAt(stream, damaged)[0] = kSyncByte + 1;
    EngineDriver engine(kPlayingBoard);
    engine.Choose(stream, Speed::RealTime);
    ASSERT_EQ(engine.api->Play(), 0U);
    PlayFor(engine, 4s);
    engine.api->Stop();
    const Bytes played = ReadFile("played.ts");
    const ByteSpan packets = ByteSpan(played).subspan(std::min(played.size(), kFillSize));
    EXPECT_GE(packets.size(), expected.size() / 4);
    EXPECT_TRUE(
        std::ranges::equal(packets, ByteSpan(expected).first(std::min(packets.size(), expected.size()))));
}

TEST(PlayOut, WaitsForAnAnalysisThatFallsBehind) {
    const Bytes stream = Multiplex{.length = 6s}.Build();
    EngineDriver engine(kPlayingBoard);
    engine.SetMode(Mode::Dvb);
    engine.Choose(stream, Speed::RealTime);
    engine.api->Record();
    ASSERT_EQ(engine.api->Play(), 0U);
    PlayFor(engine, 1s);
    engine.host.HoldAnalysis(true);
    // Each half second a chunk leaves the board and another is due: far more than the slots hold.
    for (int step = 0; step < 8; ++step) {
        engine.clock.Advance(500ms);
        std::this_thread::sleep_for(20ms);
    }
    engine.host.HoldAnalysis(false);
    PlayFor(engine, 20s);
    EXPECT_TRUE(engine.IsStopped());
    EXPECT_EQ(engine.host.Count(EV_INPUT_BUFFER_OVERFLOW), 0U);
    EXPECT_THAT(engine.ErrorLines(), IsEmpty());
    EXPECT_TRUE(ReadFile(engine.folder.Find("Record_").at(0)) == stream);
}

TEST(PlayOut, PlaysAndAnalysesEachLapWhole) {
    const Bytes stream = Multiplex{.length = 1300ms}.Build();
    EngineDriver engine(kPlayingBoard);
    engine.Choose(stream, Speed::RealTime);
    engine.api->Set_File_Input_Loopback(1);
    engine.api->Record();
    ASSERT_EQ(engine.api->Play(), 0U);
    PlayFor(engine, 6s);
    engine.api->Stop();
    const Bytes laps = Join({stream, stream, stream, stream, stream, stream});
    const Bytes played = ReadFile("played.ts");
    const Bytes recorded = ReadFile(engine.folder.Find("Record_").at(0));
    for (const ByteSpan bytes :
         {ByteSpan(played).subspan(std::min(played.size(), kFillSize)), ByteSpan(recorded)}) {
        EXPECT_GT(bytes.size(), 2 * stream.size());
        EXPECT_TRUE(std::ranges::equal(bytes, ByteSpan(laps).first(std::min(bytes.size(), laps.size()))));
    }
}

TEST(PlayOut, KeepsSyncAcrossTheLapsOfAFileWithTimeStamps) {
    EngineDriver engine(kPlayingBoard);
    engine.Choose(WithPacketSize(Multiplex{.length = 1s}.Build(), 192), Speed::RealTime);
    engine.api->Set_File_Input_Loopback(1);
    ASSERT_EQ(engine.api->Play(), 0U);
    PlayFor(engine, 4s);
    EXPECT_EQ(engine.api->Get_TR_data()->syncByte.count, 0);
}

Bytes TakeFeed(CQueldoAPI& api) {
    Bytes feed(4 << 20);
    feed.resize(
        api.Get_PlayBackData(reinterpret_cast<char*>(feed.data()), static_cast<int32_t>(feed.size())));
    return feed;
}

TEST(PreviewFeed, HoldsOnlyTheChosenProgramBehindItsOwnPat) {
    EngineDriver engine("board type=7 input=test-signal");
    CQueldoAPI& api = *engine.api;
    ASSERT_EQ(api.Play(), 0U);
    engine.Tick();
    EXPECT_EQ(api.Check_PlayBackDataSize(), 0);
    const _CC_INFORMATION_UNIT_t* captions = nullptr;
    api.Set_PlayBackProgram(2, 0x40, &captions);
    ASSERT_NE(captions, nullptr);
    EXPECT_EQ(captions->pid, 0x41);
    engine.Tick();

    Bytes feed = TakeFeed(api);
    std::set<int> pids;
    for (size_t index = 0; index < feed.size() / kPacketSize; ++index) {
        pids.insert(PidOf(PacketAt(feed, index)));
    }
    EXPECT_THAT(pids, ElementsAre(kPatPid, 0x40, 0x41, 0x44));
    const Packet pat = PacketAt(feed, FindPackets(feed, kPatPid).at(1));
    EXPECT_EQ(Bytes(pat.begin(), pat.begin() + 17), Hex("47400011 00 00B00D 0001 C3 0000 0002 E040"));
    EXPECT_EQ(Crc32Mpeg2(pat.subspan(5, 16)), 0U);

    // A player that stops reading, and then finds whole packets across the end of the ring.
    api.Set_PlayBackProgram(1, 0x30, &captions);
    engine.Tick(28);
    EXPECT_GT(engine.host.Count(EV_PLAYER_PACKET_LOSS), 0U);
    feed = TakeFeed(api);
    EXPECT_EQ(feed.size(), 2U << 20);
    engine.Tick();
    while (api.Check_PlayBackDataSize() > 0) {
        feed = Join({feed, TakeFeed(api)});
    }
    EXPECT_EQ(feed.size() % kPacketSize, 0U);
    EXPECT_EQ(feed[feed.size() - kPacketSize], kSyncByte);

    api.Set_PlayBackProgram(9, 0x30, &captions);
    engine.Tick();
    EXPECT_EQ(api.Check_PlayBackDataSize(), 0);
}

// The packets of the PIDs, but for the PAT, in their order.
Bytes PacketsOf(ByteSpan stream, const std::set<uint16_t>& pids) {
    Bytes packets;
    for (size_t at = 0; at + kPacketSize <= stream.size(); at += kPacketSize) {
        const ByteSpan packet = stream.subspan(at, kPacketSize);
        if (pids.contains(PidOf(packet))) packets.insert(packets.end(), packet.begin(), packet.end());
    }
    return packets;
}

// The window chooses a program only at its first refresh after the tables; by then the file's first
// packets, and the captions in them, have gone by. A choice within the lead-in gets them.
TEST(PreviewFeed, APlayedFileKeepsItsFirstPacketsForTheProgramChosenSoon) {
    const Bytes stream = Multiplex{.length = 8s, .programs = {SimpleProgram(1), SimpleProgram(2)}}.Build();
    const std::set<uint16_t> program2 = {0x200, 0x201, 0x202};
    const Bytes expected = PacketsOf(stream, program2);
    struct Case {
        Duration before;
        bool fromTheStart;
    };
    // The lead-in lasts for the refresh period of the window, a second, and two more.
    for (const auto& [before, fromTheStart] : {Case{1s, true}, Case{2500ms, true}, Case{4s, false}}) {
        EngineDriver engine(kPlayingBoard);
        CQueldoAPI& api = *engine.api;
        engine.Choose(stream, Speed::RealTime);
        ASSERT_EQ(api.Play(), 0U);
        PlayFor(engine, before);
        // A choice of no program keeps the lead-in.
        const _CC_INFORMATION_UNIT_t* captions = nullptr;
        api.Set_PlayBackProgram(9, 0x900, &captions);
        EXPECT_EQ(api.Check_PlayBackDataSize(), 0);
        api.Set_PlayBackProgram(2, 0x200, &captions);
        EXPECT_EQ(api.Check_PlayBackDataSize() > 0, fromTheStart);
        PlayFor(engine, 1s);
        Bytes feed;
        while (api.Check_PlayBackDataSize() > 0) {
            feed = Join({feed, TakeFeed(api)});
        }
        api.Stop();

        const Bytes fed = PacketsOf(feed, program2);
        ASSERT_GT(fed.size(), 10 * kPacketSize);
        const auto found = std::ranges::search(expected, fed);
        ASSERT_FALSE(found.empty()) << "the feed is no stretch of the program";
        EXPECT_EQ(found.begin() == expected.begin(), fromTheStart) << before.count();
        EXPECT_EQ(FindPackets(feed, kPatPid).empty(), false);
        EXPECT_EQ(feed.size(), fed.size() + FindPackets(feed, kPatPid).size() * kPacketSize);
    }
}

}  // namespace
}  // namespace strevan::test
