/*
 * Plays transport streams, built in memory or captured, through the window and checks what the
 * table history panel then shows. Selection runs downwards: a row of the table list fills the
 * section history, and a row of the history fills the syntax tree and the two dumps, so the tests
 * click in that order. Tests that send their own PAT or PMT first set that table's period in the
 * multiplex to zero, so that the copies they inject are the only ones. Row paths give just a part
 * of each row's text.
 */
#include <gmock/gmock.h>

#include <QComboBox>

#include "queldo/views/history/dump_view.h"
#include "support/files.h"
#include "support/multiplex.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class HistoryPanelTest : public testing::Test, public WindowDriver {
protected:
    HistoryPanelTest() {
        SetMode(_QUELDO_ANALYZE_MODE_e::Dvb);
        Press("Table History");
    }

    // The order matters: the second click looks for its row in the tree that the first one fills.
    void ShowSection(const std::string& table, const RowPath& section) {
        ClickRow(Tree("tableList"), {table});
        ClickRow(Tree("sectionHistory"), section);
    }

    // What is highlighted on each line that has a highlight, after the line's address.
    std::vector<std::string> Highlights(const QString& name) {
        // The cast to a reference throws if the widget of that name is no DumpView, so a wrong
        // name fails the test at once.
        const auto& dump = dynamic_cast<DumpView&>(Child<QWidget>(Frame(), name));
        std::vector<std::string> highlights;
        for (int index = 0; index < dump.LineCount(); ++index) {
            const auto [text, from, to] = dump.LineAt(index);
            if (from == to) continue;
            // The range counts characters of the line and leaves out its end, and the address is
            // the line's first word: a highlight on the first byte gives "00000: E7".
            highlights.push_back(
                (text.trimmed().section(' ', 0, 0) + ": " + text.mid(from, to - from)).toStdString());
        }
        return highlights;
    }
};

TEST_F(HistoryPanelTest, ANewVersionGreysTheOldOneAndKeepsTheSelection) {
    // The engine waits for the window after each buffer, and the change comes in the last.
    Multiplex mux{.length = 5s, .bitRate = 80'000'000};
    mux.periods[TableId::Pmt] = 0s;
    // Works on a copy of the program, so the multiplex keeps its own version. Version 3 lasts
    // until 4.7 s of the 5 s, and version 4 fills the last 300 ms.
    const auto pmt = [&](Duration now) {
        Program program = mux.programs[0];
        program.version = now < 4700ms ? 3 : 4;
        return std::vector<Bytes>{program.PmtSection()};
    };
    // Opened and started by hand instead of with PlayToEnd, because the selection has to be made
    // while version 3 is still the latest.
    OpenFile(
        Folder().Write("change.ts", mux.Builder().ChangingSections(0x0100, pmt, {100ms}).Build(mux.length)));
    Press("Play");
    ASSERT_TRUE(WaitUntil([&] { return FindRow(Tree("tableList"), {"PMT"}).isValid(); }));
    const RowPath old = {"Program : 0x0001", "Version : 0x03", "Section"};
    ShowSection("PMT", old);
    TreeView& history = Tree("sectionHistory");
    // Proves that the new version has not come yet; otherwise the colour read below would not be
    // that of the latest one.
    ASSERT_THAT(ChildTexts(history, {"Program"}), ElementsAre("[Current] Version : 0x03"));
    EXPECT_TRUE(WaitUntil(
        [&] { return !IsCut(Tree("sectionSyntax"), FindRow(Tree("sectionSyntax"), {"PMT - Transport"})); }));
    // Kept as a value, since this same row turns grey later and the row of version 4 is then
    // compared with it.
    const uint32_t latestColor = history.SelectedRow()->label[0].style.color;

    WaitForStop();
    // Both versions carry "[Current]", so that mark does not tell which is the latest. Only the
    // colour does.
    EXPECT_THAT(ChildTexts(history, {"Program"}),
                ElementsAre("[Current] Version : 0x03", "[Current] Version : 0x04"));
    EXPECT_EQ(history.currentIndex(), FindRow(history, old));
    EXPECT_EQ(history.SelectedRow()->label[0].style.color, 0x7F7F7F);
    EXPECT_EQ(TreeModel::RowAt(FindRow(history, {"Program", "0x04", "Section"}))->label[0].style.color,
              latestColor);
    // The syntax tree stays with the selected section and does not jump to version 4.
    EXPECT_THAT(DumpRows(Tree("sectionSyntax")), HasSubstr("Version Number | 0x03"));
}

