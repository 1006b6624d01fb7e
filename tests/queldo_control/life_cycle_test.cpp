// The boot, the configuration file, and the states of a run.
#include <sys/stat.h>

#include <random>

#include "common/crc32.h"
#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// The expected file image is the bytes of the record as they lie in memory, then the four bytes of
// their CRC. Tests compare these images instead of fields, so a difference in any byte counts,
// including members that no test names.
Bytes FileOf(const _QUELDO_CONFIG_t& config) {
    const auto record = std::bit_cast<std::array<uint8_t, sizeof config>>(config);
    const auto crc = std::bit_cast<std::array<uint8_t, 4>>(Crc32Mpeg2(record));
    return Join({{record.begin(), record.end()}, {crc.begin(), crc.end()}});
}

TEST(Configuration, IsSavedForEachKindOfBoardWithoutTheInputFile) {
    for (const auto& [board, name] : {std::pair("board type=6 frontend=none", "config.dat"),
                                      {"board type=7", "config_US.dat"},
                                      {"board type=2\nboard type=8", "config_DVB.dat"}}) {
        EngineDriver engine(board);
        EXPECT_EQ(engine.api->Get_Status()->hardware.s4_DeviceOpen, 1);
        engine.SetMode(Mode::Dvb);
        engine.Choose(Multiplex{.length = 200ms}.Build());
        engine.api->Set_HW_TSIn_Port(_QUELDO_INPUT_HW_TS_INPUT_e::Smpte310M);
        // Copied before the reboot, so that the expectation can be edited without touching the
        // engine's own record.
        _QUELDO_CONFIG_t expected = *engine.api->Get_Config();
        // Choosing a stream has filled in the input file's path and bit rate. Neither may reach
        // the saved file, so the expectation blanks both.
        expected.sz_FilePath = {};
        expected.u4_FileBitrate = 0;

        engine.Reboot();
        EXPECT_THAT(engine.host.TakeMessages(), IsEmpty());
        EXPECT_EQ(ReadFile(name), FileOf(expected));
        // The saved file holds Smpte310M for all three boards, but after loading only the board of
        // config_US.dat keeps it and the others fall back to Asi. This has to follow the file
        // comparison above, which still expects the chosen port. The std::string makes this a
        // comparison of text and not of pointers.
        if (name != std::string("config_US.dat")) expected.s4_HW_TSIn_Port = _QUELDO_INPUT_HW_TS_INPUT_e::Asi;
        EXPECT_EQ(FileOf(*engine.api->Get_Config()), FileOf(expected));
    }
}

TEST(Configuration, ThatCannotBeTrustedGivesWayToTheDefaults) {
    _QUELDO_CONFIG_t defaults{};
    CQueldoAPI::Default_Load_Config(&defaults);
    // Each file made here has one changed record and a CRC that matches it, so it can only be
    // refused for its values. The defaults are captured by reference, so files made in the loop
    // below carry the padding that is set after the boot.
    const auto with = [&defaults](void (*change)(_QUELDO_CONFIG_t&)) {
        _QUELDO_CONFIG_t config = defaults;
        change(config);
        return FileOf(config);
    };
    // One byte short: the record is whole, but its CRC is not.
    Bytes cut = FileOf(defaults);
    cut.pop_back();
    Bytes flipped = FileOf(defaults);
    // A single flipped bit under the old CRC, which a CRC always detects.
    flipped[606] ^= 1;

    EngineDriver engine;
    // The mark of the chosen capture adapter.
    defaults.pids.padding = engine.api->Get_Config()->pids.padding;
    for (const Bytes& file :
         {cut, flipped, with([](_QUELDO_CONFIG_t& c) { c.display.s4_RefreshSec = 0; }),
          with([](_QUELDO_CONFIG_t& c) { c.pids.u1_UserPidCount = 11; }),
          with([](_QUELDO_CONFIG_t& c) { c.dvbT2.s4_Bandwidth = -1; }),
          with([](_QUELDO_CONFIG_t& c) { c.s4_RF_Source = _QUELDO_INPUT_HW_RF_SOURCE_e::KorT; }),
          with([](_QUELDO_CONFIG_t& c) { c.record.sz_LogPath.fill(u'x'); }),
          // Limits that the settings pages refuse.
          with([](_QUELDO_CONFIG_t& c) { c.tr.s4_Ms_2_3_1 = 0; }), with([](_QUELDO_CONFIG_t& c) {
              // The 255 minutes are set together with the switch that puts the time limit in
              // force.
              c.record.s4_TsRecordTimeLimitOn = 1, c.record.u1_TsRecordMaxMinutes = 255;
          }),
          // Switches are 0 or 1: the page showed a log switch of 2 ticked, and no log was written.
          with([](_QUELDO_CONFIG_t& c) { c.record.s4_LogEnable = 2; }),
          with([](_QUELDO_CONFIG_t& c) { c.tr.s4_Chk_1_4 = 255; }),
          with([](_QUELDO_CONFIG_t& c) { c.display.s4_AnalyzeOtherSI = 2; }),
          with([](_QUELDO_CONFIG_t& c) { c.record.s4_TsRecord = 2; }),
          with([](_QUELDO_CONFIG_t& c) { c.record.s4_TsRecord = 255; }),
          with([](_QUELDO_CONFIG_t& c) { c.s4_FileLoopback = 2; }),
          with([](_QUELDO_CONFIG_t& c) { c.s4_FileSpeed = static_cast<Speed>(7); })}) {
        // The file is written from within the reboot, because an engine saves its settings when it
        // is destroyed and would replace a file put there earlier.
        engine.Reboot([&] { engine.folder.Write("config.dat", file); });
        EXPECT_THAT(engine.host.TakeMessages(), ElementsAre("Configuration Failed :: default load"));
        // The defaults are written back during the boot, so the refused file is already gone while
        // the engine runs.
        EXPECT_EQ(ReadFile("config.dat"), FileOf(defaults));
    }
    // A pipe in place of the file held the start for ever.
    engine.Reboot(
        [] { ASSERT_TRUE(std::filesystem::remove("config.dat") && ::mkfifo("config.dat", 0600) == 0); });
    EXPECT_THAT(engine.host.TakeMessages(), ElementsAre("Configuration Failed :: default load"));
    EXPECT_EQ(ReadFile("config.dat"), FileOf(defaults));
}

