#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "platform/program_folder.h"
#include "queldo/captions/caption_manager.h"
#include "queldo/views/monitoring/check_rows.h"
#include "queldo/views/monitoring/graph_widget.h"
#include "queldo/views/service/caption_page.h"
#include "support/caption_data.h"
#include "support/media.h"
#include "support/preview.h"
#include "support/test_clocks.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;
using testing::Not;
using testing::Pair;
using testing::StartsWith;

using Mode = _QUELDO_ANALYZE_MODE_e;
using Texts = std::vector<std::string>;

constexpr Duration kLength = 4s;
constexpr Rgb kRed{200, 30, 30};
constexpr Rgb kGreen{30, 200, 30};
constexpr Rgb kBlue{30, 30, 200};

Program ProgramOf(uint16_t number, std::vector<Track> tracks) {
    Program program = SimpleProgram(number);
    program.tracks = std::move(tracks);
    return program;
}

Track Pictures(uint16_t pid, Rgb background, VideoCodec codec = VideoCodec::Mpeg2) {
    return VideoTrack(pid, kLength, {.codec = codec, .width = 176, .height = 144, .background = background});
}

Track CaptionedPictures(uint16_t pid, const std::string& line) {
    return VideoTrack(pid, kLength, {.width = 176, .height = 144, .captions = RollUpCaptions({line}, 120)});
}

// EN 300 743: a page with one white region of 180 by 100 pixels at (360, 100).
Track Subtitles(uint16_t pid) {
    const Bytes page = Hex(
        "2000 0F10 0001 0008 0A0B 00FF 0168 0064  0F11 0001 0010 000F 00B4 0064 4B00 0010 0001 0000 F000"
        "0F12 0001 0008 000F 015F EB808000  0F13 0001 000B 0001 01 0004 0000 111000F0  0F80 0001 0000 FF");
    return {StreamType::PrivatePes, pid, Descriptor(0x59, Hex("656E67 10 0001 0001")),
            ElementaryStream{0xBD, {{page, 100ms}, {page, 1s}, {page, 2s}, {page, 3s}}}};
}

// Each for half of the file.
StreamBuilder::SectionSource InTurn(const Bytes& first, const Bytes& second) {
    return [=](Duration now) { return std::vector<Bytes>{now < kLength / 2 ? first : second}; };
}

class ServiceViewTest : public testing::Test {
protected:
    ServiceViewTest() {
        SendSoundTo(sound);
        window.Configure([](_QUELDO_CONFIG_t& config) {
            config.display.s4_RefreshSec = 1;
            config.display.s4_AutoSelectProgram = 1;
            config.display.s4_HevcDecodeMode = 3;
        });
        window.Press("Service View");
    }

    void PlayLooped(const std::filesystem::path& file, Mode mode) {
        window.SetMode(mode);
        window.OpenFile(file, _QUELDO_INPUT_FILE_SPEED_e::RealTime);
        window.Api().Set_File_Input_Loopback(1);
        window.Press("Play");
    }

    void PlayLooped(const Bytes& stream, Mode mode = Mode::Dvb) {
        PlayLooped(window.Folder().Write("in.ts", stream), mode);
    }

    template <class Widget>
    Widget& Find(const QString& name) const {
        return Child<Widget>(window.Frame(), name);
    }

    Texts Entries(const QString& name) const {
        const auto& list = Find<QComboBox>(name);
        Texts entries;
        for (int i = 0; i < list.count(); ++i) {
            entries.push_back(list.itemText(i).toStdString());
        }
        return entries;
    }

    // Waits until the list has such an entry.
    void Choose(const QString& name, const QString& text) const {
        auto& list = Find<QComboBox>(name);
        ASSERT_TRUE(WaitUntil([&] {
            return list.isEnabled() && list.findText(text, Qt::MatchContains) >= 0;
        })) << text.toStdString();
        list.setCurrentIndex(list.findText(text, Qt::MatchContains));
    }

    QImage Preview() const { return Find<QWidget>("preview").grab().toImage(); }

