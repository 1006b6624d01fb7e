/*
 * Covers the settings dialog from the typed text to the stored configuration. The dialog tests
 * fill in pages, press OK or Cancel and compare messages and configuration. Others call the
 * validation and the table of TR 101 290 checks directly, without a window, to show that the table
 * covers the whole structure and that the loader of the settings file accepts the same limits as
 * the pages. The shared rule is that a limit counts only while its check is on.
 */
#include <gmock/gmock.h>

#include "dialog_driver.h"
#include "platform/utf16.h"
#include "queldo/dialogs/settings/record_pages.h"
#include "queldo/dialogs/settings/tr_checks.h"
#include "queldo_control/config/accepted_limits.h"
#include "support/multiplex.h"
#include "support/software_boards.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class SettingsTest : public testing::Test, public DialogDriver {
protected:
    // Opens the dialog only when none is up, so a test can move between pages and keep what it has
    // typed.
    void Open(const RowPath& page) {
        if (!HasDialog()) Press("Settings");
        ClickRow(Control<TreeView>("pages"), page);
    }

    void OpenUserChecks(const QString& tab) {
        Open({"TR101290"});
        // Profiles other than the user's own cannot be edited, so the profile is selected before a
        // test touches the checks.
        Select("profile", " User Defined Profile");
        ClickTab(Dialog(), tab);
    }
};

TEST_F(SettingsTest, OneBoxListsEveryBadValueInOrder) {
    OpenUserChecks("Etc");
    // Several values here would pass if cut to the width of their field: 266 is 256 + 10, 300
    // minutes is 256 + 44, 65736 MB is 65536 + 200 and 4294967297 is 2^32 + 1. They must be judged
    // as typed.
    Type("RF Power upper limit", "266");
    Type("MER limit", "60");
    Type("MER upper limit", "55");
    Type("PTS - PCR / DTS - PCR limit", "4294967297");
    ClickTab(Dialog(), "TR101290 Pr3");
    // The limits of a check are validated only while it runs, so its box is clicked before they
    // are filled in.
    ClickInDialog("3.1 NIT Error");
    Type("3.1.1 Actual Repetition limit", "60");
    Type("3.1.1 Actual Repetition upper limit", "50");
    Open({"Record", "Event"});
    ClickInDialog("Record Enable");
    Type("eventFiles", "0");
    Open({"Record"});
    ClickInDialog("Max. Record Time");
    Type("minutes", "300");
    ClickInDialog("Max. File Size");
    Type("megabytes", "65736");

    // Taken with the bad values already typed: neither the refused OK nor Load Default followed by
    // Cancel may change a byte of it.
    const _QUELDO_CONFIG_t before = Config();
    ClickInDialog("OK");
    // The order is that of the pages and their checks, not that of the typing: the record limits
    // come first though they were entered last.
    EXPECT_THAT(Messages(), ElementsAre("TS Record Time Range : 1~120 min\n"
                                        "TS Record Size Range : 100~10,240 MB\n"
                                        "Event Record File Count : 1~1,000\n"
                                        "NIT Actual Repetition Min Value Range : 0~50 ms\n"
                                        "NIT Actual Repetition Max Value Range : 100~100,000 ms\n"
                                        "NIT Actual Repetition Value : Must be 'Min < Max'.\n"
                                        "MER Value Range : 0~50 dB\n"
                                        "MER Value : Must be 'Min < Max'.\n"
                                        "RF Power Value Range : -90~10 dBm\n"
                                        "PTS-PCR/ DTS-PCR Value Range : 0~10,000 ms\n"));
    // A refused value stays in its field, to be corrected there.
    EXPECT_EQ(Text("minutes"), "300");
    ClickInDialog("Load Default");
    ClickInDialog("Cancel");
    EXPECT_EQ(std::memcmp(&before, &Config(), sizeof before), 0);
}