// A caller may set what the dialogs would not; it is saved as what the engine made of it.
TEST(Configuration, IsSavedAsTheEngineTookIt) {
    EngineDriver engine;
    // Neither 2 nor 7 would pass the checks on loading, as the test above shows. The boot without
    // a message therefore means that valid values were saved: loopback 0 and speed Max.
    engine.api->Set_File_Input_Loopback(2);
    engine.api->Set_File_Input_Speed(static_cast<Speed>(7));
    engine.Reboot();
    EXPECT_THAT(engine.host.TakeMessages(), IsEmpty());
    EXPECT_EQ(engine.api->Get_Config()->s4_FileLoopback, 0);
    EXPECT_EQ(engine.api->Get_Config()->s4_FileSpeed, Speed::Max);
}

TEST(Configuration, ThatCannotBeSavedSaysSoAndKeepsTheFileThatWasThere) {
    EngineDriver engine;
    const Bytes saved = ReadFile("config.dat");
    ASSERT_EQ(engine.api->Set_Anal_Mode(Mode::Dvb), 0U);
    // Where nothing can be written beside it, as on a full disk or in a folder that may not be written.
    std::filesystem::create_directory("config.dat.new");
    // Destroying the engine saves the settings. The host outlives it and keeps the message.
    engine.api.reset();
    // The message names the file being saved, although the directory in the way is config.dat.new.
    EXPECT_THAT(engine.host.TakeMessages(),
                ElementsAre("The settings cannot be saved in config.dat: Is a directory"));
    EXPECT_EQ(ReadFile("config.dat"), saved);

    // Now the target itself is a directory and the name beside it is free, so both loading and
    // saving fail.
    std::filesystem::remove_all("config.dat");
    std::filesystem::remove_all("config.dat.new");
    std::filesystem::create_directory("config.dat");
    // The boot gives two messages, since the defaults that replace the unreadable file cannot be
    // written back either.
    EXPECT_EQ(engine.api.emplace().BootInit(&engine.host), 1U);
    EXPECT_THAT(engine.host.TakeMessages(),
                ElementsAre("Configuration Failed :: default load",
                            "The settings cannot be saved in config.dat: Is a directory"));
    EXPECT_TRUE(std::filesystem::is_directory("config.dat"));
    engine.api.reset();
    EXPECT_THAT(engine.host.TakeMessages(), ElementsAre(testing::HasSubstr("cannot be saved")));
}

