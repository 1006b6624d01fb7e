/*
 * The main window is driven as a user would drive it, and read back through its status panes,
 * lamps, enabled commands and prompts. Software boards stand in for the hardware and are set up
 * before the window, which looks for its board as it starts. Several tests quit and restart the
 * window to see what its settings file carries over, so there the order of changing, quitting and
 * restarting matters. Others take the board away, break the input or close the window during a
 * run, and expect one clear message or none.
 */
#include <gmock/gmock.h>

#include <QLabel>
#include <QTest>

#include "common/crc32.h"
#include "queldo/dialogs/settings/tr_checks.h"
#include "queldo/tools/tab_pages.h"
#include "support/faults.h"
#include "support/multiplex.h"
#include "support/software_boards.h"
#include "support/test_clocks.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using Mode = _QUELDO_ANALYZE_MODE_e;
using Profile = _QUELDO_TR101290_PROFILE_e;
using Speed = _QUELDO_INPUT_FILE_SPEED_e;

// Keeps the order of the list it is given, so an expected string must name the commands in that
// same order.
std::string EnabledOf(const WindowDriver& window, const QStringList& commands) {
    QStringList enabled;
    for (const QString& command : commands) {
        if (window.Action(command).isEnabled()) enabled.append(command);
    }
    return enabled.join(' ').toStdString();
}

// Sums up the run state in one string: "Pause Stop" while a file plays, "Stop Record" on a live
// input, "Play Stop" in a pause.
std::string RunCommands(const WindowDriver& window) {
    return EnabledOf(window, {"Play", "Pause", "Stop", "Record", "Input", "Output", "Mode", "Settings"});
}

// Several of the engine's buffers long.
std::filesystem::path WriteLongFile(const WindowDriver& window) {
    // At 80,000,000 bits a second, each second of the stream takes 10,000,000 bytes.
    return window.Folder().Write("long.ts",
                                 Multiplex{.standard = Standard::Atsc, .bitRate = 80'000'000}.Build());
}

TEST(MainFrame, StartsStoppedWithItsTitleAndPanes) {
    WindowDriver window;
    EXPECT_EQ(window.Frame().windowTitle(), "Strevan v1.2.4.2a");
    // The window has a least width of 865, which wins over the 500 asked for.
    window.Frame().resize(500, 600);
    EXPECT_EQ(window.Frame().width(), 865);
    EXPECT_EQ(window.Status("Active Status"), "Stop");
    EXPECT_EQ(window.Status("Analysis Mode"), "ATSC");
    EXPECT_EQ(window.Status("Input Config"), "TS Input: ASI");
    EXPECT_EQ(RunCommands(window), "Play Input Output Mode Settings");
    EXPECT_TRUE(window.Action("Left Services").isChecked());
    EXPECT_TRUE(window.Action("Right PID").isChecked());

    // A key press reaches the shortcut only in an active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.Frame()));
    PressKey(window.Frame(), Qt::Key_F1);
    EXPECT_EQ(Child<QLabel>(window.Dialog(), "version").text(), "Strevan, Version 1.2.4.2a");
}

TEST(MainFrame, TabsAndRibbonFollowEachOther) {
    WindowDriver window;
    auto& tabs = Child<TabPages>(window.Frame(), "Right Window");
    // The second press finds the command already checked. It must neither uncheck it nor leave the
    // page.
    window.Press("Bitrate");
    window.Press("Bitrate");
    EXPECT_EQ(tabs.Current(), 4);
    EXPECT_TRUE(window.Action("Bitrate").isChecked());

    // The other direction: a click on the tab checks its command and releases the one before.
    ClickTab(tabs, "Table History");
    EXPECT_TRUE(window.Action("Table History").isChecked());
    EXPECT_FALSE(window.Action("Bitrate").isChecked());
}

TEST(MainFrame, OffersOnlyWhatTheBoardHas) {
    for (const auto& [board, offered] :
         {std::pair{"board type=7", "RF-In SMPTE-310M"}, {"board type=8", "RF-In"}}) {
        // Declared before the window, so the board is there when the window starts and until it
        // has gone.
        const SoftwareBoards boards(board);
        const WindowDriver window;
        EXPECT_EQ(EnabledOf(window, {"RF-In", "SMPTE-310M", "ISDB"}), offered);
    }
}