TEST(TrChecks, OnlyTheLimitsOfRunningChecksAreValidated) {
    TrConfig config;
    CQueldoAPI::Get_Default_Load_TR_Config_Profile(TrProfile::Dvb, &config);
    EXPECT_EQ(ValidateTrLimits(config), "");
    config.s4_Ms_1_3_1 = 50;
    // Turning off the whole priority does not silence the limit; only the check's own switch,
    // cleared below, does that.
    config.s4_Chk_P1 = 0;
    EXPECT_EQ(ValidateTrLimits(config), "PAT Repetition Value Range : 100~5,000 ms\n");
    config.s4_Chk_1_3 = 0;
    EXPECT_EQ(ValidateTrLimits(config), "");

    config.s4_MinMs_3_1_1 = -1;
    EXPECT_EQ(ValidateTrLimits(config),
              "NIT Actual Repetition Min Value Range : 0~50 ms\n"
              "NIT Actual Repetition Value : Must be 'Min < Max'.\n");
    config.s4_MinMs_3_1_1 = 0;
    // One below the lowest level of -90. The minimum of the check before was put back first, so
    // this is the only message.
    config.s1_RfMinDbm = -91;
    EXPECT_EQ(ValidateTrLimits(config), "RF Power Value Range : -90~10 dBm\n");
}

// Marks each cell that the table reaches and then counts the marked bytes. A cell listed twice is
// found by its mark, and one left out by the bytes that are still zero.
TEST(TrChecks, TheTableHoldsEveryCellOnce) {
    TrConfig config{};
    for (const TrCheckPage& page : TrCheckPages()) {
        for (const TrCheck& check : page.checks) {
            // The exchange reads and marks in one step: a second entry for the same field would
            // find -1 here.
            EXPECT_EQ(std::exchange(config.*check.field, -1), 0) << check.label;
            for (const TrLimit& limit : check.limits) {
                EXPECT_EQ(limit.Read(config), 0) << check.label;
                // Both values set each byte of the cell to 0xFF: -1 does so in a signed field of
                // any width, 0xFF in a single unsigned byte.
                limit.Write(config, std::holds_alternative<uint8_t TrConfig::*>(limit.field) ? 0xFF : -1);
            }
        }
    }
    const auto bytes = std::bit_cast<std::array<uint8_t, sizeof config>>(config);
    // Only the profile number has no entry in the table. A new field in TrConfig without an entry
    // breaks this sum, and so would padding.
    EXPECT_EQ(std::ranges::count(bytes, 0xFF), sizeof config - sizeof config.s4_Profile);
}

TEST_F(SettingsTest, TheUserProfileComesBackAsItWasLeft) {
    Open({"TR101290"});
    EXPECT_FALSE(IsEnabled("1.3.1 Repetition limit"));
    Select("profile", " DVB Profile");
    OpenUserChecks("TR101290 Pr1");
    EXPECT_EQ(Text("1.3.1 Repetition limit"), "500");
    // The field takes neither the minus nor a fifth digit, so 1234 is what comes back below.
    Type("1.3.1 Repetition limit", "-12345");
    ClickInDialog("1.5 PMT Error");
    // This field is on another tab and shows that the whole profile is kept, not just the tab in
    // view.
    Type("MER limit", "7");

    // A fixed profile shows its own limits and locks its boxes, but must not overwrite what the
    // user entered.
    Select("profile", " ATSC Profile");
    EXPECT_EQ(Text("1.3.1 Repetition limit"), "200");
    EXPECT_FALSE(IsEnabled("TR 101290 Priority 1"));
    Select("profile", " User Defined Profile");
    EXPECT_EQ(Text("1.3.1 Repetition limit"), "1234");
    EXPECT_FALSE(IsChecked("1.5.2 Table ID Mismatching"));
    EXPECT_EQ(Text("MER limit"), "7");
}

