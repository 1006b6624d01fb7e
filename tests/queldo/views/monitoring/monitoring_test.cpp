/*
 * Plays generated streams through the window and reads back what the monitoring views make of
 * them: the TR 101 290 trees, the system log, the bitrate lists and the graphs. Most checks on
 * graphs read the Graph that a widget is showing, and pixels are grabbed only where the painting
 * itself matters. That Graph is seen through a reference that follows the widget, so its values
 * have to be read before another row is selected. Log lines and column widths can lag behind the
 * run, which is why they are waited for. Tests near the end use the graph code without a window,
 * and the last one takes its input from simulated boards.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>

#include "queldo/views/monitoring/bitrate_graphs.h"
#include "queldo/views/monitoring/check_rows.h"
#include "queldo/views/monitoring/graph_widget.h"
#include "support/faults.h"
#include "support/multiplex.h"
#include "support/sections.h"
#include "support/software_boards.h"
#include "support/test_clocks.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;

// The row must exist, as its icon is read without a check.
std::string IconOf(TreeView& tree, const RowPath& path) {
    return TreeModel::RowAt(ExpandRow(tree, path))->icon;
}

GraphWidget& GraphOf(const WindowDriver& window, const QString& name) {
    return dynamic_cast<GraphWidget&>(Child<QWidget>(window.Frame(), name));
}

// Opens the page and selects the check before reading. A later call changes what an earlier result
// refers to, since both are the graph of the same widget.
const Graph& GraphOfCheck(const WindowDriver& window, const RowPath& check) {
    window.Press("TR101290");
    ClickRow(window.Tree("checkTree"), check);
    return GraphOf(window, "trGraph").Shown();
}

// Looks for an exact match, alpha included, so the colour must be given as opaque (0xFF......),
// and pixels blended at an edge do not count.
bool ShowsColor(QWidget& widget, QRgb color) {
    // In this format a pixel is one 32-bit value laid out like QRgb, and lines have no padding, so
    // the whole buffer can be searched as one span.
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const std::span pixels(reinterpret_cast<const QRgb*>(image.constBits()),
                           image.sizeInBytes() / sizeof(QRgb));
    return std::ranges::find(pixels, color) != pixels.end();
}

class MonitoringTest : public testing::Test {
protected:
    MonitoringTest() { window_.SetMode(_QUELDO_ANALYZE_MODE_e::Dvb); }

    WindowDriver window_;
};

TEST_F(MonitoringTest, AnErrorInTheLastPacketsShowsInBothTreesUntilItIsCleared) {
    Bytes stream = Multiplex{}.Build();
    const std::vector<size_t> audio = FindPackets(stream, 0x0102);
    // A gap in the continuity counter shows only at the next packet of the PID. The last but one
    // is lost so that the last is there to reveal it.
    LosePacket(stream, audio[audio.size() - 2]);
    window_.PlayToEnd(stream);
    window_.Press("TR101290");
    ClickTab(window_.Frame(), "TR101290 Summary");

    const RowPath check = {"Priority 1", "1.4 Continuity Count Error"};
    const std::array trees = {&window_.Tree("checkTree"), &window_.Tree("checkSummary")};
    for (TreeView* tree : trees) {
        EXPECT_EQ(IconOf(*tree, check), CheckIcon::Red);
        // The position is that of the packet that revealed the gap: index 1000 would give 188000
        // with packets of 188 bytes. The index was found before the loss, so losing a packet must
        // not shift those after it.
        EXPECT_THAT(RowText(*tree, check),
                    StartsWith(fmt::format("1.4 Continuity Count Error | 1 | 00:02 (File Pos. : {})",
                                           audio.back() * kPacketSize)));
        // Green is a check that ran without an error, grey one that has no result.
        EXPECT_EQ(IconOf(*tree, {"Priority 1", "1.3 PAT Error"}), CheckIcon::Green);
        EXPECT_EQ(IconOf(*tree, {"Priority 1", "1.6 PID Error"}), CheckIcon::Grey);
    }
    window_.Press("Clear");
    for (TreeView* tree : trees) {
        EXPECT_NE(IconOf(*tree, check), CheckIcon::Red);
        EXPECT_THAT(RowText(*tree, check), Not(HasSubstr("File Pos.")));
    }
}

// The summary lies in a narrow pane: its detail column widens to the longest text of an error in view.
TEST_F(MonitoringTest, TheSummaryShowsTheWholeTextOfAnError) {
    const Multiplex mux;
    const Bytes damaged = WithBadCrc(Sdt({{1, "Damaged"}}));
    window_.PlayToEnd(mux.Builder().Section(kSdtPid, damaged, {.period = 1s}).Build(mux.length));
    ClickTab(window_.Frame(), "TR101290 Summary");
    TreeView& summary = window_.Tree("checkSummary");
    const std::string row = RowText(summary, {"Priority 2", "2.2 CRC Error"});
    // The detail is the last column: what follows the last separator, which is three characters
    // long.
    const QString detail = QString::fromStdString(row.substr(row.rfind(" | ") + 3));
    // Makes sure that the long text was found, as a short one would fit in any case.
    ASSERT_TRUE(detail.startsWith("CRC Error [PID:0x0011, SDT-Actual, Section:0][Correct:0x"));
    // The column has to be wider than the bare text.
    EXPECT_TRUE(
        WaitUntil([&] { return summary.columnWidth(3) > summary.fontMetrics().horizontalAdvance(detail); }));
}

TEST_F(MonitoringTest, TheLogTellsOneRunFromStartToStop) {
    Multiplex mux;
    mux.programs[0].version = 3;
    // A first run, whose lines must be gone from the log after the second: the log has to begin
    // with "Start" and name the PMT only once.
    window_.PlayToEnd(mux.Build());
    // A running status section has no version, which the line does not make up.
    constexpr uint16_t kRstPid = 0x0013;
    const Bytes rst = ShortSection(TableId::Rst, Hex("0001 0002 0003 0004 F4"));
    window_.PlayToEnd(mux.Builder().Section(kRstPid, rst, {1s}).Build(mux.length));
    TreeView& log = window_.Tree("systemLog");
    // "Stop" is the last line of a run, so once it is there the others are too.
    ASSERT_TRUE(WaitUntil([&] { return DumpRows(log).ends_with(" : Stop\n"); }));
    const std::vector<std::string> lines = ChildTexts(log);
    EXPECT_EQ(lines.front(), " | (00:00)(0) : Start");
    // The PMT is repeated all through the stream, but only its first arrival is news.
    EXPECT_THAT(lines, Contains(EndsWith("[0x0100] PMT Updated (Version:0x03) (Program:0x0001)")).Times(1));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("TDT"))));
    EXPECT_THAT(lines, Contains(EndsWith("[0x0013] RST Updated")));
}

TEST_F(MonitoringTest, ABurstOfEventsLeavesTheLatestInOrder) {
    // More events in one pass than the engine's ring holds.
    constexpr int kChanges = 700;
    // Neighbouring sections differ in both version and PID. The version wraps at 32, as it has
    // five bits: change 33 has version 1 and PID 0x0201.
    const auto changing = [](Duration now) {
        const auto change = int(now / 4ms);
        return std::vector<Bytes>{
            Pmt(1, kNullPid, {{StreamType::PrivatePes, uint16_t(0x0200 + change % 2)}}, change % 32)};
    };
    // 700 changes at 4 ms make a stream of 2.8 s. It holds nothing but a PAT and these PMTs, and
    // its rate is given with the file.
    window_.OpenFile(window_.Folder().Write("burst.ts", StreamBuilder()
                                                            .Section(kPatPid, Pat({{1, 0x0100}}), {100ms})
                                                            .ChangingSections(0x0100, changing, {4ms})
                                                            .Build(kChanges * 4ms)),
                     _QUELDO_INPUT_FILE_SPEED_e::Max, kDefaultBitRate);
    window_.Press("Play");
    window_.WaitForStop();
    TreeView& log = window_.Tree("systemLog");
    ASSERT_TRUE(WaitUntil([&] { return DumpRows(log).ends_with(" : Stop\n"); }));

    std::vector<std::string> lines = ChildTexts(log);
    // Fewer lines than there were changes, so the oldest have been dropped.
    EXPECT_THAT(lines, SizeIs(401));
    std::erase_if(lines,
                  [](const std::string& line) { return line.find("PMT Updated") == std::string::npos; });
    // Without this, a log with no PMT lines would pass the loop below.
    ASSERT_GT(lines.size(), 300);
    // The lines left must be the last ones without a gap. Were there 398, the first would be
    // change 302, with version 302 % 32 = 14, or 0x0E, and the last change 699, with 0x1B.
    for (int change = kChanges - int(lines.size()); const std::string& line : lines) {
        ASSERT_THAT(line, HasSubstr(fmt::sprintf("(Version:0x%02X)", change++ % 32)));
    }
}

TEST_F(MonitoringTest, ASelectedCheckIsPlottedAgainstItsLimits) {
    window_.PlayToEnd(Multiplex{}.Build());
    const Graph& pat = GraphOfCheck(window_, {"Priority 1", "1.3 PAT Error"});
    EXPECT_EQ(pat.title, "PAT Repetition [TS ID: 0x0401]");
    // The axis reaches 50 ms beyond the limits of 0 and 500 on both sides, so neither limit lies
    // on the edge.
    EXPECT_EQ(pat.axis, (GraphAxis{-50, 550, 50, " ms"}));
    EXPECT_THAT(pat.limits, ElementsAre(0, 500));
    EXPECT_THAT(pat.lines, SizeIs(1));
    EXPECT_TRUE(ShowsColor(GraphOf(window_, "trGraph"), GraphWidget::kLimitColor));

    // The generated PCRs are exact, so both extremes are zero.
    EXPECT_THAT(GraphOfCheck(window_, {"Priority 2", "2.4 PCR Accuracy", "Test 1"}).captions,
                ElementsAre("MAX : 0 ns | MIN : 0 ns"));

    // The stream has no RST. The graph must come up empty and not keep the series of the check
    // selected before.
    const Graph& absent = GraphOfCheck(window_, {"Priority 3", "3.7 RST Error"});
    EXPECT_THAT(absent.lines, ElementsAre());
    EXPECT_THAT(absent.captions, ElementsAre());
}

TEST_F(MonitoringTest, AStreamWithDtsHasTwoSeries) {
    ElementaryStream video;
    for (Duration time = 0ms; time < 3s; time += 40ms) {
        // The PTS is 80 ms after the DTS, and the units are 40 ms apart.
        video.units.push_back({Bytes(100), time + 80ms, time});
    }
    Multiplex mux;
    mux.programs[0].tracks[0].content = video;
    window_.PlayToEnd(mux.Build());
    const Graph& both = GraphOfCheck(window_, {"Etc", "PTS-PCR", "PID : 0x0101"});
    ASSERT_THAT(both.lines, SizeIs(2));
    // The first series is the PTS and the second the DTS. Both are measured against the same PCR,
    // so they differ by the 80 ms given above.
    EXPECT_NEAR(*both.lines[0].samples.back() - *both.lines[1].samples.back(), 80, 1);

    const Graph& ptsOnly = GraphOfCheck(window_, {"Etc", "PTS-PCR", "PID : 0x0102"});
    EXPECT_EQ(ptsOnly.title, "PTS-PCR [Program: 0x0001] [PID: 0x0102]");
    EXPECT_THAT(ptsOnly.lines, SizeIs(1));
}

TEST_F(MonitoringTest, ProgramsThatShareAPmtPidHaveTheirOwnHistories) {
    Multiplex mux{.programs = {SimpleProgram(1), SimpleProgram(2)}};
    // Moves the second program's PMT to the PID of the first.
    mux.programs[1].pmtPid = 0x0100;
    mux.periods[TableId::Pmt] = 0s;
    window_.PlayToEnd(mux.Builder()
                          .Section(0x0100, mux.programs[0].PmtSection(), {100ms})
                          .Section(0x0100, mux.programs[1].PmtSection(), {300ms, 50ms})
                          .Build(mux.length));
    // The periods differ so that a shared history would show: with the sections of both programs
    // mixed, no interval could be as long as 300 ms.
    for (const auto& [name, period] : {std::pair{"Test 1", 100}, {"Test 2", 300}}) {
        const Graph& graph = GraphOfCheck(window_, {"Priority 1", "1.5 PMT Error", name});
        ASSERT_THAT(graph.lines, SizeIs(1));
        EXPECT_NEAR(*graph.lines[0].samples.back(), period, 3);
    }
}

TEST_F(MonitoringTest, AResetWithARowUnderACheckSelectedKeepsTheGroupsAsTheyWere) {
    const Bytes stream = Multiplex{}.Build();
    window_.PlayToEnd(stream);
    (void)GraphOfCheck(window_, {"Priority 1", "1.5 PMT Error", "Test 1"});
    TreeView& tree = window_.Tree("checkTree");
    EXPECT_EQ(tree.columnWidth(1), 50);
    EXPECT_EQ(tree.columnWidth(2), 170);
    EXPECT_EQ(window_.Tree("systemLog").columnWidth(0), 24);
    // One group is closed and the others stay open, so a reset that opens or closes all of them
    // would be noticed.
    tree.collapse(FindRow(tree, {"Priority 2"}));

    // The second run rebuilds the rows of the programs while one of them is selected.
    window_.PlayToEnd(stream);
    EXPECT_TRUE(tree.isExpanded(FindRow(tree, {"Priority 1"})));
    EXPECT_FALSE(tree.isExpanded(FindRow(tree, {"Priority 2"})));
    EXPECT_TRUE(tree.isExpanded(FindRow(tree, {"Priority 3"})));
}

TEST_F(MonitoringTest, TheRowsOfAProgramWithALongNameAreNotCut) {
    Multiplex mux;
    mux.programs[0].name = "Test 1 with a name as long as the longest in a real multiplex";
    window_.PlayToEnd(mux.Build());
    window_.Press("TR101290");
    TreeView& tree = window_.Tree("checkTree");
    tree.ExpandAll();
    const QModelIndex stream = FindRow(tree, {"TR101290 Priority 2", "2.5 PTS Error", "PID"});
    // Only rows in view count for the width, so the row has to be scrolled to first.
    tree.scrollTo(stream);
    // The column is fitted to the rows in view once the scroll has been handled.
    EXPECT_TRUE(WaitUntil([&] { return !IsCut(tree, stream); }));
}

TEST_F(MonitoringTest, AConstantRateFillsTheListsAndBothGraphs) {
    Multiplex mux{.bitRate = 19'400'000};
    mux.programs[0].name = "Test 1 with a name as long as the longest in a real multiplex";
    // This track has no content: its PID is in the PMT but sends nothing, and its row must show
    // zeros.
    mux.programs[0].tracks.push_back({StreamType::PrivatePes, 0x0103});
    window_.PlayToEnd(mux.Build());
    window_.Press("Bitrate");
    TreeView& services = window_.Tree("serviceBitrates");
    const std::vector<std::string> rows = ChildTexts(services);
    EXPECT_THAT(rows.front(), StartsWith("Program | Test 1 with a name as long as the longest in a real "
                                         "multiplex (Program : 0x0001) | "));
    EXPECT_TRUE(WaitUntil([&] { return !IsCut(services, services.model()->index(0, 1)); }));
    EXPECT_THAT(rows, Contains(AllOf(StartsWith("0x0101 | "), HasSubstr(" / PCR | "))));
    EXPECT_THAT(rows, Contains(AllOf(StartsWith("0x0103 | "), EndsWith(" | 0.0 | 0 | 0 | 0 | 0 | 0"))));
    // 4,294,967,295 is the largest unsigned 32-bit number, which a minimum that never got a sample
    // might show.
    EXPECT_THAT(rows, Not(Contains(HasSubstr("4,294,967"))));
    // 19,400,000 bit/s is 19,400 in thousands, or 19,399 where the measured rate falls just short
    // and is cut off.
    EXPECT_THAT(rows.back(), testing::ContainsRegex(R"(^Total \|  \| 100\.000 \| 19,(399|400) \|)"));
    ClickTab(window_.Frame(), "PID Bitrate");
    EXPECT_THAT(RowText(window_.Tree("pidBitrates"), {"0x1FFF"}), HasSubstr("Null Packet"));

    EXPECT_THAT(GraphOf(window_, "totalGraph").Shown().captions, ElementsAre(StartsWith("MIN : 19,")));
    // The colours are looked for in the painted graph, and one that is missing is named in hex.
    for (const QRgb color : {0xFF0064C8, 0xFFE87A0E, 0xFF535353}) {
        EXPECT_TRUE(ShowsColor(GraphOf(window_, "serviceGraph"), color)) << std::hex << color;
    }
}

TEST(TotalBitrateHistory, TheWindowFollowsTheRateAndZerosBeforeItAreNoMinimum) {
    TotalBitrateHistory history;
    // One history takes the four rates in turn. At 22,000,000 the window still starts at
    // 14,000,000, one bit per second more moves it up by a million, and a rate of 15,000,000
    // brings it back down.
    for (const auto& [rate, low] : {std::pair{19'400'000, 14'000'000},
                                    {22'000'000, 14'000'000},
                                    {22'000'001, 15'000'000},
                                    {15'000'000, 14'000'000}}) {
        EXPECT_EQ(history.PushSample(rate).axis.minimum, low) << rate;
    }
    // Starts afresh, as the rates above would count in the minimum and maximum.
    history = {};
    history.PushSample(0);
    EXPECT_THAT(history.PushSample(3'000'000).captions,
                ElementsAre("MIN : 3,000,000 bps | MAX : 3,000,000 bps"));
}

TEST(GraphWidget, PaintsAZeroRangeAndASinglePointAtAnySize) {
    GraphWidget widget("graph", GraphPreset::ServiceBitrate);
    // An axis from 0 to 0 and room for a single sample are the cases where scaling by the range or
    // by the steps between samples would divide by zero.
    widget.SetGraph(
        {.axis = {0, 0, 0}, .capacity = 1, .lines = {{"one", {0}}}, .bars = {{"bar", 5, 0xFF0064C8}}});
    for (const QSize size : {QSize(1, 1), QSize(40, 30), QSize(300, 200)}) {
        widget.resize(size);
        // Puts the pointer inside the graph, so that it is also painted with the mouse over it.
        QTest::mouseMove(&widget, widget.rect().center());
        // The bar shows only at the largest size. At the smaller ones it is enough that painting
        // comes through.
        EXPECT_EQ(ShowsColor(widget, 0xFF0064C8), size.width() == 300);
    }
}

// Thousands of bars leave a label no room at all, and there its lines are not measured.
TEST(GraphWidget, ALabelWithoutRoomIsElidedAsQtElidesIt) {
    // Qt's own result is the reference, so the test does not depend on the font of the machine.
    const QFontMetrics metrics(QApplication::font());
    for (const int room : {-2, -1, 0, 1, 8, 40}) {
        // Includes the empty line and a character outside the basic plane, which takes two units
        // of a QString and must not be cut in half.
        for (const QString line : {"", "a", "W", "\u00e9", "\U0001F600", "ab", "Service", "Program:0x2101"}) {
            EXPECT_EQ(ElidedBarLine(metrics, line, room), metrics.elidedText(line, Qt::ElideRight, room))
                << line.toStdString() << " in " << room;
        }
    }
}

TEST(RfStatusPage, PlotsTheMerAndTheLevelOfTheRfInput) {
    // The clock and the boards are declared before the window and so outlive it: the window goes
    // first, while both are still in place.
    const FastClock clock(4);
    const SoftwareBoards boards(
        "board type=7\ncarrier khz=521000 standard=8vsb snr=27.9 level=-61 stream=test-signal");
    WindowDriver window;
    window.Press("RF-In");
    window.ClickInDialog("OK");
    window.Press("Play");
    ClickTab(window.Frame(), "RF Status");
    const Graph& graph = GraphOf(window, "rfGraph").Shown();
    // The reference follows the widget, so the wait sees samples as they come. The list of lines
    // is tested first, as it is empty until then.
    ASSERT_TRUE(WaitUntil([&] { return !graph.lines.empty() && !graph.lines[0].samples.empty(); }));
    // The simulated 27.9 is cut to 27, not rounded to 28.
    EXPECT_EQ(graph.lines[0].samples.back(), 27);

    // The samples of the other measure must be there at once, without waiting for a new one. The
    // level is constant, so maximum and minimum agree.
    Choose(Child<QComboBox>(window.Frame(), "rfMeasure"), "RSSI");
    EXPECT_EQ(graph.lines[0].samples.back(), -61);
    EXPECT_THAT(graph.captions, ElementsAre("MAX : -61 dBm | MIN : -61 dBm"));
}

}  // namespace
}  // namespace strevan::test