    // The place is in parts of the preview's width and height.
    bool Shows(Rgb color, double x = 0.5, double y = 0.3) const {
        const QImage image = Preview();
        const QRgb pixel =
            image.pixel(static_cast<int>(image.width() * x), static_cast<int>(image.height() * y));
        return std::abs(qRed(pixel) - color.red) + std::abs(qGreen(pixel) - color.green) +
                   std::abs(qBlue(pixel) - color.blue) <
               24;
    }

    bool ComesToShow(Rgb color) const {
        return WaitUntil([&] { return Shows(color); });
    }

    bool ComesToSound(int hertz) const {
        return WaitUntil([&] { return ToneOf(sound) == hertz; });
    }

    bool CaptionsComeToRead(const QString& text) const {
        return WaitUntil([&] { return Find<QPlainTextEdit>("captionText").toPlainText().contains(text); });
    }

    static constexpr Rgb kEmpty{0xFA, 0xFA, 0xFA};

    WindowDriver window;
    const std::filesystem::path sound = window.Folder().Path() / "sound.raw";
};

TEST_F(ServiceViewTest, PlaysTheTestSignal) {
    PlayLooped(TestSignalPath(), Mode::Atsc);
    EXPECT_TRUE(ComesToShow({0, 191, 0})) << "the middle bar";
    EXPECT_TRUE(ComesToSound(1000));
    Choose("serviceList", "TEST-SD");
    EXPECT_TRUE(ComesToSound(500));
}

TEST_F(ServiceViewTest, KeepsUpWithAnInputThatArrivesFasterThanTheSoundDevicePlays) {
    const FastClock clock(3);
    PlayLooped(TestSignalPath(), Mode::Atsc);
    EXPECT_TRUE(ComesToShow({0, 191, 0})) << "the middle bar";
    const auto end = std::chrono::steady_clock::now() + 12s;
    EXPECT_TRUE(WaitUntil([&] { return std::chrono::steady_clock::now() > end; }));
    EXPECT_THAT(ChildTexts(window.Tree("systemLog")), Not(Contains(HasSubstr("Packet Loss"))));
    EXPECT_TRUE(ComesToShow({0, 191, 0}));
    // Before time runs at its own pace again.
    window.Quit();
}

TEST_F(ServiceViewTest, FollowsTheChoiceOfProgramAndStreams) {
    const Program first =
        ProgramOf(1, {Pictures(0x101, kRed), AudioTrack(0x102, kLength, {AudioCodec::Mp2, 1000}),
                      AudioTrack(0x103, kLength, {AudioCodec::Ac3, 2000})});
    const Program second =
        ProgramOf(2, {Pictures(0x201, kGreen, VideoCodec::H264), Pictures(0x202, kBlue, VideoCodec::Hevc)});
    PlayLooped(Multiplex{.length = kLength, .programs = {first, second}}.Build());

    ASSERT_TRUE(ComesToShow(kRed));
    EXPECT_THAT(Entries("serviceList"),
                ElementsAre("Not Selected", "Test 1 (Program : 0x0001)", "Test 2 (Program : 0x0002)"));
    EXPECT_TRUE(Shows({0, 0, 0}, 0.02) && Shows({0, 0, 0}, 0.98)) << "pillars";
    const QImage earlier = Preview();
    EXPECT_TRUE(WaitUntil([&] { return Preview() != earlier && Shows(kRed); }));
    EXPECT_TRUE(ComesToSound(1000));

    Choose("audioList", "0x0103");
    EXPECT_THAT(Entries("audioList"), ElementsAre("[0x0102]MP2", "[0x0103]AC3"));
    EXPECT_FALSE(Find<QComboBox>("subtitleList").isEnabled());
    EXPECT_TRUE(ComesToSound(2000));

    Choose("serviceList", "Test 2");
    EXPECT_TRUE(ComesToShow(kGreen));
    Choose("videoList", "[0x0202]HEVC");
    EXPECT_TRUE(ComesToShow(kBlue));

    Choose("serviceList", "Not Selected");
    EXPECT_TRUE(ComesToShow(kEmpty));
    EXPECT_THAT(Entries("videoList"), ElementsAre());
}