TEST(MainFrame, StartsInTheModeOfTheBoardsRegion) {
    using Mode = _QUELDO_ANALYZE_MODE_e;
    using Profile = _QUELDO_TR101290_PROFILE_e;
    for (const auto& [board, mode, profile] :
         {std::tuple{"board type=7", Mode::Atsc, Profile::Atsc}, {"board type=8", Mode::Dvb, Profile::Dvb}}) {
        const SoftwareBoards boards(board);
        WindowDriver window;
        EXPECT_EQ(std::pair(window.Config().s4_AnalyzeMode, window.Config().tr.s4_Profile),
                  std::pair(mode, profile))
            << board;
        // What the user chose is kept.
        ASSERT_EQ(window.Api().Set_Anal_Mode(Mode::Mpeg2), 0U);
        // MPEG-2 is the default of neither board, so a restart that fell back to the region's mode
        // would show here.
        window.Restart();
        EXPECT_EQ(window.Config().s4_AnalyzeMode, Mode::Mpeg2) << board;
    }
}

TEST(MainFrame, AnErrorInAPlayingFileRaisesTheAlarmUntilItIsCleared) {
    const FastClock clock(4);
    WindowDriver window;
    // Two minutes of stream leave time to wait for the alarm, pause, resume and clear before the
    // file runs out.
    Bytes stream = Multiplex{.standard = Standard::Atsc, .length = 120s}.Build();
    // Index 50 takes out the 51st packet of the PID, well inside the stream, which leaves a gap in
    // its continuity count.
    LosePacket(stream, FindPackets(stream, 0x0102)[50]);
    window.OpenFile(window.Folder().Write("lossy.ts", stream), Speed::RealTime);
    window.Press("Play");
    // A file can be paused but not recorded. For a live input it is the other way round.
    EXPECT_EQ(RunCommands(window), "Pause Stop");
    EXPECT_EQ(window.Lamp("Active Status"), "on");
    ASSERT_TRUE(WaitUntil([&] { return window.Lamp("TR") == "alarm"; }));
    EXPECT_TRUE(window.Action("Clear").isChecked());
    // The timer refreshes the index while the file plays.
    ASSERT_TRUE(WaitUntil([&] { return window.Frame().Context().index.GetPatData() != nullptr; }));

    window.Press("Pause");
    EXPECT_EQ(window.Status("Active Status"), "Pause");
    EXPECT_EQ(RunCommands(window), "Play Stop");
    // Play also ends a pause. The alarm is then cleared while the file is running, before Stop
    // turns the lamp off.
    window.Press("Play");
    window.Press("Clear");
    EXPECT_FALSE(window.Action("Clear").isChecked());
    window.Press("Stop");
    EXPECT_EQ(window.Lamp("TR"), "off");
}

TEST(MainFrame, RecordsALiveInput) {
    const FastClock clock(4);
    WindowDriver window;
    window.Press("Play");
    EXPECT_EQ(RunCommands(window), "Stop Record");
    window.Press("Record");
    EXPECT_TRUE(window.Action("Record").isChecked());
    EXPECT_EQ(window.Lamp("Rec"), "on");
    // The file appears some time after the command, so it is waited for before the pane is read.
    ASSERT_TRUE(WaitUntil([&] { return !window.Folder().Find("Record_").empty(); }));
    EXPECT_THAT(window.Status("Rec Status"), HasSubstr(" MBytes)"));
    window.Press("Stop");
    EXPECT_FALSE(window.Action("Record").isChecked());
    EXPECT_EQ(window.Status("Rec Status"), "");
}

TEST(MainFrame, SaysWhatPlayCouldNotOpen) {
    WindowDriver window;
    const auto file = window.Folder().Write("gone.ts", Multiplex{}.Build());
    window.OpenFile(file);
    // The file is still there when it is chosen and gone when Play needs it, so the message has to
    // come from Play.
    std::filesystem::remove(file);
    window.Press("Play");
    EXPECT_THAT(window.Prompts().TakeMessages(),
                ElementsAre(AllOf(HasSubstr("Cannot open"), HasSubstr(file))));
    EXPECT_EQ(window.Status("Active Status"), "Stop");
}

