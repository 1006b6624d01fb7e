/*
 * Plays transport streams through the application window and compares the service, PID and table
 * trees with the texts, icons and row order expected. A test sets the analysis mode, builds a
 * stream or takes a capture, plays it to the end and then reads the trees. Tests about updates
 * also hook into the run, so that they can read or click rows after the first refresh and compare
 * them with the final state. Captured sections have no packets of their own, so they are first
 * laid out as a stream, on PIDs worked out from their PAT and MGT.
 */
#include <gmock/gmock.h>

#include <QRegularExpression>

#include "common/bit_reader.h"
#include "queldo/decoders/descriptor_decoder.h"
#include "support/faults.h"
#include "support/multiplex.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using Mode = _QUELDO_ANALYZE_MODE_e;

// GoogleTest makes a new fixture for each test, so window settings and tree contents do not carry
// over from one test to the next. Only a test that plays twice sees what an earlier run left
// behind.
class Trees : public testing::Test {
protected:
    // Turns decimal numbers off as well, because the expected texts are in hexadecimal, such as
    // "ID:0x00 PAT". Call it before playing, and set decimal numbers only afterwards, or this
    // resets them.
    void Analyse(Mode mode) {
        window_.SetMode(mode);
        window_.Configure([](_QUELDO_CONFIG_t& config) { config.display.s4_DecimalNumbers = 0; });
    }

    TreeView& Services() { return Show("Left Services", "serviceTree"); }
    TreeView& Pids() { return Show("Left PID", "pidTree"); }
    TreeView& Tables() { return Show("Left Table", "tableTree"); }

    // The command is pressed before the tree is looked up. Its first word picks the side: whatever
    // does not start with "Left" is looked up on the right.
    TreeView& Show(const QString& command, const QString& tree) {
        window_.Press(command);
        return command.startsWith("Left") ? window_.LeftTree(tree) : window_.RightTree(tree);
    }

    // Between the first refresh of the next run and the second.
    static void AfterFirstRows(TreeView& tree, std::function<void()> action) {
        // The top rows have an invalid parent and are passed over without using up the single
        // call, since done changes only once the parent is valid. The connection stays for later
        // insertions, which then do nothing. The lambda is mutable because done lives inside the
        // copy that Qt keeps.
        const auto once = [action = std::move(action), done = false](const QModelIndex& parent) mutable {
            if (parent.isValid() && !std::exchange(done, true)) action();
        };
        // Queued, so the action runs from the event loop after the insertion has finished, not in
        // the middle of the model's change. It may therefore expand and click rows. Connect before
        // playing, and keep alive whatever the action captures by reference.
        QObject::connect(tree.model(), &QAbstractItemModel::rowsInserted, &tree, once, Qt::QueuedConnection);
    }

    // A path gives one text for each level, and a part of the label is enough: "Video" finds
    // "PID:0x0101 MPEG-2 Video". The path has to lead to a row, because the result is dereferenced
    // unchecked.
    static const TreeRow& Row(TreeView& tree, const RowPath& path) {
        return *TreeModel::RowAt(ExpandRow(tree, path));
    }

    std::string AllTables() {
        TreeView& tree = Tables();
        tree.ExpandAll();
        return DumpRows(tree);
    }

    // The descriptors that have a name in the analysis mode, but were only dumped.
    std::vector<std::string> Undecoded(const std::string& rows) {
        std::vector<std::string> names;
        // One of length 0 has nothing to decode.
        const QRegularExpression dumped(R"(\[0x(..)\] User Defined Descriptor(?!\s*\{?\s*No Data))");
        for (const auto& match : dumped.globalMatch(QString::fromStdString(rows))) {
            const std::string_view name =
                DescriptorDecoder(window_.Config()).GetDescriptorName(match.captured(1).toInt(nullptr, 16));
            if (name != kUserDefinedDescriptor) names.emplace_back(name);
        }
        return names;
    }

    WindowDriver window_;
};