TEST_F(ServiceViewTest, PaintsTheChosenSubtitles) {
    PlayLooped(
        Multiplex{.length = kLength, .programs = {ProgramOf(1, {Pictures(0x101, kRed), Subtitles(0x102)})}}
            .Build());
    const auto subtitled = [&] { return Shows({255, 255, 255}, 0.56, 0.26) && Shows(kRed, 0.44, 0.26); };
    ASSERT_TRUE(ComesToShow(kRed));
    Choose("subtitleList", "Subtitle1");
    EXPECT_THAT(Entries("subtitleList"), ElementsAre("None", "[0x0102]Subtitle1"));
    EXPECT_TRUE(WaitUntil(subtitled));
    Choose("subtitleList", "None");
    EXPECT_TRUE(WaitUntil([&] { return Shows(kRed, 0.56, 0.26); }));
}

TEST_F(ServiceViewTest, SurvivesRapidChangesStopPlayAndClosing) {
    const Program television = ProgramOf(1, {Pictures(0x101, kRed), AudioTrack(0x102, kLength)});
    const Program radio = ProgramOf(2, {AudioTrack(0x201, kLength)});
    PlayLooped(Multiplex{.length = kLength, .programs = {television, radio}}.Build());
    for (int change = 0; change < 50; ++change) {
        Choose("serviceList", change % 2 == 0 ? "Test 1" : "Test 2");
        SleepFor(change % 10 == 0 ? 200ms : 1ms);
    }
    const auto showsWave = [&] {
        const QImage image = Preview();
        return image.pixel(5, image.height() / 2) == qRgb(0, 0, 255);
    };
    EXPECT_TRUE(WaitUntil(showsWave));

    window.Press("Stop");
    EXPECT_TRUE(ComesToShow(kEmpty));
    window.WaitForStop();
    window.Press("Play");
    EXPECT_TRUE(ComesToShow(kRed));
    window.Quit();
}

TEST_F(ServiceViewTest, TellsOnceThatThereIsNothingToPlay) {
    UseSoundDriver("none");
    PlayLooped(
        Multiplex{.length = kLength, .programs = {ProgramOf(1, {AudioTrack(0x101, kLength)})}}.Build());
    ASSERT_TRUE(WaitUntil([&] { return window.Prompts().HasMessages(); }));
    // Each pair of refreshes is another try.
    for (int refresh = 0; refresh < 6; ++refresh) {
        SleepFor(250ms);
        dynamic_cast<Panel&>(Find<QWidget>("serviceViewer")).OnServicesUpdate(ServiceChange::Refresh);
        ProcessEvents();
    }
    EXPECT_THAT(window.Prompts().TakeMessages(), ElementsAre("Could not initialize SDL "));
}