TEST(MainFrame, SurvivesRapidCommandsAndClosingDuringARun) {
    WindowDriver window;
    window.OpenFile(WriteLongFile(window));
    for (int round = 0; round < 10; ++round) {
        // Sends each round back to the start of the file, wherever the last one stopped.
        window.Api().Set_File_StartLoc(0);
        window.Action("Play").trigger();
        // Even rounds handle the waiting events between Play and Stop. Odd rounds stop before any
        // of them is handled, so events of one run may arrive in the next.
        if (round % 2 == 0) ProcessEvents();
        window.Action("Stop").trigger();
    }
    // One undisturbed run to the end shows that the rounds before left the engine and the index
    // working.
    window.Api().Set_File_StartLoc(0);
    window.Action("Play").trigger();
    window.WaitForStop();
    EXPECT_EQ(window.Frame().Context().index.GetServiceName(1), "7-1 Test 1");

    window.Api().Set_File_StartLoc(0);
    window.Action("Play").trigger();
    EXPECT_TRUE(window.Frame().close());
    // Checked straight after the close, with no wait: closing has to end the run's threads before
    // it returns.
    EXPECT_EQ(window.Api().Check_All_Thread_Is_Stoped(), 1);
    EXPECT_FALSE(window.Prompts().HasMessages());
}

TEST(MainFrame, TheProfileFollowsTheModeOnlyWhenTheUserSaysSo) {
    WindowDriver window;
    // Two settings are moved to known values first, to show that a change of profile leaves them
    // alone.
    window.Configure([](_QUELDO_CONFIG_t& config) {
        config.tr.u1_MerMinDb = 20;
        config.tr.s4_Chk_PtsPcr = 0;
    });
    window.Press("DVB");
    EXPECT_EQ(Child<QLabel>(window.Dialog(), "question").text(),
              "Do you want to change the TR101290 profile to 'DVB'? ");
    window.ClickInDialog("Yes");
    EXPECT_EQ(window.Config().tr.s4_Profile, Profile::Dvb);
    // The new profile brings its own limits, while the two values set above are kept.
    EXPECT_EQ(window.Config().tr.s4_Ms_2_3_1, 40);
    EXPECT_EQ(window.Config().tr.u1_MerMinDb, 20);
    EXPECT_EQ(window.Config().tr.s4_Chk_PtsPcr, 0);
    EXPECT_EQ(window.Action("Mode").text(), "DVB");

    window.Press("ATSC");
    // No refuses the profile, not the mode: the mode is ATSC again and the profile stays DVB.
    window.ClickInDialog("No");
    EXPECT_EQ(window.Config().s4_AnalyzeMode, Mode::Atsc);
    EXPECT_EQ(window.Config().tr.s4_Profile, Profile::Dvb);

    // With the user's own profile there is nothing to ask, so the mode changes without a dialog.
    window.Configure([](_QUELDO_CONFIG_t& config) { config.tr.s4_Profile = Profile::User; });
    window.Press("DVB");
    EXPECT_FALSE(window.HasDialog());
}

TEST(MainFrame, ClosesWithoutABoard) {
    const SoftwareBoards none("");
    WindowDriver window;
    ASSERT_TRUE(WaitUntil([&] { return !window.Frame().isVisible(); }));
    // This message has no exclamation mark. The one for a board removed during use has, and so the
    // two can be told apart.
    EXPECT_THAT(window.Prompts().TakeMessages(), ElementsAre("Device Disconnected"));
}

// Files at Max and UDP need no board, so the window stays.
TEST(MainFrame, SaysWhyTheBoardDescriptionGivesNoBoardAndRunsWithoutOne) {
    const ScratchFolder folder;
    const std::pair<const char*, const char*> cases[] = {
        {"board type=7 type=7", ", line 1: \"type\" is given twice"},
        // Each fault, with the file's name.
        {"board type=8 serial=0123456789\ncarrier khz=498000 standard=dvb-t\nboard type=7 colour=red",
         ", line 1: a serial number has at most 9 characters\n{file}, line 3: a board has no setting "
         "\"colour\""},
        {"", " is empty"},
        {"# the bench\n\n", " holds only comments"},
        {"board type=none", ", line 1: the board is type=none"},
        {"board type=4", ", line 1: board type 4 is not supported"},
    };
    for (const auto& [text, fault] : cases) {
        const std::filesystem::path file = folder.Write("boards.txt", text);
        ::setenv("STREVAN_BOARD", file.c_str(), 1);
        // The variable is set before the driver and the window are made, and the driver replaces
        // the usual one until the end of the round.
        SoftwareDriver driver;
        const Replacement<BoardDriver> inForce(driver);
        WindowDriver window;
        ASSERT_TRUE(WaitUntil([&] { return window.Prompts().HasMessages(); }));
        std::string faults = fault;
        // Replaces the 6 characters of "{file}" in the one case that has them.
        if (const size_t at = faults.find("{file}"); at != std::string::npos)
            faults.replace(at, 6, file.string());
        EXPECT_THAT(window.Prompts().TakeMessages(),
                    ElementsAre("The board description gives no board\n\n" + file.string() + faults));
        // Gives a window that wants to close itself the time to do so, before it is checked that
        // it stays.
        QTest::qWait(50);
        ASSERT_TRUE(window.Frame().isVisible());
        window.PlayToEnd(Multiplex{.standard = Standard::Atsc}.Build());
        EXPECT_EQ(window.Frame().Context().index.GetServiceName(1), "7-1 Test 1");
        EXPECT_TRUE(window.Frame().isVisible());
        EXPECT_FALSE(window.Prompts().HasMessages());
    }
    ::unsetenv("STREVAN_BOARD");
}