TEST_F(Trees, ShowAMultiplexAndForgetItOnTheNextRun) {
    Analyse(Mode::Dvb);
    // The user PIDs try both kinds of duplicate: 0x0101 is already a track of program 1, and
    // 0x0777 is given twice. The rows expected below show a single user PID, 0x0777.
    window_.Configure([](_QUELDO_CONFIG_t& config) {
        config.pids.u2_UserProgram = {1, 1, 1};
        config.pids.u2_UserPid = {0x101, 0x777, 0x777};
        config.pids.u1_UserPidCount = 3;
    });
    Multiplex mux{.programs = {SimpleProgram(2), SimpleProgram(1)}};
    mux.periods[TableId::Pat] = 100ms;
    // Once only: it has no period.
    const Bytes rst = ShortSection(TableId::Rst, Hex("0001 0002 0003 0004 F4"));
    window_.PlayToEnd(mux.Builder().Section(0x0013, rst, {.period = 1h}).Build(mux.length));

    TreeView& services = Services();
    EXPECT_THAT(
        ChildTexts(services, {"TS ID: 0x0401 (2 Services)"}),
        ElementsAre(StartsWith("Test 1 Program : 0x0001 ("), StartsWith("Test 2 Program : 0x0002 (")));
    EXPECT_THAT(ChildTexts(services, {"TS ID", "Test 1"}),
                ElementsAre("PID:0x0101 PCR", "PID:0x0101 MPEG-2 Video", HasSubstr("PID:0x0102 MPEG-"),
                            "PID:0x0777 User Defined PID", "0 Descriptors", "SDT"));
    EXPECT_THAT(ChildTexts(services, {"TS ID", "Test 1", "Video", "ES Info"}),
                Contains("Aspect Ratio : 16:9"));
    EXPECT_EQ(Row(services, {"TS ID", "Test 1"}).icon, "tree/television");

    TreeView& pids = Pids();
    // One PAT packet of 188 bytes is 1,504 bits, and ten a second make 15,040 bit/s, shown as
    // 15Kbps. At 0.500% that puts the whole stream at about 3 Mbit/s.
    EXPECT_THAT(RowText(pids, {"PID Information", "PID:0x0000"}),
                StartsWith("PID:0x0000 PAT (15Kbps, 0.500%)"));
    EXPECT_EQ(Row(pids, {"PID Information", "PID:0x1FFF Null Packet"}).icon, "tree/void");

    TreeView& tables = Tables();
    EXPECT_EQ(RowText(tables, {"Table Information", "PAT"}), "ID:0x00 PAT (Period:100 ms)");
    EXPECT_EQ(RowText(tables, {"Table Information", "RST"}), "ID:0x71 RST");
    EXPECT_THAT(
        ChildTexts(tables, {"Table Information", "PMT", "Test 2 Program: 0x0002 (Period:", "Table Info"}),
        ElementsAre("PID : 0x0200", "Program Number : 0x0002", "Num of Sections : 1", "Version : 0x00"));
    // The time is cut off after the first digit of the seconds, so it matches from 12:00:00 to
    // 12:00:09, whichever time table was shown last.
    EXPECT_THAT(AllTables(), AllOf(HasSubstr("Network Name : '"), HasSubstr("UTC Time : 2026-01-01, 12:00:0"),
                                   HasSubstr("Duration : 01:00:00")));

    // The second run uses other programs, another standard and decimal numbers. The exact lists
    // below would fail on a table or program left over from the first run.
    window_.Configure([](_QUELDO_CONFIG_t& config) { config.display.s4_DecimalNumbers = 1; });
    window_.PlayToEnd(
        Multiplex{.standard = Standard::Mpeg2, .programs = {SimpleProgram(9), SimpleProgram(10)}}.Build());
    EXPECT_THAT(ChildTexts(Tables(), {"Table Information (3)"}),
                ElementsAre(StartsWith("ID:000 PAT"), "ID:002 PMT"));
    // The rows are in the order of their text, not of the number or the stream: "10" comes before
    // "9" because '1' sorts before '9'.
    EXPECT_THAT(ChildTexts(Services(), {"TS ID"}),
                ElementsAre(StartsWith("Program : 10 "), StartsWith("Program : 9 ")));
}

