// The log file and the texts of events.
#include <map>
#include <regex>

#include "platform/utf16.h"
#include "queldo_control/engine_driver.h"
#include "queldo_control/include/event_texts.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

Bytes ShortStream(Standard standard = Standard::Mpeg2) {
    return Multiplex{.standard = standard, .length = 500ms}.Build();
}

// The places in the file that the lines print, from the top; and where they go back.
std::vector<int64_t> PlacesOf(const std::string& log) {
    static const std::regex kPlace(R"(\r\n(?:\d+:)?\d\d:\d\d \((\d+)\) \t)");
    std::vector<int64_t> places;
    for (auto line = std::sregex_iterator(log.begin(), log.end(), kPlace); line != std::sregex_iterator();
         ++line) {
        places.push_back(std::stoll((*line)[1].str()));
    }
    return places;
}

std::vector<std::pair<int64_t, int64_t>> StepsBack(const std::vector<int64_t>& places) {
    std::vector<std::pair<int64_t, int64_t>> steps;
    for (size_t index = 1; index < places.size(); ++index) {
        if (places[index] < places[index - 1]) steps.emplace_back(places[index - 1], places[index]);
    }
    return steps;
}

// What the System pane is given of the last run, by place.
std::vector<int64_t> ListedPlaces(RecordingHost& host) {
    std::vector<int64_t> places;
    for (const _EventLogUnit_t& event : host.Events()) {
        if (event.code == EV_START) places.clear();
        if (event.code < EV_DATA_PARSED || (event.code > EV_TR_STATUS_CHANGED && event.code < 0x3000)) {
            places.push_back(event.when.filePosition);
        }
    }
    return places;
}

TEST(Log, HasItsHeaderAndALineForEachEvent) {
    EngineDriver engine;
    engine.Analyse(ShortStream(), Mode::Mpeg2);
    EXPECT_EQ(engine.LogText(),
              "Strevan Log Data\r\n\r\nConfig\r\nAnalyze Mode : MPEG2\r\nInput : FILE Input(Max): " +
                  (engine.folder.Path() / "stream.ts").string() +
                  "\r\n\r\nTime (File Pos) \tMessage Type \tLevel \tMessage\r\n"
                  "00:00 (0) \tSystem \tNormal \tStart\r\n"
                  "00:00 (0) \tTR101290 \t1.1 \tTS Sync Lock\r\n"
                  "00:00 (0) \tSystem \tNormal \tPCR prediction active\r\n"
                  "00:00 (0) \tSystem \tNormal \t[0x0000] PAT Updated (Version:0x00)\r\n"
                  "00:00 (188) \tSystem \tNormal \t[0x0100] PMT Updated (Version:0x00) (Program:0x0001)\r\n"
                  "00:00 (188000) \tSystem \tNormal \tStop\r\n");
}

TEST(Log, FollowsItsSwitchesAndNeverOverwrites) {
    EngineDriver engine;
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.display.s4_DecimalNumbers = 1; });
    engine.Analyse(ShortStream(Standard::Atsc), Mode::Atsc);
    EXPECT_THAT(engine.LogText(), AllOf(HasSubstr("[8187] TVCT Updated (Version:0)"), Not(HasSubstr("STT"))));
    engine.Configure([](_QUELDO_CONFIG_t& config) {
        config.record.s4_LogMinorTableUpdate = 1, config.record.s4_LogTr = 0;
    });
    engine.PlayToEnd();
    EXPECT_THAT(engine.LogText(), AllOf(HasSubstr("STT Updated"), Not(HasSubstr("Sync Lock"))));
    // No kind of line is on, so there is no file.
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.record.s4_LogSystem = 0; });
    engine.PlayToEnd();
    // The clock has stood still.
    EXPECT_THAT(engine.folder.Find("Log_"), SizeIs(2));
    // A line of a check is enough.
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.record.s4_LogTr = 1; });
    engine.PlayToEnd();
    EXPECT_THAT(engine.LogText(),
                testing::EndsWith("Message\r\n00:00 (0) \tTR101290 \t1.1 \tTS Sync Lock\r\n"));
    EXPECT_THAT(engine.folder.Find("Log_"), SizeIs(3));
}