TEST_F(HistoryPanelTest, AFieldIsHighlightedInBothDumps) {
    Multiplex mux;
    mux.periods[TableId::Pat] = 0s;
    PlayToEnd(mux.Builder().Section(kPatPid, Pat({{1, 0x0100}}, 0b10011), {100ms}).Build(mux.length));
    ShowSection("PAT", {"TS ID : 0x0401", "Version", "Section : 000 (1/1)"});
    // The two dumps share their row half and half.
    EXPECT_NEAR(Child<QWidget>(Frame(), "hexDump").width(), Child<QWidget>(Frame(), "binaryDump").width(), 8);
    TreeView& syntax = Tree("sectionSyntax");
    EXPECT_THAT(RowText(syntax, {"", "CRC 32"}), HasSubstr("CRC OK"));

    // Byte 5 of a section holds two reserved bits, five of version and one current/next bit: 11,
    // 10011 and 1 make 1110 0111, or E7. The hex dump marks the whole byte, the binary dump only
    // the five bits, with the space between its two halves inside the range.
    ClickRow(syntax, {"", "Section Header", "Version Number"});
    EXPECT_THAT(Highlights("hexDump"), ElementsAre("00000: E7"));
    EXPECT_THAT(Highlights("binaryDump"), ElementsAre("00005: 10 011"));

    // One program makes a PAT of 16 bytes, 8 of header, 4 of program and 4 of CRC, so the CRC is
    // at 12 to 15. With ten bytes to a line these all fall on the line that starts at 0x0A, and
    // the highlight has to survive the new layout.
    ClickRow(syntax, {"", "CRC 32"});
    Choose(Child<QComboBox>(Frame(), "bytesPerLine"), "10");
    EXPECT_THAT(Highlights("hexDump"), ElementsAre(testing::MatchesRegex("0000A: (.. ){3}..")));

    // A new run must empty the syntax tree and the dumps, though a row was selected in the run
    // before.
    PlayToEnd(mux.Build());
    EXPECT_EQ(DumpRows(syntax), "");
    EXPECT_THAT(Highlights("binaryDump"), ElementsAre());
}

TEST_F(HistoryPanelTest, ADamagedSectionShowsItsCrcError) {
    Multiplex mux;
    mux.periods[TableId::Pat] = 0s;
    PlayToEnd(mux.Builder().Section(kPatPid, WithBadCrc(Pat({{1, 0x0100}})), {100ms}).Build(mux.length));
    ShowSection("PAT", {"TS ID", "Version", "Section"});
    EXPECT_THAT(RowText(Tree("sectionSyntax"), {"", "CRC 32"}), HasSubstr("CRC Error"));
}

TEST_F(HistoryPanelTest, ADamagedCopyIsMarkedAndTheGoodVersionStaysTheLatest) {
    Multiplex mux;
    mux.periods[TableId::Pat] = 0s;
    const Bytes good = Pat({{1, 0x0100}});
    // A narrow window around 1.1 s, with good copies before and after it, so the damaged one is
    // neither the first nor the last to arrive.
    const auto pat = [&](Duration now) {
        return std::vector<Bytes>{now > 1s && now < 1150ms ? WithBadCrc(good) : good};
    };
    PlayToEnd(mux.Builder().ChangingSections(kPatPid, pat, {100ms}).Build(mux.length));
    ClickRow(Tree("tableList"), {"PAT"});
    TreeView& history = Tree("sectionHistory");
    // The damaged copy has the same version number but gets a row of its own, without "[Current]".
    EXPECT_THAT(ChildTexts(history, {"TS ID"}),
                ElementsAre("[Current] Version : 0x00", "Version : 0x00 (CRC Error)"));
    // "Version" fits both rows and finds the good one, which comes first; "(CRC Error)" fits only
    // the damaged one.
    const auto colorOf = [&](const RowPath& path) {
        return TreeModel::RowAt(FindRow(history, path))->label[0].style.color;
    };
    EXPECT_EQ(colorOf({"TS ID", "Version", "Section"}), 0xE94F20U);
    EXPECT_EQ(colorOf({"TS ID", "(CRC Error)"}), 0x0000C0U);
    EXPECT_EQ(colorOf({"TS ID", "(CRC Error)", "Section"}), 0x0000C0U);
}