TEST_F(Trees, LateNamesAndNewContentReachOpenRowsOfBothInstances) {
    Analyse(Mode::Dvb);
    Multiplex mux{.length = 6s};
    // A period of zero keeps the multiplex from sending its own SDT and TOT, so the ones added
    // below are the only source of the name and the specifier.
    mux.periods[TableId::Sdt] = mux.periods[TableId::Tot] = 0s;
    const Bytes stream = mux.Builder()
                             .Section(kSdtPid, Sdt({{1, "Late"}}), {500ms, 5s})
                             .Section(kTdtPid, Tot(0, Hex("5F 04 00000001")), {})
                             .Section(kTdtPid, Tot(0, Hex("5F 04 00000002")), {.start = 5s})
                             .Build(mux.length);
    TreeView& left = Tables();
    // On the other side from the first tree, so both instances are there during the run and each
    // has to be updated.
    TreeView& right = Show("Right Table", "tableTree");
    const RowPath specifier = {"Table Information", "TOT", "Descriptors", "Private Data Specifier"};
    std::vector<std::string> early;
    AfterFirstRows(left, [&] {
        early = ChildTexts(left, specifier);
        early.push_back(RowText(left, {"Table Information", "PAT", "0x0001"}));
        // Opens the EIT on the right before the name arrives at 5 s, so the later check covers
        // rows that already existed.
        ExpandRow(right, {"Table Information", "EIT"});
    });
    window_.PlayToEnd(stream);

    // Also proves that the action ran: had it not, early would be empty and this would fail.
    EXPECT_THAT(early, ElementsAre("Private Data Specifier : 0x00000001", "Program : 0x0001"));
    EXPECT_THAT(DumpRows(left),
                AllOf(HasSubstr("Late Program : 0x0001"), HasSubstr("Specifier : 0x00000002")));
    EXPECT_THAT(DumpRows(right), HasSubstr("Late Service ID: 0x0001"));
    EXPECT_THAT(DumpRows(Services()), HasSubstr("Late Program : 0x0001"));
    EXPECT_THAT(DumpRows(Show("Right Services", "serviceTree")), HasSubstr("Late Program : 0x0001"));
}

TEST_F(Trees, TheSelectionStaysOnItsPidAndScramblingShowsAPadlock) {
    Analyse(Mode::Mpeg2);
    const Multiplex mux{.standard = Standard::Mpeg2, .length = 6s};
    // PID 0x0050 first appears at 4 s and sorts ahead of 0x0101, which moves the selected row down
    // by one. A selection kept by position would end up on another PID.
    Bytes stream = mux.Builder().Payload(0x0050, Hex("00"), {100ms, 4s}).Build(mux.length);
    for (const size_t packet : FindPackets(stream, 0x0102)) {
        SetScrambling(stream, packet);
    }
    TreeView& pids = Pids();
    int firstPosition = 0;
    AfterFirstRows(pids, [&] {
        ClickRow(pids, {"PID Information", "PID:0x0101"});
        firstPosition = pids.currentIndex().row();
    });
    window_.PlayToEnd(stream);

    // Stops the test here if nothing is selected, because the next line dereferences the selected
    // row.
    ASSERT_TRUE(pids.SelectedRow());
    EXPECT_THAT(LabelText(*pids.SelectedRow()), StartsWith("PID:0x0101"));
    EXPECT_EQ(pids.currentIndex().row(), firstPosition + 1);
    EXPECT_EQ(Row(pids, {"PID Information", "PID:0x0101"}).stateIcon, "");
    EXPECT_EQ(Row(pids, {"PID Information", "PID:0x0102"}).stateIcon, "tree/padlock");
    EXPECT_EQ(Row(Services(), {"TS ID", "Program"}).stateIcon, "tree/padlock");
    EXPECT_EQ(Row(Services(), {"TS ID", "Program", "PID:0x0102"}).stateIcon, "tree/padlock");
}