TEST_F(ServiceViewTest, ShowsAndLogsCaptionsThroughAChangeOfTheVct) {
    Multiplex mux{
        .standard = Standard::Atsc,
        .length = kLength,
        .programs = {ProgramOf(1, {CaptionedPictures(0x101, "First"), CaptionedPictures(0x102, "Second")})}};
    mux.periods[TableId::Tvct] = 0s;
    const auto vct = InTurn(Vct({{1, "OLD"}}, 0), Vct({{1, "NEW"}}, 1));
    PlayLooped(mux.Builder().ChangingSections(kPsipBasePid, vct, {300ms}).Build(kLength), Mode::Atsc);
    ClickTab(window.Frame(), "Closed Caption");
    ASSERT_TRUE(CaptionsComeToRead("[Window 0]\nFirst\n"));
    Choose("captionList", "CEA-608 CC #1");
    EXPECT_THAT(Entries("captionList"), ElementsAre("CEA-708 CC #1", "CEA-608 CC #1"));
    EXPECT_TRUE(CaptionsComeToRead("First\nFirst"));

    Click(Find<QPushButton>("captionRec"));
    EXPECT_EQ(Find<QLabel>("captionElapsed").text(), "00:00:00:00");
    const Texts services = Entries("serviceList");
    ASSERT_TRUE(WaitUntil(
        [&] { return Entries("serviceList") != services && !window.Folder().Find("CC_").empty(); }));
    const std::filesystem::path log = window.Folder().Find("CC_").at(0);
    const auto size = file_size(log);
    EXPECT_TRUE(WaitUntil([&] { return file_size(log) > size; }));
    EXPECT_FALSE(Find<QPushButton>("captionRec").isEnabled());
    Click(Find<QPushButton>("captionStop"));
    EXPECT_EQ(Find<QLabel>("captionElapsed").text(), "");
    EXPECT_EQ(log.parent_path().filename(), "Record");
    EXPECT_THAT(ReadUtf16File(log), StartsWith("Strevan CC Data\r\n"));

    // A file in the place of the log's folder.
    remove_all(log.parent_path());
    window.Folder().Write(log.parent_path(), "");
    Click(Find<QPushButton>("captionRec"));
    ASSERT_TRUE(WaitUntil([&] { return window.Prompts().HasMessages(); }));
    EXPECT_THAT(window.Prompts().TakeMessages(), ElementsAre(StartsWith("Cannot write the caption log")));
    EXPECT_FALSE(Find<QPushButton>("captionStop").isEnabled());

    Choose("videoList", "0x0102");
    EXPECT_TRUE(CaptionsComeToRead("Second"));
    EXPECT_TRUE(Find<QPushButton>("captionRec").isEnabled());
    // Stopped, there is nothing to log, while the services stay listed.
    window.Press("Stop");
    window.WaitForStop();
    EXPECT_FALSE(Find<QPushButton>("captionRec").isEnabled());
    EXPECT_THAT(Entries("captionList"), Not(testing::IsEmpty()));
}

TEST_F(ServiceViewTest, ShowsInformationAndTimingButNoPreviewAtMax) {
    const VideoOptions hd{.width = 1920, .height = 1080, .displayAspect = {16, 9}};
    Multiplex mux{.programs = {SimpleProgram(1), ProgramOf(2, {VideoTrack(0x201, 1s, hd)})}};
    mux.periods[TableId::Pmt] = 700ms;
    window.SetMode(Mode::Dvb);
    window.PlayToEnd(mux.Build());
    EXPECT_TRUE(Shows(kEmpty));
    Choose("serviceList", "Test 2");

    EXPECT_THAT(ChildTexts(window.Tree("serviceInfoTree"), {"Test 2", "0x0201 MPEG-2 Video", "ES Info"}),
                IsSupersetOf({HasSubstr("1920"), HasSubstr("16:9"), HasSubstr("29.97")}));
    EXPECT_THAT(DumpRows(window.Tree("serviceInfoTree")), HasSubstr("1080"));

    TreeView& timing = window.Tree("timingTree");
    EXPECT_EQ(DumpRows(timing),
              "Test 2 Program : 0x0002\n"
              "  PMT Repetition 0x0200\n"
              "  PCR Repetition 0x0201\n"
              "  PCR Accuracy 0x0201\n"
              "  PTS Repetition\n"
              "    0x0201 MPEG-2 Video\n"
              "  PTS-PCR / DTS-PCR\n"
              "    0x0201 MPEG-2 Video\n");
    const auto iconOf = [&](const char* row) {
        return TreeModel::RowAt(FindRow(timing, {"Test 2", row}))->icon;
    };
    EXPECT_EQ(iconOf("PMT Repetition"), CheckIcon::Red);
    EXPECT_EQ(iconOf("PCR Repetition"), CheckIcon::Green);

    const Graph& graph = Find<GraphWidget>("timingGraph").Shown();
    ClickRow(timing, {"Test 2", "PCR Accuracy"});
    EXPECT_EQ(graph.title, "PCR Accuracy [Program: 0x0002] [PID: 0x0201]");
    EXPECT_EQ(std::pair(graph.axis.minimum, graph.axis.maximum), std::pair(-600L, 600L));
    ClickRow(timing, {"Test 2", "PTS-PCR", "0x0201"});
    EXPECT_EQ(graph.lines.size(), 2U);

    window.Press("Clear");
    EXPECT_EQ(iconOf("PMT Repetition"), CheckIcon::Grey);
    Choose("serviceList", "Not Selected");
    EXPECT_THAT(DumpRows(timing), StartsWith("Program: 0x0000\n  PMT Repetition\n"));
    EXPECT_EQ(graph.title, "");

    Click(Find<QPushButton>("layoutToggle"));
    EXPECT_FALSE(timing.isVisible() || window.Tree("serviceInfoTree").isVisible());
    EXPECT_EQ(Find<QPushButton>("layoutToggle").text(), "↖");
}