TEST_F(HistoryPanelTest, TheGoodPatOfABadReceptionIsTheLatest) {
    SKIP_WITHOUT_CAPTURES();
    // Of its nine PATs, one has 0x733C where the others have 0xE03C, and fails its CRC.
    // The window finds no rate in it, so it is given by hand.
    OpenFile(CapturePath("dvb-real-errors.ts"), _QUELDO_INPUT_FILE_SPEED_e::Max, 2'864'761);
    Press("Play");
    WaitForStop();
    ClickRow(Tree("tableList"), {"PAT"});
    TreeView& history = Tree("sectionHistory");
    EXPECT_THAT(ChildTexts(history, {"TS ID"}),
                ElementsAre("[Current] Version : 0x01", "Version : 0x01 (CRC Error)"));
    EXPECT_EQ(TreeModel::RowAt(FindRow(history, {"TS ID", "Version", "Section"}))->label[0].style.color,
              0xE94F20U);
    EXPECT_EQ(TreeModel::RowAt(FindRow(history, {"TS ID", "(CRC Error)", "Section"}))->label[0].style.color,
              0x0000C0U);
}

TEST_F(HistoryPanelTest, HoldsMoreThanTwoThousandSubTables) {
    constexpr int kServices = 2100;
    std::vector<Bytes> sections;
    // The service number sets the sections apart, so each makes a sub-table and a top row of its
    // own. It starts at 1, and 2100 fits in 16 bits.
    for (int service = 1; service <= kServices; ++service) {
        sections.push_back(DvbEit({TableId::EitOther, uint16_t(service)}, "Title"));
    }
    const Multiplex mux;
    PlayToEnd(mux.Builder().Sections(kEitPid, sections, {0s, 500ms}).Build(mux.length));
    ClickRow(Tree("tableList"), {Frame().Context().names.GetTableShortName(TableId::EitOther)});
    EXPECT_EQ(Tree("sectionHistory").model()->rowCount(), kServices);
}

TEST_F(HistoryPanelTest, TheNamesOfTheTablesAreNotCut) {
    const Multiplex mux;
    PlayToEnd(mux.Builder()
                  .Section(kEitPid, DvbEit({TableId::EitScheduleOtherFirst, 1}, "Title"), {100ms})
                  .Build(mux.length));
    TreeView& list = Tree("tableList");
    const QModelIndex schedule =
        FindRow(list, {Frame().Context().names.GetTableShortName(TableId::EitScheduleOtherFirst)});
    ASSERT_TRUE(schedule.isValid());
    EXPECT_TRUE(WaitUntil([&] { return !IsCut(list, schedule); }));
}

TEST_F(HistoryPanelTest, ATableThatIsOnlyAnnouncedHasNothingToOpen) {
    SetMode(_QUELDO_ANALYZE_MODE_e::Atsc);
    constexpr uint16_t kSentPid = 0x1E00;
    constexpr uint16_t kMissingPid = 0x1E01;
    // The MGT announces two ETT PIDs, but only 0x1E00 is sent below.
    const Bytes mgt = Mgt({{0x0200, kSentPid}, {0x0201, kMissingPid}});
    Multiplex mux;
    PlayToEnd(mux.Builder()
                  .Section(kPsipBasePid, mgt, {100ms})
                  .Section(kSentPid, Ett(1, 1, "Text"), {100ms})
                  .Build(mux.length));
    ClickRow(Tree("tableList"), {"ETT"});
    TreeView& history = Tree("sectionHistory");
    EXPECT_TRUE(history.model()->hasChildren(FindRow(history, {"[PID:0x1E00]"})));
    const QModelIndex announced = FindRow(history, {"[PID:0x1E01]"});
    // An invalid index stands for the root of a Qt model, so without this check the next line
    // would ask about the whole tree.
    ASSERT_TRUE(announced.isValid());
    EXPECT_FALSE(history.model()->hasChildren(announced));
}

}  // namespace
}  // namespace strevan::test