TEST(Run, GoesThroughItsStates) {
    EngineDriver engine;
    CQueldoAPI& api = *engine.api;
    // Play, Pause and the setters return 0 when they take effect and 1 when they refuse.
    EXPECT_EQ(api.Play(), 1U) << "TS-In without a board";
    engine.Choose(Multiplex{.length = 6s}.Build(), Speed::RealTime);
    EXPECT_EQ(api.Play(), 1U) << "1x without a board";
    api.Set_File_Input_Speed(Speed::Max);
    // Max needs no board, but a bit rate of 0 is still refused.
    api.Set_File_AverageBitrate(0);
    EXPECT_EQ(api.Play(), 1U);
    // The refused starts have left no thread running, and there is no run to pause.
    EXPECT_EQ(api.Check_All_Thread_Is_Stoped(), 1);
    EXPECT_EQ(api.Pause(), 1U);

    // A host that does not answer holds the run after its first pass.
    engine.host.answers = false;
    api.Set_File_AverageBitrate(kDefaultBitRate);
    // The start is given in bytes: a quarter of the bits per second is 2 s of stream (rate / 4 * 8
    // / rate), hence the 2 beside EV_START below.
    api.Set_File_StartLoc(kDefaultBitRate / 4);
    ASSERT_EQ(api.Play(), 0U);
    ASSERT_TRUE(Eventually([&] { return engine.host.Count(EV_DATA_PARSED) == 1; }));
    EXPECT_EQ(api.Play(), 1U);
    EXPECT_EQ(api.Pause(), 0U);
    EXPECT_EQ(api.Get_Status()->s4_RunState, RunState::Paused);
    // Each of the three setters refuses with 1 during a run, even a paused one.
    EXPECT_EQ(api.Set_Input_Port(Port::Ip) + api.Set_Anal_Mode(Mode::Dvb) + api.Set_Output_Port({}), 3U);
    // From the paused state Play resumes, which is reported as EV_RESUME and not as a second
    // EV_START.
    EXPECT_EQ(api.Play(), 0U);
    EXPECT_EQ(api.Check_All_Thread_Is_Stoped(), 0);
    EXPECT_EQ(api.Stop(), 0U);

    std::vector<std::pair<EventCode, uint32_t>> steps;
    for (const _EventLogUnit_t& event : engine.host.Events()) {
        // Codes up to EV_STOP are the steps of the run itself. Of the others, only the two that
        // mark the first pass are kept.
        if (event.code <= EV_STOP || event.code == EV_DATA_PARSED || event.code == EV_SECTION_CHANGED) {
            steps.emplace_back(event.code, event.when.fileSeconds);
        }
    }
    using testing::Pair;
    EXPECT_THAT(steps, ElementsAre(Pair(EV_START, 2), Pair(EV_SECTION_CHANGED, 0), Pair(EV_DATA_PARSED, 0),
                                   Pair(EV_PAUSE, 2), Pair(EV_RESUME, 2), Pair(EV_STOP, 2)));
    EXPECT_EQ(api.GetEventUnit(0)->code, EV_START);

    engine.host.answers = true;
    engine.PlayToEnd();
    // The second run begins at byte 0, not at the place set for the first. The host keeps the
    // events of both runs, so the last start is the one to look at.
    EXPECT_EQ(engine.host.Events(EV_START).back().when.filePosition, 0);
    EXPECT_EQ(engine.host.Count(EV_STOP), 2U);
}