TEST_F(Trees, AProgramWhosePcrPidIsTheNullPidHasNoPcrRow) {
    Analyse(Mode::Mpeg2);
    Multiplex mux{.standard = Standard::Mpeg2, .length = 1s};
    mux.programs[0].pcrPid = 0x1FFF;
    // Without PCRs the file has no rate of its own.
    window_.OpenFile(window_.Folder().Write("no-pcr.ts", mux.Build()), _QUELDO_INPUT_FILE_SPEED_e::Max,
                     10'000'000);
    window_.Press("Play");
    window_.WaitForStop();
    // Makes sure the program has its track rows first; otherwise the PCR row could be absent just
    // because the program was never shown.
    ASSERT_TRUE(FindRow(Services(), {"TS ID", "Program", "MPEG-2"}).isValid());
    EXPECT_FALSE(FindRow(Services(), {"TS ID", "Program", "PCR"}).isValid());
}

// The rows that are kept from one refresh to the next: those below a program, and those of the PIDs.
TEST_F(Trees, ANewVersionOfAPmtReachesItsOpenProgramAndThePidTree) {
    Analyse(Mode::Mpeg2);
    // A refresh comes every 1.5 s of a file read at Max.
    Multiplex mux{.standard = Standard::Mpeg2, .length = 6s};
    // The PMT comes only from the callback below; one sent by the multiplex as well would keep
    // bringing back version 0.
    mux.periods[TableId::Pmt] = 0s;
    constexpr uint16_t kLatePid = 0x0150;
    const auto pmt = [&](Duration now) {
        // Works on a copy at each call. Adding the track to the multiplex's own program would add
        // it again with every later section.
        Program program = mux.programs[0];
        // By the refresh period above, 3.2 s falls between the refreshes at 3 s and 4.5 s. The
        // program is thus already shown with version 0 when version 1 arrives, and there is still
        // time to show the change before the end at 6 s.
        if (now >= 3200ms) {
            program.version = 1;
            program.tracks.push_back({StreamType::Mpeg2Audio, kLatePid});
        }
        return std::vector<Bytes>{program.PmtSection()};
    };
    const Bytes stream = mux.Builder()
                             .ChangingSections(0x0100, pmt, {100ms})
                             .Payload(kLatePid, Hex("00"), {100ms})
                             .Build(mux.length);
    TreeView& services = Services();
    TreeView& pids = Show("Right PID", "pidTree");
    const RowPath program = {"TS ID", "Program : 0x0001"};
    const RowPath late = {"PID Information", "PID:0x0150"};
    std::vector<std::string> early;
    AfterFirstRows(services, [&] {
        early = ChildTexts(services, program);
        early.push_back(RowText(pids, late));
    });
    window_.PlayToEnd(stream);

    EXPECT_THAT(early, ElementsAre("PID:0x0101 PCR", "PID:0x0101 MPEG-2 Video", "PID:0x0102 MPEG-1 Audio",
                                   "0 Descriptors", StartsWith("PID:0x0150 Unknown (")));
    // The new track goes in ahead of the descriptors row, not at the end of the rows already
    // there.
    EXPECT_THAT(ChildTexts(services, program),
                ElementsAre("PID:0x0101 PCR", "PID:0x0101 MPEG-2 Video", "PID:0x0102 MPEG-1 Audio",
                            "PID:0x0150 MPEG-2 Audio", "0 Descriptors"));
    EXPECT_THAT(RowText(pids, late), StartsWith("PID:0x0150 MPEG-2 Audio ("));
}

TEST_F(Trees, PsipTablesNameTheirChannels) {
    Analyse(Mode::Atsc);
    window_.PlayToEnd(Multiplex{.standard = Standard::Atsc}.Build());
    EXPECT_THAT(ChildTexts(Services(), {"TS ID", "7-1 Test 1", "VCT"}),
                Contains("Modulation Mode : ATSC (8VSB)"));
    EXPECT_THAT(ChildTexts(Tables(), {"Table Information", "ID:0xCB", "(Period:"}),
                ElementsAre(StartsWith("Source ID: 0x0001 (7-1 Test 1")));
    EXPECT_THAT(AllTables(), AllOf(HasSubstr("EIT - 003"), HasSubstr("Source ID : 0x0001 (7-1 Test 1"),
                                   HasSubstr("Rating Region: 0x01"), HasSubstr("Daylight Savings")));
}