TEST_F(ServiceViewTest, KeepsItsProgramWhenThePatChanges) {
    Multiplex mux{.standard = Standard::Mpeg2,
                  .length = kLength,
                  .programs = {SimpleProgram(1), ProgramOf(2, {Pictures(0x201, kGreen)})}};
    mux.periods[TableId::Pat] = 0s;
    const auto pat = InTurn(Pat({{0, kNitPid}, {1, 0x100}, {2, 0x200}}, 0), Pat({{2, 0x200}, {1, 0x100}}, 1));
    PlayLooped(mux.Builder().ChangingSections(kPatPid, pat, {100ms}).Build(kLength), Mode::Mpeg2);
    Choose("serviceList", "0x0002");

    for (const int position : {1, 2}) {
        ASSERT_TRUE(WaitUntil([&] { return Entries("serviceList").at(position) == "Program : 0x0002"; }));
        EXPECT_EQ(Entries("serviceList").size(), 3U);
        EXPECT_EQ(Find<QComboBox>("serviceList").currentIndex(), position);
    }
    EXPECT_TRUE(ComesToShow(kGreen));
    EXPECT_THAT(ChildTexts(window.Tree("timingTree"), {"0x0002", "PTS Repetition"}),
                ElementsAre("0x0201 MPEG-2 Video"));
}

TEST_F(ServiceViewTest, PlaysARealBroadcast) {
    SKIP_WITHOUT_CAPTURES();
    PlayLooped(CapturePath("dvb-bbc-mpeg2.ts"), Mode::Dvb);
    Choose("videoList", "[0x01F5]MPEG2VIDEO");
    ASSERT_TRUE(WaitUntil([&] { return !Shows(kEmpty); }));
    const QImage earlier = Preview();
    EXPECT_TRUE(WaitUntil([&] { return Preview() != earlier && !Shows(kEmpty); }));
}

struct DecodedCaption {
    // The first line of a decoding has none: it holds what came before the first caption code.
    bool timed;
    std::vector<std::string> lines;
};

// The captions of an independent decoding that have text: the quoted texts, with a new line where a code
// moves to another row (CEA-608 "{R14:C4}", CEA-708 "{SPL:R1-C0}").
std::vector<DecodedCaption> CaptionsOf(const std::filesystem::path& file) {
    static const std::regex kToken(R"re(\{(SPL:)?R(\d+)[^}]*\}|"([^"]*)("|$))re");
    std::vector<DecodedCaption> captions;
    const Bytes bytes = ReadFile(file);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string caption; std::getline(in, caption);) {
        std::vector<std::string> lines;
        std::string line;
        std::optional<std::string> row;
        const auto finish = [&] {
            if (!QString::fromStdString(line).trimmed().isEmpty()) {
                lines.push_back(QString::fromStdString(line).trimmed().toStdString());
            }
            line.clear();
        };
        for (std::sregex_iterator token(caption.begin(), caption.end(), kToken), end; token != end; ++token) {
            if ((*token)[3].matched) {
                line += (*token)[3].str();
            } else if (row != (*token)[2].str()) {
                finish();
                row = (*token)[2].str();
            }
        }
        finish();
        if (!lines.empty())
            captions.push_back({std::isdigit(static_cast<unsigned char>(caption[0])) != 0, std::move(lines)});
    }
    return captions;
}

std::set<std::string> ExpectedLines(const std::filesystem::path& file) {
    std::set<std::string> lines;
    for (const DecodedCaption& caption : CaptionsOf(file)) {
        lines.insert(caption.lines.begin(), caption.lines.end());
    }
    return lines;
}