TEST_F(SettingsTest, ABoxGovernsThoseUnderIt) {
    OpenUserChecks("TR101290 Pr3");
    ClickInDialog("TR 101290 Priority 3");
    EXPECT_FALSE(IsChecked("3.4 Unreferenced PID Error"));
    EXPECT_FALSE(IsEnabled("3.4 Unreferenced PID Error"));
    // Switching the group on again does not check everything under it: 3.6.4 stays clear and 3.3
    // stays disabled.
    ClickInDialog("TR 101290 Priority 3");
    EXPECT_TRUE(IsChecked("First full day"));
    EXPECT_FALSE(IsChecked("3.6.4 Present/Following Exist Error"));
    EXPECT_FALSE(IsEnabled("3.3 Buffer Error"));

    // A limit can be edited only while its own box and the boxes above it are checked; clearing
    // 3.2 therefore locks the limits of the boxes below it.
    ClickInDialog("3.2.1 BAT Repetition");
    EXPECT_TRUE(IsEnabled("3.2.1 BAT Repetition limit"));
    ClickInDialog("3.2 SI Repetition Error");
    EXPECT_FALSE(IsEnabled("3.2.1 BAT Repetition limit"));
    EXPECT_FALSE(IsEnabled("First full day limit"));

    Open({"Record"});
    EXPECT_FALSE(IsEnabled("logPath choose"));
    ClickInDialog("Record Enable");
    EXPECT_TRUE(IsEnabled("Include Minor Table Update"));
    // Clearing the system messages disables the minor updates, which are a part of them, and
    // leaves the TR 101 290 messages alone.
    ClickInDialog("Include System Message");
    EXPECT_FALSE(IsEnabled("Include Minor Table Update"));
    EXPECT_TRUE(IsEnabled("Include TR 101 290 Message"));
}

TEST_F(SettingsTest, AcceptedValuesSurviveARestartAndChangeTheVerdict) {
    Multiplex mux{.standard = Standard::Atsc};
    // A PAT every 300 ms breaks the limit in force at first and keeps the 400 ms entered below, so
    // the same stream gives both verdicts.
    mux.periods[TableId::Pat] = 300ms;
    PlayToEnd(mux.Build());
    EXPECT_EQ(Api().Get_TR_data()->patRepetition.state, TrState::Error);

    // Written past the dialog. After the restart it reads as 10, without a message and without the
    // other settings being lost.
    Configure([](_QUELDO_CONFIG_t& config) { config.display.s4_RefreshSec = 25; });
    OpenUserChecks("TR101290 Pr1");
    Type("1.3.1 Repetition limit", "400");
    Open({"General"});
    Select("numbers", " Dec.");
    Open({"Record"});
    Prompts().WillChoose(Folder().Path() / "mine.ts");
    // The name alone has 260 characters, one more than a path may have, so the second choice is
    // refused and mine.ts remains.
    Prompts().WillChoose(Folder().Path() / std::string(260, 'x'));
    ClickInDialog("recordPath choose");
    ClickInDialog("recordPath choose");
    EXPECT_THAT(Messages(), ElementsAre("The path is longer than 259 characters."));
    ClickInDialog("OK");

    Restart();
    EXPECT_THAT(Messages(), IsEmpty());
    EXPECT_EQ(Config().display.s4_RefreshSec, 10);
    EXPECT_EQ(Config().display.s4_DecimalNumbers, 1);
    EXPECT_EQ(FieldText(Config().record.sz_TsRecordPath), Folder().Path() / "mine.ts");
    PlayToEnd(mux.Build());
    EXPECT_EQ(Api().Get_TR_data()->patRepetition.state, TrState::Ok);
}

TEST(SettingsInfo, NamesTheBoard) {
    // Must exist before the window, which reads the board's data.
    const SoftwareBoards boards("board type=8 revision=3");
    DialogDriver window;
    window.Press("Settings");
    ClickRow(window.Control<TreeView>("pages"), {"Info"});
    EXPECT_EQ(window.Text("H/W Type"), "KORVAT-A Plus(EU)");
    EXPECT_EQ(window.Text("H/W ID"), "SOFTWARE1");
    EXPECT_EQ(window.Text("H/W Version"), "3.00");
}

