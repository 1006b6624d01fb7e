/*
 * Runs the RF input dialog against software boards whose carriers are described in text, so that
 * locking, scanning and failures can be staged. Open() sets up the clock, the boards and the
 * window in that order, then brings up the dialog; the tests tune by list or by typed value and
 * wait for the lock text to change. Results are read from the dialog, and in part from the status
 * bar and the configuration, which the dialog updates while it tunes. Because tuning runs on its
 * own time, a test has to wait for a state before it checks what depends on it.
 */
#include <gmock/gmock.h>

#include "dialog_driver.h"
#include "support/software_boards.h"
#include "support/test_clocks.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;

// Holds the three parts as optionals, because each test chooses its own board before anything is
// built.
class RfDialogTest : public testing::Test {
protected:
    // The boards must be there before the window, which looks for them as it starts. A carrier is
    // given in kHz and the lines after it in the description add to the board, as with the PLPs of
    // DVB-T2.
    DialogDriver& Open(const std::string& description, int clockFactor = 200) {
        clock_.emplace(clockFactor);
        boards_.emplace(description);
        window_.emplace().Press("RF-In");
        return *window_;
    }

    // Compares the start of the text only, so "Locked" accepts any MER and level but not
    // "Unlocked", while a longer text also waits for the exact reading.
    bool WaitForLock(const std::string& text = "Locked") {
        return WaitUntil([&] { return window_->Text("lock").starts_with(text); });
    }

    // Typing alone does not tune; the key commits the value, or with Esc puts the old one back.
    void Enter(const QString& edit, const QString& text, Qt::Key key = Qt::Key_Return) {
        window_->Type(edit, text);
        PressKey(window_->Control<QLineEdit>(edit), key);
    }

    // OK is disabled for as long as a scan runs, so its return marks the end, whether the scan was
    // completed or stopped.
    bool WaitForEndOfScan() {
        return WaitUntil([&] { return window_->IsEnabled("OK"); });
    }

    // A scan marks a channel by adding to its list entry, so the mark is found at the end of the
    // text.
    std::vector<std::string> MarkedChannels() {
        std::vector<std::string> items = window_->Items("channel");
        std::erase_if(items, [](const std::string& item) { return !item.ends_with(" - Locked"); });
        return items;
    }

    // Destroyed from the last to the first: the window goes while its boards and clock still
    // exist.
    std::optional<FastClock> clock_;
    std::optional<SoftwareBoards> boards_;
    std::optional<DialogDriver> window_;
};

TEST_F(RfDialogTest, TheUsBoardLocksOnAKoreanChannelAndPlaysIt) {
    DialogDriver& window =
        Open("board type=7\ncarrier khz=473000 standard=8vsb snr=27.9 level=-61 stream=test-signal", 4);
    EXPECT_EQ(window.Text("lock"), "Unlocked");
    EXPECT_EQ(window.Label("count"), "(0/0)");
    EXPECT_FALSE(window.IsEnabled("Scan"));

    window.Select("source", "KOR-Terrestrial");
    // With a channel plan as the source this field no longer holds a frequency in kHz but a
    // channel.
    EXPECT_EQ(window.Text("frequency"), "69");
    window.Select("channel", " 14");
    ASSERT_TRUE(WaitForLock());
    // The 27.9 dB of the carrier shows as 27: the fraction is dropped, not rounded.
    EXPECT_EQ(window.Text("lock"), "Locked / MER 27dB / -61 dBm");
    window.ClickInDialog("OK");
    EXPECT_EQ(window.Status("Input Config"), "RF Input: 8VSB KOR-T 14 Ch (473 MHz)");

    window.Press("Play");
    EXPECT_TRUE(WaitUntil([&] { return window.Status("Input Status2") == "Locked / MER 27dB / -61 dBm"; }));
}

TEST_F(RfDialogTest, TheEuBoardShowsOneMerInTheDialogTheStatusBarAndTheRfStatus) {
    DialogDriver& window = Open(
        "board type=8\ncarrier khz=498000 standard=dvb-t bandwidth=6 snr=28 level=-50 stream=test-signal", 4);
    Enter("frequency", "498000");
    // The analysis takes the MER to lie 2 dB below the C/N that the demodulator reports.
    ASSERT_TRUE(WaitForLock("Locked / MER 26dB / -50 dBm"));
    window.ClickInDialog("OK");

    window.Press("Play");
    EXPECT_TRUE(WaitUntil([&] { return window.Status("Input Status2") == "Locked / MER 26dB / -50 dBm"; }));
    const _TR_101290_ETC_HISTORY_t& history = *window.Api().Get_RF_History();
    // The history fills only once the analysis runs, and Newest() needs an entry to return.
    EXPECT_TRUE(WaitUntil([&] { return history.merDb.count > 0; }));
    EXPECT_EQ(history.merDb.Newest(), 26);
}