// Tables change all the time, and half of the damaged ones have their CRC repaired.
Bytes HostileStream(Standard standard) {
    // The seed is fixed for each standard, so every execution gets the same damage and a failure
    // can be repeated.
    std::mt19937 random(static_cast<unsigned>(standard));
    const auto mangled = [&](const std::vector<Bytes>& sections) {
        // The sections are copied into the generator because the caller's list is a temporary that
        // is gone before Build runs. The random engine is shared by reference, so all generators
        // draw from one sequence.
        return [&random, sections](Duration) {
            Bytes section = sections[random() % sections.size()];
            // The first three bytes, with the table id and the section length, stay as they are,
            // so the section can still be cut out of its packets and the damage reaches the table
            // parsers.
            section[3 + random() % (section.size() - 3)] = random();
            return std::vector<Bytes>{random() % 2 == 0 ? WithRepairedCrc(section) : section};
        };
    };
    const Multiplex mux{.standard = standard, .length = 4s, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    Bytes stream =
        mux.Builder()
            .ChangingSections(kPatPid, mangled({Pat({{1, 0x100}, {2, 0x200}, {0, kNitPid}})}), {70ms})
            .ChangingSections(0x100, mangled({mux.programs[0].PmtSection()}), {20ms})
            .ChangingSections(kSdtPid, mangled({Sdt({{1, "a"}}), Nit("b", 0, TableId::Bat)}), {10ms})
            .ChangingSections(kPsipBasePid, mangled({Mgt({{0x100, 0x1D00}}), Rrt(), Vct({{1, "a"}})}), {10ms})
            .Build(mux.length);
    for (int i = 0; i < 3000; ++i) {
        // Picks a packet, then one of its first 24 bytes, and flips one bit there. With packets of
        // 188 bytes, packet 5 and offset 10 give byte 950. The hits thus fall on packet headers,
        // adaptation fields and the start of payloads.
        stream[random() % (stream.size() / kPacketSize) * kPacketSize + random() % 24] ^= 1 << random() % 8;
    }
    return stream;
}

// Calls the reading side of the interface while the analysis may be running. The sum has no
// meaning; it only makes use of what the calls return.
size_t ReadEverything(EngineDriver& engine) {
    CQueldoAPI& api = *engine.api;
    size_t sum = 0;
    for (const PmtRecord& pmt : engine.Records<PmtRecord>()) {
        const _CC_INFORMATION_UNIT_t* captions = nullptr;
        api.Set_PlayBackProgram(pmt.extension, pmt.pid, &captions);
        // These results may be null for a damaged stream, so they are only compared and never
        // followed.
        sum += (api.Get_PCR_Repetition(pmt.extension, pmt.pcrPid) != nullptr) +
               (api.Get_PCR_Accuracy(pmt.extension, pmt.pcrPid) != nullptr);
        for (const PmtRecord::Stream& stream : pmt.streams) {
            // The CRC reads each descriptor byte, so a span that pointed at freed memory would be
            // touched here.
            sum += Crc32Mpeg2(stream.descriptors) + api.Get_PID_Property_By_TotalInfo(stream.pid).id +
                   (api.Get_PTS_Repetition(pmt.extension, stream.pid) != nullptr) +
                   (api.Get_PTS_PCR_Diff(pmt.extension, stream.pid) != nullptr);
        }
    }
    for (const uint8_t tableId : {TableId::Pat, TableId::Sdt}) {
        // The result is followed without a check, so both table ids need an entry in either mode,
        // whether or not the table has arrived.
        for (const auto& slot : api.Get_TableHistory_TableInfo(tableId)->slots) {
            sum += slot->versions.size() + (api.Get_TableRepetition(slot->pid, slot->tableId) != nullptr) +
                   (api.Get_SectionRepetition(slot->pid, slot->tableId) != nullptr);
        }
    }
    return sum + api.get_BTR_Info()->pids.size() + api.Get_TR_data()->pmts.size() +
           api.Get_TR_Etc_data()->ptsPcrStreams.size() + api.Get_RF_History()->merDb.count +
           api.GetEventUnit(7)->p1 + api.Check_PlayBackDataSize();
}

TEST(Run, SurvivesEveryCallDuringAHostileStream) {
    EngineDriver engine;
    for (const auto& [standard, mode] : {std::pair(Standard::Dvb, Mode::Dvb), {Standard::Atsc, Mode::Atsc}}) {
        engine.SetMode(mode);
        engine.Choose(HostileStream(standard));
        // At a quarter of the bit rate the same bytes stand for four times the duration.
        engine.api->Set_File_AverageBitrate(kDefaultBitRate / 4);
        for (int round = 0; round < 12; ++round) {
            ASSERT_EQ(engine.api->Play(), 0U);
            // The rounds read 0, 1, 4 and up to 121 times, so Stop comes at different depths of
            // the run, at first straight after Play. A run that ends by itself ends the loop
            // early.
            for (int i = 0; i < round * round && !engine.IsStopped(); ++i) {
                ReadEverything(engine);
                if (i % 3 == 0) engine.api->ClearAlarms();
                // The run may end just before Pause, which then refuses. Play is called only after
                // a pause that took effect, as it would otherwise start a new run.
                if (i % 5 == 0 && engine.api->Pause() == 0) engine.api->Play();
            }
            engine.api->Stop();
            // Once Stop has returned, each start must have exactly one stop, whether the run was
            // stopped or had reached its end.
            EXPECT_EQ(engine.host.Count(EV_STOP), engine.host.Count(EV_START));
        }
        engine.PlayToEnd();
        // One full run without interference has to find CRC errors, which shows that the damaged
        // sections do reach the checks.
        EXPECT_GT(engine.api->Get_TR_data()->crc.count, 0);
    }
}

}  // namespace
}  // namespace strevan::test