TEST_F(Trees, ARealDvbMultiplex) {
    SKIP_WITHOUT_CAPTURES();
    Analyse(Mode::Dvb);
    window_.PlayToEnd(CapturePath("dvbt-rai-mux.ts"));

    TreeView& services = Services();
    // The number of services is checked by the path itself, since it is part of the label.
    EXPECT_THAT(ChildTexts(services, {"(8 Services)"}), testing::Each(HasSubstr(" Program : 0x0D")));
    EXPECT_THAT(ChildTexts(services, {"TS ID", "Rai 1", "Video", "ES Info"}),
                Contains("Horizontal Size : 720"));
    const std::string tables = AllTables();
    for (const char* field :
         {"PMT PID", "PCR PID", "Centre Frequency", "Service Name : 'Rai 1'", "Event Name",
          "Application Name", "Constellation : 64-QAM", "Individual Addressing Info"}) {
        EXPECT_THAT(tables, HasSubstr(field));
    }
    EXPECT_THAT(Undecoded(tables), IsEmpty());
}

// Raw sections as a stream, each on the PID that the standard, the PAT or the MGT gives it.
Bytes StreamOf(const std::vector<Bytes>& sections) {
    std::map<uint16_t, uint16_t> pmtPids;
    std::map<uint16_t, uint16_t> mgtPids;
    // A first pass over the sections collects the PIDs, so a PMT or an EIT may come before the PAT
    // or MGT that places it.
    for (const Bytes& section : sections) {
        // Leaves out the 8 header bytes and the 4 of the CRC. A short section gives an empty
        // range: of 10 bytes, 6 remain without the CRC and min skips those 6. A section must have
        // at least 4 bytes, or the unsigned subtraction wraps.
        BitReader in(
            ByteSpan(section).first(section.size() - 4).subspan(std::min<size_t>(8, section.size() - 4)));
        // The protocol version, 1 byte, and the number of tables, 2 bytes, stand before the first
        // entry.
        if (section[0] == TableId::Mgt) in.SkipBytes(3);
        while (section[0] == TableId::Pat && in.HasMore()) {
            const auto program = in.Read<uint16_t>();
            // The mask drops the three reserved bits above the 13 of the PID: 0xE040 becomes
            // 0x0040.
            pmtPids[program] = in.Read<uint16_t>() & kNullPid;
        }
        // The last 2 bytes are the length of the table's own descriptors, not another entry.
        while (section[0] == TableId::Mgt && in.BytesLeft() > 2) {
            const auto type = in.Read<uint16_t>();
            mgtPids[type] = in.Read<uint16_t>() & kNullPid;
            // Skips 3 reserved bits, 5 of version, 32 of size and 4 reserved, which is 44. The 12
            // bits after them give the length of the entry's descriptors, which are skipped to
            // reach the next entry.
            in.SkipBits(44);
            in.SkipBytes(in.ReadBits(12));
        }
    }
    // The order of the tests matters, since each range begins where the one before it ended. The
    // PMT has to come first: its id of 0x02 is below that of the NIT and would be returned as the
    // PID.
    const auto pidOf = [&](const Bytes& section) -> uint16_t {
        const uint8_t id = section[0];
        if (id == TableId::Pmt) return pmtPids[section[3] << 8 | section[4]];
        if (id < TableId::Nit) return id;
        if (id <= TableId::NitOther) return kNitPid;
        if (id <= TableId::Bat) return kSdtPid;
        if (id < TableId::Tdt) return kEitPid;
        if (id <= TableId::Tot) return kTdtPid;
        // EIT and ETT sections do not tell which MGT entry they belong to, so they share the PIDs
        // listed for types 0x0100 and 0x0200.
        if (id == TableId::AtscEit) return mgtPids[0x0100];
        return id == TableId::Ett ? mgtPids[0x0200] : kPsipBasePid;
    };
    // Grouping gives the builder one call for each PID, with its sections in the order they were
    // read.
    std::map<uint16_t, std::vector<Bytes>> byPid;
    for (const Bytes& section : sections) {
        byPid[pidOf(section)].push_back(section);
    }
    StreamBuilder builder;
    for (const auto& [pid, ofPid] : byPid) {
        builder.Sections(pid, ofPid, {1s});
    }
    // The sections bring no PCRs, so a PID of their own carries them and gives the stream its
    // rate.
    return builder.Pcr(0x1FF0).Build(3s);
}