// While the dialog tunes, and after OK until Play, the status bar says what the dialog says.
TEST_F(RfDialogTest, TheStatusBarFollowsTheTuning) {
    DialogDriver& window =
        Open("board type=8\ncarrier khz=498000 standard=dvb-t snr=28 level=-50 stream=test-signal", 4);
    const auto statusShows = [&](const std::string& input, const std::string& signal) {
        // Both texts must match in the same poll, or the new input beside the signal of the old
        // one would pass.
        return WaitUntil([&] {
            return window.Status("Input Config") == input && window.Status("Input Status2") == signal;
        });
    };
    // Nothing has been entered yet: this is the default frequency, where the board has no carrier.
    EXPECT_TRUE(statusShows("RF Input: DVB-T (BW:6MHz) (High Priority) 521,000 KHz", "Unlocked"));
    window.Select("bandwidth", "8 MHz");
    Enter("frequency", "498000");
    ASSERT_TRUE(WaitForLock("Locked / MER 26dB / -50 dBm"));
    EXPECT_TRUE(
        statusShows("RF Input: DVB-T (BW:8MHz) (High Priority) 498,000 KHz", "Locked / MER 26dB / -50 dBm"));
    // No carrier lies at 506000, so the lock has to go and the status bar must not keep the old
    // MER.
    Enter("frequency", "506000");
    ASSERT_TRUE(WaitForLock("Unlocked"));
    EXPECT_TRUE(statusShows("RF Input: DVB-T (BW:8MHz) (High Priority) 506,000 KHz", "Unlocked"));
    Enter("frequency", "498000");
    ASSERT_TRUE(WaitForLock("Locked"));
    window.ClickInDialog("OK");
    EXPECT_TRUE(
        statusShows("RF Input: DVB-T (BW:8MHz) (High Priority) 498,000 KHz", "Locked / MER 26dB / -50 dBm"));
}

TEST_F(RfDialogTest, EntriesOutOfRangeAreRefusedAndPutBack) {
    DialogDriver& window = Open("board type=8");
    const _QUELDO_STATUS_t& status = *window.Api().Get_Status();
    // The status gives Hz and the field takes kHz.
    const uint32_t highest = status.s4_TunerFreqMax / 1000;
    Enter("frequency", QString::number(highest));
    Enter("frequency", QString::number(highest + 1));
    // Would be a valid entry, but Esc discards it, so the highest frequency stays and no second
    // message comes.
    Enter("frequency", "474000", Qt::Key_Escape);
    EXPECT_THAT(
        window.Messages(),
        ElementsAre(fmt::sprintf("Frequency %d~%d MHz", status.s4_TunerFreqMin / 1'000'000, highest / 1000)));
    EXPECT_EQ(window.Text("frequency"), std::to_string(highest));
    EXPECT_EQ(window.Config().u4_RF_FreqOrChannel, highest);

    window.Select("demodulator", "DVB-C");
    // 2000 is the lowest rate accepted and 1999 the first one refused. The field counts in
    // thousands, so the configuration holds 2,000,000.
    Enter("symbolRate", "2000");
    Enter("symbolRate", "1999");
    EXPECT_THAT(window.Messages(), ElementsAre("Symbol Rate : 2,000 ~ 7,200 Ksps"));
    EXPECT_EQ(window.Text("symbolRate"), "2000");
    EXPECT_EQ(window.Config().dvbC.u4_SymbolRate, 2'000'000);
}

TEST_F(RfDialogTest, AScanMarksTheCarriersAndRetunesTheSelection) {
    // The carriers sit on the first, the third and the last of the 41 channels, so a scan that
    // misses either end is noticed.
    DialogDriver& window = Open(
        "board type=8\n"
        "carrier khz=107500 standard=dvb-t bandwidth=6 stream=test-signal\n"
        "carrier khz=121500 standard=dvb-t bandwidth=6 snr=30.5 level=-50 stream=test-signal\n"
        "carrier khz=466000 standard=dvb-t bandwidth=6 stream=test-signal\n");
    window.Select("source", "EU-Special");
    window.ClickInDialog("Scan");
    // The channel list must not change under a running scan.
    EXPECT_FALSE(window.IsEnabled("source"));
    ASSERT_TRUE(WaitForEndOfScan());
    EXPECT_EQ(window.Label("count"), "(41/41)  3 Found");
    EXPECT_THAT(MarkedChannels(), ElementsAre("S01 - Locked", "S03 - Locked", "S41 - Locked"));
    // Counted from zero, 2 is S03. The scan has tuned through to S41, so this shows that it went
    // back to the selection.
    EXPECT_EQ(window.Config().u4_RF_FreqOrChannel, 2);
    // S03 has a C/N of 30.5 dB; 2 dB less is 28.5, shown as 28.
    EXPECT_TRUE(WaitForLock("Locked / MER 28dB / -50 dBm"));
    EXPECT_THAT(ChildTexts(window.Control<TreeView>("signal"), {"DVB-T"}),
                IsSupersetOf({"FFT Mode : 8K", "Constellation : 64 QAM", "Code Rate (High Priority) : 2/3"}));

    window.ClickInDialog("OK");
    window.Press("RF-In");
    // The result outlives the dialog's closing, as long as the tuning parameters stay the same.
    EXPECT_EQ(window.Label("count"), "(41/41)  3 Found");
    // The channels were scanned with another bandwidth, so their marks no longer hold and the
    // count starts over.
    window.Select("bandwidth", "8 MHz");
    EXPECT_EQ(window.Label("count"), "(0/41)");
    EXPECT_THAT(MarkedChannels(), ElementsAre());

    window.ClickInDialog("Scan");
    // The second click stops the scan, which is why the count must fall short of 41.
    window.ClickInDialog("Scan");
    ASSERT_TRUE(WaitForEndOfScan());
    EXPECT_THAT(window.Label("count"), Not(HasSubstr("41/41")));
}