TEST_F(SettingsTest, UserPidsAreCheckedListedAndStored) {
    Open({"PID - User Define"});
    // Each number style has its own pair of fields, named after it, and the button decides which
    // pair ADD reads.
    const auto add = [this](const QString& style, const QString& program, const QString& pid) {
        ClickInDialog(style);
        Type(style + " program", program);
        Type(style + " pid", pid);
        ClickInDialog("ADD");
    };
    add("Hex.", "G1", "100");
    add("Hex.", "1", "1fff");
    add("Hex.", "", "100");
    add("Dec.", "65537", "5");
    // Four attempts give three messages: the empty program number is passed over in silence. The
    // last entry fails twice, and its 65537 would be 1 if cut to 16 bits.
    EXPECT_THAT(Messages(), ElementsAre("Must be Hex. (0~9, A~F)", "PID Range : 0x0010 ~ 0x1FFE\n",
                                        "Program Number Range : 1 ~ 65535\nPID Range : 16 ~ 8190\n"));

    add("Dec.", "1", "16");
    add("Dec.", "2", "17");
    add("Hex.", "a", "100");
    auto& list = Control<TreeView>("userPids");
    ClickRow(list, {"2"});
    // The rows are numbered by position, so the third entry becomes number 2 once the second has
    // gone.
    ClickInDialog("DEL");
    EXPECT_EQ(DumpRows(list), "1 | 0x0001 | 0x0010\n2 | 0x000A | 0x0100\n");
    // Two entries are left, so the first eight clicks fill the list to 10 and the ninth is
    // refused. The fields still hold the same pair, so equal entries are allowed.
    for (int count = 3; count <= 11; ++count) {
        ClickInDialog("ADD");
    }
    EXPECT_THAT(Messages(), ElementsAre("PID - User Define Max. Count : 10"));

    ClickInDialog("DEL");
    // The defaults do not clear this list: the nine entries left by DEL are stored.
    ClickInDialog("Load Default");
    ClickInDialog("OK");
    EXPECT_EQ(Config().pids.u1_UserPidCount, 9);
    EXPECT_EQ(Config().pids.u2_UserProgram[1], 10);
    EXPECT_EQ(Config().pids.u2_UserPid[1], 0x100);
}

// A settings file that holds what these pages would refuse is not loaded, so the two must agree.
TEST(SettingsFile, IsAcceptedWithTheLimitsThatThePagesAccept) {
    _QUELDO_CONFIG_t all{};
    CQueldoAPI::Default_Load_Config(&all);
    for (const TrCheckPage& page : TrCheckPages()) {
        for (const TrCheck& check : page.checks) {
            // With a check off its limits would not be judged, so every check is switched on
            // first.
            all.tr.*check.field = 1;
        }
    }
    const auto agree = [](const _QUELDO_CONFIG_t& config) {
        // Not whether a value is valid but whether both sides say the same of it.
        return HasAcceptedLimits(config) ==
               (ValidateTrLimits(config.tr).empty() && ValidateRecordLimits(config.record).empty());
    };
    ASSERT_TRUE(HasAcceptedLimits(all));
    for (const TrCheckPage& page : TrCheckPages()) {
        for (const TrCheck& check : page.checks) {
            for (const TrLimit& limit : check.limits) {
                // A limit without a message is not range-checked by the pages, so there is nothing
                // to compare.
                if (limit.message == nullptr) continue;
                // Both sides of each bound, and -1, which as an unsigned value would be very
                // large.
                for (const int64_t value : {limit.least - 1, limit.least, limit.most, limit.most + 1, -1}) {
                    // A fresh copy for each value, so that one limit at a time is wrong.
                    _QUELDO_CONFIG_t config = all;
                    limit.Write(config.tr, value);
                    EXPECT_TRUE(agree(config)) << check.label << " " << value;
                    config.tr.*check.field = 0;
                    EXPECT_TRUE(HasAcceptedLimits(config)) << check.label << " off";
                }
            }
        }
    }
    for (const int on : {0, 1}) {
        for (const int value : {0, 1, 99, 100, 120, 121, 255, 1000, 1001, 10240, 10241}) {
            _QUELDO_CONFIG_t config = all;
            _QUELDO_RECORD_Config_t& record = config.record;
            record.s4_TsRecordTimeLimitOn = record.s4_TsRecordSizeLimitOn = record.s4_EventRecordEnable = on;
            // The field has eight bits: 1000 would wrap to 232, so larger values are held at 255,
            // which is also out of range.
            record.u1_TsRecordMaxMinutes = static_cast<uint8_t>(std::min(value, 255));
            // One value serves both fields: 1001 is a valid size and too high a file count. With
            // everything on, only 100 and 120 satisfy all three limits.
            record.u2_TsRecordMaxMiB = record.u2_EventRecordMaxFiles = static_cast<uint16_t>(value);
            EXPECT_TRUE(agree(config)) << value;
        }
    }
}

}  // namespace
}  // namespace strevan::test