bool IsPrefixOfOne(std::string_view line, const std::set<std::string>& lines) {
    return std::ranges::any_of(lines, [&](const std::string& whole) { return whole.starts_with(line); });
}

// Known faults of the independent decoding of CC3: it takes the special character 0x11 0x33 (the inverted
// question mark) and the extended characters 0x12 0x22 and 0x13 0x22 for preamble address codes, and so
// breaks their lines. The CEA-708 service 2 of the same words has the characters.
// Before an extended character the line shows the one that it replaces.
struct Misreading {
    std::vector<std::string> lines;
    std::string meant;
    std::vector<std::string> onTheWay;
};
const Misreading kCc3Misreadings[] = {{{"-", "UNA TOR DE"}, "-¿ UNA TOR DE", {}},
                                      {{"CO", "PODRI"}, "¿CÓ PODRÍ", {"¿CO", "¿CÓ PODRI"}},
                                      {{"NOS DAMOS AL", "."}, "NOS DAMOS AÍ.", {"NOS DAMOS AL"}}};

// By the entry of the caption list.
const std::map<std::string, std::string> kDecodings = {{"CEA-608 CC #1", "cc-six-services-C1.608"},
                                                       {"CEA-608 CC #3", "cc-six-services-C3.608"},
                                                       {"CEA-708 CC #1", "cc-six-services-S1.708"},
                                                       {"CEA-708 CC #2", "cc-six-services-S2.708"}};

// 0x27 is the right single quotation mark, which the independent decodings write as U+0027.
std::string Plain(QString line) {
    return line.replace(u'’', u'\'').toStdString();
}

using ShownLines = std::map<std::string, std::set<std::string>>;

// Chooses each entry of the caption list in turn, as a user looks through them, and gives the lines that the
// page shows for each service, but for the names of the CEA-708 windows.
ShownLines LookThrough(QComboBox& list, const QPlainTextEdit& text) {
    ShownLines shown;
    for (int entry = 0; entry < list.count(); ++entry) {
        list.setCurrentIndex(entry);
        // Not the entry's text: while the services appear, a choice can bring the list up to date, and the
        // service chosen moves down when another joins the list before it.
        std::set<std::string>& lines = shown[list.currentText().toStdString()];
        for (const QString& line : text.toPlainText().split('\n')) {
            if (!line.trimmed().isEmpty() && !line.startsWith("[Window "))
                lines.insert(Plain(line.trimmed()));
        }
    }
    return shown;
}

// The services of a broadcast appear one by one, and one that joins the list before the one chosen moves it
// down. The page keeps to the one chosen.
TEST_F(ServiceViewTest, TheCaptionPageKeepsToTheChosenServiceWhileOthersJoinTheList) {
    CaptionManager captions;
    CServiceView2View1Dlg page(window.Frame().Context(), captions);
    page.show();
    auto& list = Child<QComboBox>(page, "captionList");
    const auto& text = Child<QPlainTextEdit>(page, "captionText");
    // CEA-608: a resume caption loading names the channel, and two characters follow. CC2 is of the first
    // field, CC3 of the second.
    captions.CaptionInput(Hex("FC1C20 FC4332  FD1520 FD4333"), 0);
    page.OnCaptionUpdate();
    ASSERT_EQ(list.count(), 2);

    // CC1 comes before the page hears of it, and the choice of CC3 brings the list up to date.
    captions.CaptionInput(Hex("FC1420 FC4331"), 0);
    EXPECT_THAT(LookThrough(list, text), ElementsAre(Pair("CEA-608 CC #2", ElementsAre("C2")),
                                                     Pair("CEA-608 CC #3", ElementsAre("C3"))));
    EXPECT_EQ(list.itemText(0).toStdString(), "CEA-608 CC #1");
    EXPECT_EQ(list.currentText().toStdString(), "CEA-608 CC #3");
    test::Choose(list, "CEA-608 CC #1");
    EXPECT_EQ(text.toPlainText().toStdString(), "C1");
}