TEST(Log, KeepsItsFolderAndReportsAFailureOnce) {
    EngineDriver engine;
    const auto logTo = [&](const char* path) {
        engine.Configure(
            [&](_QUELDO_CONFIG_t& config) { ASSERT_TRUE(SetFieldText(config.record.sz_LogPath, path)); });
        engine.Analyse(Multiplex().Build());
    };
    logTo("v1.2/events");
    EXPECT_EQ(engine.folder.Find("events_").at(0).parent_path().filename(), "v1.2");
    logTo("input.ts/Log.csv");
    EXPECT_THAT(engine.host.TakeMessages(), ElementsAre(HasSubstr("Cannot write the log input.ts/Log_")));
}

// In real time the log keeps to 10,000 lines of checks a second, and counts what it leaves out; at Max it
// keeps them all. Every packet here has its error indicator set.
TEST(Log, KeepsUpWithAFloodOfErrors) {
    constexpr auto kLength = 2s;
    Bytes stream = Multiplex{.length = kLength, .bitRate = 10 * kDefaultBitRate}.Build();
    const size_t packets = stream.size() / kPacketSize;
    for (size_t index = 0; index < packets; ++index) {
        SetTransportError(stream, index);
    }
    const auto count = [](const std::string& text) {
        size_t lines = 0;
        uint64_t leftOut = 0;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines += line.find("TS Error Indicator Error") != std::string::npos ? 1 : 0;
            if (const size_t at = line.find("Log Overflow : "); at != std::string::npos)
                leftOut += std::stoull(line.substr(at + 15));
        }
        return std::pair(lines, leftOut);
    };

    {
        EngineDriver atMax;
        atMax.Analyse(stream);
        EXPECT_EQ(count(atMax.LogText()), std::pair(packets, uint64_t{0}));
    }

    EngineDriver live("board type=7 output=played.ts");
    live.SetMode(Mode::Mpeg2);
    live.Choose(stream, Speed::RealTime);
    live.api->Set_File_AverageBitrate(10 * kDefaultBitRate);
    ASSERT_EQ(live.api->Play(), 0U);
    live.PlayFor(kLength + 1s);
    live.api->Stop();
    const auto [written, leftOut] = count(live.LogText());
    // Over many passes, with the lines of the checks counted.
    EXPECT_THAT(StepsBack(PlacesOf(live.LogText())), IsEmpty());
    EXPECT_LE(written, 10'000U * 4);
    EXPECT_GT(leftOut, 0U);
    // The board's output may hand a few packets twice around the end of the file.
    EXPECT_NEAR(double(written + leftOut), double(packets), 10);
}

// The stages take a pass one after another, and those that judge times take it only up to its last PCR; yet
// the log, and the pane, follow the file. dvb-real-errors.ts once had its CRC errors before the errors of
// its packets at the start of the file.
TEST(Log, FollowsTheFileWhicheverStageRaisedALine) {
    SKIP_WITHOUT_CAPTURES();
    EngineDriver engine;
    const auto expectInOrder = [&](const std::string& name) {
        const std::vector<int64_t> places = PlacesOf(engine.LogText());
        EXPECT_GE(places.size(), 2U) << name;
        EXPECT_THAT(StepsBack(places), IsEmpty()) << name;
        EXPECT_THAT(StepsBack(ListedPlaces(engine.host)), IsEmpty()) << name;
    };
    for (const auto& entry : std::filesystem::directory_iterator(CapturePath(""))) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".ts") continue;
        const Bytes capture = ReadFile(entry.path());
        // A single packet is refused: the analysis finds packets by five in a row.
        if (capture.size() < 5 * kPacketSize) continue;
        engine.Analyse(capture, name.starts_with("atsc") ? Mode::Atsc : Mode::Dvb);
        expectInOrder(name);
    }
    // Three laps of a multiplex take two passes and the end: the second takes what the first held.
    Bytes laps;
    for (int lap = 0; lap < 3; ++lap) {
        const Bytes mux = ReadFile(CapturePath("dvbt-rai-mux.ts"));
        laps.insert(laps.end(), mux.begin(), mux.end());
    }
    engine.Analyse(laps);
    expectInOrder("three laps");
    EXPECT_GT(engine.host.Count(EV_DATA_PARSED), 2U);
}