TEST_F(Trees, RealPsipSections) {
    SKIP_WITHOUT_CAPTURES();
    Analyse(Mode::Atsc);
    window_.PlayToEnd(StreamOf(SplitSections(
        Join({ReadFile(CapturePath("atsc-psip.bin")), ReadFile(CapturePath("atsc-rrt.bin"))}))));

    EXPECT_THAT(RowText(Services(), {"TS ID", "4-1"}), HasSubstr("S06 SM2"));
    const std::string tables = AllTables();
    for (const char* field : {"ID:0xC7 MGT", "Service Location Descriptor", "Title", "Extended Text Message",
                              "UTC Time", "'U.S. (50 states + possessions)'", "'TV-MA'"}) {
        EXPECT_THAT(tables, HasSubstr(field));
    }
    EXPECT_THAT(Undecoded(tables), IsEmpty());
}

TEST_F(Trees, RealSatelliteSections) {
    SKIP_WITHOUT_CAPTURES();
    Analyse(Mode::Dvb);
    window_.Configure([](_QUELDO_CONFIG_t& config) { config.display.s4_AnalyzeOtherSI = 1; });
    window_.PlayToEnd(StreamOf(SplitSections(ReadFile(CapturePath("dvbs-astra.bin")))));

    const std::string tables = AllTables();
    for (const char* field : {"CA PID : 0x01D2", "Linkage Type", "Bouquet Name", "Rating Info"}) {
        EXPECT_THAT(tables, HasSubstr(field));
    }
    EXPECT_THAT(Undecoded(tables), IsEmpty());

    // Its NIT has 104 transport streams in 3 sections, as the independent decoding of the capture lists.
    const RowPath nit = {"Table Information", "ID:0x40 NIT-Actual", "Network ID: 0x0001"};
    const std::vector<std::string> streams = ChildTexts(Tables(), nit);
    // Counts by prefix because other rows, such as "Table Info", are children of the same network.
    EXPECT_EQ(
        std::ranges::count_if(streams, [](const std::string& row) { return row.starts_with("TS ID : 0x"); }),
        104);
    EXPECT_THAT(ChildTexts(Tables(), {nit[0], nit[1], nit[2], "Table Info"}),
                Contains("Num of Sections : 3"));

    // Counts the same transport streams a second way, from the syntax of the single sections. The
    // table has to be chosen before its sections can be clicked, and each click shows one section,
    // so the count adds up over the three.
    window_.Press("Table History");
    ClickRow(window_.Tree("tableList"), {window_.Frame().Context().names.GetTableShortName(TableId::Nit)});
    int64_t inHistory = 0;
    for (const char* section : {"Section : 000", "Section : 001", "Section : 002"}) {
        ClickRow(window_.Tree("sectionHistory"), {"[PID:0x0010]", "[Current]", section});
        TreeView& syntax = window_.Tree("sectionSyntax");
        syntax.ExpandAll();
        std::istringstream rows(DumpRows(syntax));
        for (std::string row; std::getline(rows, row);) {
            // The two leading spaces belong to the prefix, so a row with the same text at a deeper
            // indent is not counted.
            inHistory += row.starts_with("  TS Info |") ? 1 : 0;
        }
    }
    EXPECT_EQ(inHistory, 104);
}

}  // namespace
}  // namespace strevan::test