TEST_F(ServiceViewTest, ShowsTheCaptionsOfABroadcastAsAnIndependentDecoderReadsThem) {
    SKIP_WITHOUT_CAPTURES();
    // Null packets bring the rate up to where the feed has no long pauses.
    const Bytes capture = ReadFile(CapturePath("cc-608-708-six-services.ts"));
    Bytes nulls(5 * kPacketSize);
    for (size_t at = 0; at < nulls.size(); at += kPacketSize) {
        std::ranges::copy(Hex("47 1FFF 10"), &nulls[at]);
    }
    Bytes stream;
    for (size_t at = 0; at < capture.size(); at += kPacketSize) {
        stream.insert(stream.end(), &capture[at], &capture[at] + kPacketSize);
        stream.insert(stream.end(), nulls.begin(), nulls.end());
    }
    PlayLooped(stream, Mode::Mpeg2);
    ClickTab(window.Frame(), "Closed Caption");

    // Every line that each channel shows while the file plays twice, and those of the first time.
    auto& list = Find<QComboBox>("captionList");
    const auto& text = Find<QPlainTextEdit>("captionText");
    ShownLines shown;
    ShownLines shownFirst;
    int64_t position = 0;
    bool isFirstPass = true;
    const auto look = [&] {
        const int64_t now = window.Api().Get_Status()->s8_FilePos;
        isFirstPass = isFirstPass && now >= std::exchange(position, now);
        for (const auto& [name, lines] : LookThrough(list, text)) {
            shown[name].insert(lines.begin(), lines.end());
            if (isFirstPass) shownFirst[name].insert(lines.begin(), lines.end());
        }
        return false;
    };
    const auto end = std::chrono::steady_clock::now() + 64s;
    while (std::chrono::steady_clock::now() < end) {
        (void)WaitUntil([&] { return look() || std::chrono::steady_clock::now() > end; });
    }
    EXPECT_THAT(Entries("captionList"),
                ElementsAre("CEA-708 CC #1", "CEA-708 CC #2", "CEA-708 CC #3", "CEA-708 CC #4",
                            "CEA-708 CC #5", "CEA-708 CC #6", "CEA-608 CC #1", "CEA-608 CC #3"));

    const std::filesystem::path expected = CapturePath("expected");
    for (const auto& [entry, file] : kDecodings) {
        std::set<std::string> lines = ExpectedLines(expected / file);
        ASSERT_GT(lines.size(), 20U) << file;
        std::set<std::string> passing;
        if (entry == "CEA-608 CC #3") {
            for (const auto& [misread, meant, onTheWay] : kCc3Misreadings) {
                for (const std::string& line : misread) {
                    EXPECT_EQ(lines.erase(line), 1U) << line;
                }
                lines.insert(meant);
                passing.insert(onTheWay.begin(), onTheWay.end());
            }
        }
        std::set<std::string> whole;
        for (const std::string& line : shown[entry]) {
            if (lines.contains(line)) {
                whole.insert(line);
            } else if (!passing.contains(line)) {
                // The rest are lines on their way to being whole, even where a busy machine skipped the
                // pictures of their first bytes; none runs on into the next caption where the file starts
                // again.
                EXPECT_TRUE(IsPrefixOfOne(line, lines)) << entry << " shows \"" << line << '"';
            }
        }
        for (const std::string& line : lines) {
            EXPECT_TRUE(whole.contains(line)) << entry << " never shows \"" << line << '"';
        }
    }
    // The first caption of each is shown the first time, though its bytes come before a picture is decoded
    // and before the window knows of the program: CC1's from 0.29 s into the file. The CEA-708 services
    // begin inside a caption whose window was defined before the capture, and which no window shows.
    for (const auto& [entry, file] : kDecodings) {
        const std::vector<DecodedCaption> captions = CaptionsOf(expected / file);
        const auto first = std::ranges::find(captions, true, &DecodedCaption::timed);
        ASSERT_NE(first, captions.end()) << file;
        for (const std::string& line : first->lines) {
            EXPECT_TRUE(shownFirst[entry].contains(line))
                << entry << " does not begin with \"" << line << '"';
        }
    }
}

}  // namespace
}  // namespace strevan::test