// Of each "Updated" line, the table's name; with "(Version" when the line has one.
std::map<std::string, int> UpdatedTables(const std::string& log) {
    static const std::regex kUpdated(R"(\] (.+) Updated( \(Version)?)");
    std::map<std::string, int> tables;
    for (auto line = std::sregex_iterator(log.begin(), log.end(), kUpdated); line != std::sregex_iterator();
         ++line) {
        ++tables[(*line)[1].str() + (*line)[2].str()];
    }
    return tables;
}

TEST(Log, NamesTheTablesAsTheWindowDoes) {
    SKIP_WITHOUT_CAPTURES();
    EngineDriver engine;
    engine.SetMode(Mode::Dvb);
    engine.Choose(ReadFile(CapturePath("dvbt-france-si.ts")));
    // The file has no PCRs.
    engine.api->Set_File_AverageBitrate(2'000'000);
    engine.PlayToEnd();
    // As tshark counts them in the sections with a good CRC: the sub-tables whose content changes, and the
    // distinct times of the TDT and TOT. Five EIT-Other sub-tables of the 26 take new version numbers for
    // the same events, which changes nothing.
    using Counts = std::map<std::string, int>;
    EXPECT_EQ(UpdatedTables(engine.LogText()), (Counts{{"PAT (Version", 1},
                                                       {"NIT-Actual (Version", 1},
                                                       {"SDT-Actual (Version", 1},
                                                       {"SDT-Other (Version", 8},
                                                       {"EIT-Actual p/f (Version", 5},
                                                       {"EIT-Other p/f (Version", 26},
                                                       {"EIT-Actual Schedule (Version", 5},
                                                       {"TDT", 4},
                                                       {"TOT", 30}}));

    // Outside DVB the network PID is the one that the PAT names.
    Multiplex mux{.standard = Standard::Mpeg2, .length = 500ms};
    mux.periods[TableId::Pat] = 0ms;
    engine.Analyse(mux.Builder()
                       .Section(kPatPid, Pat({{0, kNitPid}, {1, 0x100}}), {100ms})
                       .Section(kNitPid, Nit("Network"), {100ms})
                       .Build(mux.length),
                   Mode::Mpeg2);
    EXPECT_THAT(engine.LogText(), HasSubstr("[0x0010] NIT-Actual Updated (Version:0x00)"));
}

TEST(EventTexts, ComeInBothNumberStyles) {
    const auto both = [](const TrItem& item) {
        return std::pair(TrEventText(item, NumberStyle(false), "SDT"),
                         TrEventText(item, NumberStyle(true), "SDT"));
    };
    using Texts = std::pair<std::string, std::string>;
    EXPECT_EQ(
        both({.code = TR_TVCT_TABLE_ID, .p1 = 17}),
        Texts("TVCT Table ID Error [Correct:0xC8/Read:0x11]", "TVCT Table ID Error [Correct:200/Read:17]"));
    EXPECT_EQ(both({.code = TR_EIT_PF_TABLE_ID, .p1 = 0x4F, .p2 = 17}).second,
              "EIT Other P/F Table ID Error [Correct:79/Read:17]");
    EXPECT_EQ(both({.code = TR_SYNC_BYTE_ERROR, .p1 = 17}).second,
              "TS Sync Byte Error [Correct:0x47/Read:0x11]");
    EXPECT_EQ(both({.code = TR_CRC, .p1 = 17, .p3 = 2, .p4 = -1, .p5 = 1}),
              Texts("CRC Error [PID:0x0011, SDT, Section:2][Correct:0xFFFFFFFF/Read:0x00000001]",
                    "CRC Error [PID:17, SDT, Section:2][Correct:4294967295/Read:1]"));
    EXPECT_EQ(both({.code = ETC_PTS_PCR, .p1 = 1200, .p2 = -5}).first,
              "PTS-PCR Error [1200 ms], DTS-PCR Error [-5 ms]");
    EXPECT_EQ(std::pair(FileTimeText(125), FileTimeText(3725)), Texts("02:05", "1:02:05"));
}

}  // namespace
}  // namespace strevan::test
