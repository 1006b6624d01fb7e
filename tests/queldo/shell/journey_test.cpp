// What a new user does first, end to end through the window: a live input, its panels, a recording,
// a setting, and a restart that keeps it.
#include <gmock/gmock.h>

#include <QComboBox>

#include "support/test_clocks.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testing::StartsWith;

// A part of the path may be just the start of a row's text: "TS ID" finds "TS ID: 0x0401" as well
// as "TS ID: 1025".
bool HasRow(TreeView& tree, const RowPath& path) {
    return FindRow(tree, path).isValid();
}

// The recording, played back as a file, shows the two programs of the test signal.
void ExpectTheTestSignal(const WindowDriver& window, const std::string& tsId, const std::string& hdProgram) {
    window.Press("Left Services");
    TreeView& services = window.LeftTree("serviceTree");
    EXPECT_THAT(ChildTexts(services), ElementsAre("TS ID: " + tsId + " (2 Services)"));
    EXPECT_THAT(
        ChildTexts(services, {"TS ID"}),
        ElementsAre(StartsWith("7-1 TEST-HD Program : " + hdProgram + " ("), StartsWith("7-2 TEST-SD ")));
}

TEST(Journey, LiveInputPanelsRecordingAndASettingThatOutlivesARestart) {
    // Made before the window, so it is still in force when the window is destroyed.
    const FastClock clock(4);
    WindowDriver window;

    window.Press("TS-In");
    Choose(Child<QComboBox>(window.Dialog(), "port"), "ASI");
    window.ClickInDialog("OK");
    EXPECT_EQ(window.Status("Input Config"), "TS Input: ASI");

    window.Press("Play");
    EXPECT_EQ(window.Status("Active Status"), "Play");
    TreeView& services = window.LeftTree("serviceTree");
    // The second program is waited for, and the test ends here without it. The check of the first
    // program's video row below then needs no wait of its own.
    ASSERT_TRUE(WaitUntil([&] { return HasRow(services, {"TS ID: 0x0401", "7-2 TEST-SD"}); }));
    EXPECT_TRUE(HasRow(services, {"TS ID", "7-1 TEST-HD", "PID:0x0031 MPEG-2 Video"}));
    EXPECT_TRUE(WaitUntil([&] {
        return HasRow(window.RightTree("pidTree"), {"PID Information", "PID:0x1FFB"});
    }));
    // The rate is measured, so anything from 19,300 to 19,399 Kbps will do.
    EXPECT_THAT(window.Status("Input Status2"), MatchesRegex("19,3[0-9][0-9] Kbps"));

    window.Press("Bitrate");
    EXPECT_TRUE(WaitUntil([&] {
        const std::vector<std::string> rows = ChildTexts(window.Tree("serviceBitrates"));
        // The list may still be empty on early tries, and front() must not be called on it then.
        return !rows.empty() && rows.front().starts_with("Program | 7-1 TEST-HD (Program : 0x0001) | ");
    }));
    ClickTab(window.Frame(), "TR101290 Summary");
    EXPECT_TRUE(WaitUntil([&] {
        return RowText(window.Tree("checkSummary"), {"TR101290 Priority 1", "1.1 TS Sync Loss"}) ==
               "1.1 TS Sync Loss | 0";
    }));

    window.Press("Record");
    EXPECT_EQ(window.Lamp("Rec"), "on");
    // The size starts at 0 MBytes. Stopping only after it has left 0 ensures that there is
    // something in the recording to play back.
    ASSERT_TRUE(WaitUntil([&] {
        const std::string recorded = window.Status("Rec Status");
        return recorded.ends_with(" MBytes)") && !recorded.ends_with(" (0 MBytes)");
    }));
    window.Press("Stop");
    EXPECT_EQ(window.Status("Active Status"), "Stop");
    EXPECT_EQ(window.Lamp("Rec"), "off");
    const std::vector<std::filesystem::path> recordings = window.Folder().Find("Record_");
    // Exactly one file must exist, and the test cannot go on without it because front() is used
    // below.
    ASSERT_EQ(recordings.size(), 1u);

    window.Press("Settings");
    ClickRow(Child<TreeView>(window.Dialog(), "pages"), {"General"});
    // The leading space belongs to the text of the item.
    Choose(Child<QComboBox>(window.Dialog(), "numbers"), " Dec.");
    window.ClickInDialog("OK");
    EXPECT_FALSE(window.HasDialog());

    window.PlayToEnd(recordings.front());
    EXPECT_THAT(window.Status("Input Config"),
                HasSubstr("FILE Input(Max): /" + recordings.front().filename().string()));
    // The same stream now shows decimal numbers: 0x0401 is 4 * 256 + 1 = 1025, and program 0x0001
    // is 1.
    ExpectTheTestSignal(window, "1025", "1");
    EXPECT_FALSE(window.Prompts().HasMessages());

    window.Restart();
    // The restarted window has to get the setting from what was saved. The second playback then
    // shows that the tree obeys it too.
    EXPECT_EQ(window.Config().display.s4_DecimalNumbers, 1);
    window.PlayToEnd(recordings.front());
    ExpectTheTestSignal(window, "1025", "1");
}

}  // namespace
}  // namespace strevan::test