TEST(MainFrame, LoadsTheDefaultsInPlaceOfSettingsThatThePagesWouldRefuse) {
    WindowDriver window;
    // The window has to be gone before the file is written, or its own save on closing would
    // replace it.
    window.Quit();
    _QUELDO_CONFIG_t config{};
    // Starting from the defaults, the file differs only in the values set below.
    CQueldoAPI::Default_Load_Config(&config);
    for (const TrCheckPage& page : TrCheckPages()) {
        for (const TrCheck& check : page.checks) {
            for (const TrLimit& limit : check.limits) {
                limit.Write(config.tr, 0);
            }
        }
    }
    config.record.s4_TsRecordTimeLimitOn = 1;
    config.record.u1_TsRecordMaxMinutes = 255;
    // The file is the bytes of the structure followed by their CRC. The CRC has to be right, so
    // that the file is refused for its values and not for its checksum.
    const auto record = std::bit_cast<std::array<uint8_t, sizeof config>>(config);
    const auto crc = std::bit_cast<std::array<uint8_t, 4>>(Crc32Mpeg2(record));
    window.Folder().Write("config_US.dat", Join({{record.begin(), record.end()}, {crc.begin(), crc.end()}}));

    window.Restart();
    EXPECT_THAT(window.Prompts().TakeMessages(), ElementsAre("Configuration Failed :: default load"));
    // Every limit was 0 in the file, so 200 shows that the defaults are in force, as does 1 minute
    // in place of 255.
    EXPECT_EQ(window.Config().tr.s4_Ms_1_3_1, 200);
    EXPECT_EQ(window.Config().record.u1_TsRecordMaxMinutes, 1);
}

// The changes were lost without a word, and each start said "default load" again.
TEST(MainFrame, SaysSoWhenItCannotSaveItsSettingsAsItCloses) {
    WindowDriver window;
    const Bytes saved = ReadFile("config_US.dat");
    window.Press("DVB");
    // Drops whatever has been said so far, so that the check below sees the message of the save
    // alone.
    window.Prompts().TakeMessages();
    // Settings are first written to this name beside the old file. A directory in its place makes
    // that fail, and the old file must stay as it was.
    std::filesystem::create_directory("config_US.dat.new");
    window.Quit();
    EXPECT_THAT(window.Prompts().TakeMessages(),
                ElementsAre("The settings cannot be saved in config_US.dat: Is a directory"));
    EXPECT_EQ(ReadFile("config_US.dat"), saved);
}

TEST(MainFrame, ClosesWithItsSettingsSavedWhenTheBoardIsRemoved) {
    // Held in an optional so that a new board can take the place of the removed one while the
    // window object lives on.
    std::optional<SoftwareBoards> boards(std::in_place);
    WindowDriver window;
    window.Press("MPEG2");
    window.Press("Play");
    boards->Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !window.Frame().isVisible(); }));
    EXPECT_THAT(window.Prompts().TakeMessages(), ElementsAre("Device Disconnected!"));

    // The window is ended before emplace destroys the boards it was started with.
    window.Quit();
    boards.emplace();
    window.Restart();
    EXPECT_EQ(window.Status("Analysis Mode"), "MPEG-2");
}

}  // namespace
}  // namespace strevan::test