TEST_F(RfDialogTest, ChannelsBeyondTheTunerAreNotMarked) {
    // This tuner ends at 866 MHz, between channels 135 and 136.
    DialogDriver& window = Open("board type=6\ncarrier khz=861000 standard=8vsb stream=test-signal");
    window.Select("source", "KOR-Cable");
    window.ClickInDialog("Scan");
    ASSERT_TRUE(WaitForEndOfScan());
    // The one carrier belongs to channel 135. A mark on a later channel would be a lock that no
    // carrier there gave.
    EXPECT_THAT(MarkedChannels(), ElementsAre(" 135 - Locked"));
}

TEST_F(RfDialogTest, DvbT2ShowsItsPlpsAndKeepsTheChosenOneWhileUnlocked) {
    DialogDriver& window = Open(
        "board type=8\ncarrier khz=521000 standard=dvb-t2 bandwidth=6 fft=32k\n"
        "plp id=3 stream=test-signal\nplp id=12 stream=test-signal\n");
    window.Select("demodulator", "DVB-T2");
    ASSERT_TRUE(WaitForLock());
    auto& signal = window.Control<TreeView>("signal");
    EXPECT_THAT(ChildTexts(signal, {"DVB-T2"}),
                IsSupersetOf({"FFT mode : 32K", "Num of PLP : 2", "PLP ID: 12"}));
    EXPECT_THAT(ChildTexts(signal, {"DVB-T2", "PLP ID: 3"}), Contains("PLP payload type: TS"));
    // The list shows ids with two digits, so 3 appears as "03", and puts AUTO before those that
    // the signal carries.
    EXPECT_THAT(window.Items("plp"), ElementsAre("AUTO", "03", "12"));
    window.Select("plp", "12");
    window.ClickInDialog("OK");
    EXPECT_THAT(window.Status("Input Config"), HasSubstr("(PlpID:12)"));

    // Opened again, it shows what the last refresh left.
    window.Press("RF-In");
    EXPECT_THAT(window.Text("lock"), testing::StartsWith("Locked"));
    EXPECT_THAT(window.Items("plp"), ElementsAre("AUTO", "03", "12"));
    // The reference was taken before OK, so this counts on the dialog being kept and shown again,
    // not built anew.
    EXPECT_THAT(ChildTexts(signal, {"DVB-T2"}), Contains("PLP ID: 12"));
    // Without a carrier the PLP list has nothing to offer and is disabled, yet OK must store the
    // 12 chosen before.
    Enter("frequency", "600000");
    EXPECT_EQ(DumpRows(signal), "DVB-T2\n  No Information\n");
    EXPECT_FALSE(window.IsEnabled("plp"));
    window.ClickInDialog("OK");
    EXPECT_EQ(window.Config().dvbT2.s4_PlpId, 12);
}

TEST_F(RfDialogTest, AFailedStatusReadIsNoLock) {
    Open("board type=7\ncarrier khz=521000 standard=8vsb stream=test-signal");
    ASSERT_TRUE(WaitForLock());
    // The carrier stays as it was, so only the failed read can turn the text to "Unlocked".
    boards_->Break(BoardRequest::FpgaBar0Read);
    EXPECT_TRUE(WaitForLock("Unlocked"));
}

TEST_F(RfDialogTest, UnpluggingDuringAScanEndsCleanly) {
    DialogDriver& window = Open("board type=8");
    window.Select("source", "KOR-Cable");
    window.ClickInDialog("Scan");
    // Past 3 the scan has certainly left the selected channel 2, so the last check shows that the
    // selection was restored despite the lost board.
    ASSERT_TRUE(WaitUntil([&] { return window.Config().u4_RF_FreqOrChannel > 3; }));
    boards_->Unplug();
    ASSERT_TRUE(WaitUntil([&] { return !window.Frame().isVisible(); }));
    // One message only, although the board vanished under both the scan and the main window.
    EXPECT_THAT(window.Messages(), ElementsAre("Device Disconnected!"));
    EXPECT_FALSE(window.HasDialog());
    EXPECT_EQ(window.Config().u4_RF_FreqOrChannel, 2);
}

}  // namespace
}  // namespace strevan::test
