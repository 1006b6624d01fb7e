/*
 * Checks which board descriptions are refused, how their faults are worded and how paths in them
 * are resolved. ParseBoards is called directly with a text and a folder, and throws a
 * DescriptionError that names the lines at fault. The other route is the STREVAN_BOARD variable:
 * it names a description file, which is read when CountDevice runs under a SoftwareDriver, and a
 * fault then goes to stderr while 0x1100B is returned. The variable belongs to the whole process,
 * so the tests that set it also unset it at the end.
 */
#include <cstdlib>
#include <cstring>

#include "common/transport_stream.h"
#include "kvt2api/board_test.h"

namespace strevan::test {
namespace {

using testing::HasSubstr;
using BoardFile = BoardTest;

// A case pairs a text with a fragment that the message must contain. Comments and blank lines
// count towards the line number: in the first case the board is on the third line after one of
// each.
TEST_F(BoardFile, AFaultIsNamedWithItsLine) {
    const Bytes packet(kPacketSize, kSyncByte);
    folder.Write("a.ts", packet);
    // One byte short of a packet, to sit just below the smallest input that is accepted.
    folder.Write("short.ts", Bytes(kPacketSize - 1, kSyncByte));
    // These names are relative, so the scratch folder has to be the current directory. The folder
    // serves two purposes: as an output that is not a file, and as a step in paths such as
    // ./sub/../link.ts, which can be followed only if sub exists.
    std::filesystem::create_directory("sub");
    std::filesystem::create_symlink("a.ts", "link.ts");
    // A hard link has no path leading back to a.ts, so comparing resolved paths would not find
    // that the two are one file. The cases with copy.ts need a comparison of the files themselves.
    std::filesystem::create_hard_link("a.ts", "copy.ts");
    const std::pair<std::string, std::string> cases[] = {
        {"# a comment\n\nboard type=9", "line 3: \"type\" must be one of none, 1"},
        {"board", "line 1: \"type\" is missing"},
        {"board type=7 colour=red", "line 1: a board has no setting \"colour\""},
        {"board type=7 input", "line 1: \"input\" has no value"},
        {"board type=7 input= type=8", "line 1: \"input\" has no value"},
        {"board type=7 input=b.ts", "line 1: cannot read"},
        {"board type=7 input=short.ts",
         "line 1: " + folder.Path().string() + "/short.ts holds less than one packet"},
        {"board type=7 input=a.ts rate=fast", "line 1: \"rate\" must be a number"},
        {"board type=7 output=nowhere/out.ts", "line 1: the folder of"},
        {"board type=7 output=sub", "line 1: " + folder.Path().string() + "/sub is a folder, not a file"},
        {"board type=2 serial=ABCDEFGHI", "line 1: a modulator's serial number"},
        {"board type=2\ncarrier khz=521000 standard=8vsb", "line 2: a carrier must follow a receiver board"},
        {"board type=8\ncarrier khz=498000 standard=dvb-t stream=a.ts\nplp id=1 stream=a.ts",
         "line 3: only dvb-t2"},
        {"tuner", "line 1: \"tuner\" is not board, carrier or plp"},
        // Quotes, and the mark that some editors put before the text.
        {"board type=7 input=\"my input.ts",
         "line 1: the quote that opens the value of \"input\" is not closed"},
        {"board type=7 input=\"a\".ts", "line 1: the value of \"input\" goes on after its closing quote"},
        {"\xEF\xBB\xBF"
         "board type=7",
         "line 1: the file begins with a byte-order mark"},
        // Carriers that a receiver would lock on without a stream, or that it could not tell apart.
        {"board type=8\ncarrier khz=498000 standard=dvb-t", "line 2: \"stream\" is missing"},
        {"board type=7\n\ncarrier khz=521000 standard=8vsb\n", "line 3: \"stream\" is missing"},
        {"board type=8\ncarrier khz=498000 standard=dvb-t2\ncarrier khz=506000 standard=dvb-t stream=a.ts",
         "line 2: a dvb-t2 carrier needs a stream, or a plp after it"},
        {"board type=8\ncarrier khz=498000 standard=dvb-c2\nboard type=7", "line 2: a dvb-c2 carrier needs"},
        {"board type=8\ncarrier khz=498000 standard=dvb-t2", "line 2: a dvb-t2 carrier needs"},
        {"board type=8\ncarrier khz=498000 standard=dvb-t stream=a.ts\ncarrier khz=498000 standard=dvb-c "
         "stream=a.ts",
         "line 3: line 2 has a carrier on 498000 kHz already"},
        // An output that would empty a file that the boards read, by any of its names.
        {"board type=7 input=a.ts output=a.ts", "line 1: the output"},
        {"board type=7 input=a.ts output=./sub/../link.ts", "line 1: the output"},
        {"board type=6 output=copy.ts\nboard type=8 input=a.ts", "line 1: the output"},
        {"board type=8 output=a.ts\ncarrier khz=498000 standard=dvb-t stream=link.ts", "line 1: the output"},
        {"board type=6\nboard type=8 output=copy.ts\ncarrier khz=498000 standard=dvb-t2\nplp id=3 "
         "stream=a.ts",
         "line 2: the output"},
        // Nor one that another board writes, which need not exist yet.
        {"board type=6 output=out.ts\nboard type=7 input=out.ts",
         "line 1: the output " + folder.Path().string() + "/out.ts is a file that line 2 reads"},
        {"board type=7 input=out.ts\nboard type=6 output=sub/../out.ts", "is a file that line 1 reads"},
        {"board type=6 output=out.ts\nboard type=7 output=./out.ts",
         "line 2: line 1 has the output " + folder.Path().string() + "/out.ts already"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParseBoards(text, folder.Path());
            // Reached only if nothing was thrown. The text is printed with the failure because all
            // cases share this one loop.
            ADD_FAILURE() << text;
        } catch (const DescriptionError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message)) << text;
        }
    }
    // None of the refused descriptions may have opened its output, since that would have emptied
    // a.ts.
    EXPECT_EQ(ReadFile("a.ts"), packet);
}

// Every fault of a file is named at once, and a board that cannot be read takes its carriers with it
// rather than have them named as carriers without a board.
TEST_F(BoardFile, AllFaultsAreNamedEachOnce) {
    const std::string text =
        "board type=9\n"
        "carrier khz=498000 standard=dvb-t\n"
        "board type=8\n"
        "carrier khz=498000 standard=dvb-t2 colour=red\n"
        "plp id=1 stream=test-signal\n"
        "carrier khz=506000 standard=dvb-t2\n"
        "carrier khz=514000 standard=dvb-t2\n"
        "# the end\n"
        "plp id=2\n";
    try {
        ParseBoards(text, folder.Path());
        ADD_FAILURE();
    } catch (const DescriptionError& error) {
        // The whole text is compared, not a part of it, which also proves the order by line and
        // that no fault is named twice.
        EXPECT_EQ(std::string(error.what()),
                  "line 1: \"type\" must be one of none, 1, 2, 3, 4, 5, 6, 7, 8\n"
                  "line 4: a carrier has no setting \"colour\"\n"
                  "line 6: a dvb-t2 carrier needs a stream, or a plp after it\n"
                  "line 7: a dvb-t2 carrier needs a stream, or a plp after it\n"
                  "line 9: \"stream\" is missing");
    }
}

TEST_F(BoardFile, AnOutputCannotEmptyTheDescriptionOrAFileThatIsRead) {
    const Bytes packet(kPacketSize, kSyncByte);
    const auto input = folder.Write("in.ts", packet);
    // The first description names itself as the output; the second names its own input by another
    // spelling. Either file would be lost if the output were opened before the check.
    for (const char* text : {"board type=7 output=boards.txt", "board type=7 input=in.ts output=./in.ts"}) {
        const auto description = folder.Write("boards.txt", text);
        // The variable is set before the driver is built and the devices are counted, so that this
        // pass uses the description just written.
        setenv("STREVAN_BOARD", description.c_str(), 1);
        SoftwareDriver driver;
        // Declared after the driver and therefore destroyed before it, so the driver is out of
        // force by the time it goes away.
        const Replacement<BoardDriver> inForce(driver);
        testing::internal::CaptureStderr();
        EXPECT_EQ(api.CountDevice(), 0x1100B);
        EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("boards.txt, line 1: the output"));
        // The bytes are compared with what was written, since a file that had been emptied would
        // still exist.
        EXPECT_EQ(ReadFile(description), Bytes(text, text + strlen(text)));
        EXPECT_EQ(ReadFile(input), packet);
    }
    unsetenv("STREVAN_BOARD");
}

TEST_F(BoardFile, TheVariableNamesItAndItsPathsStartBesideIt) {
    const auto input = folder.Write("my input.ts", Bytes(kPacketSize, kSyncByte));
    // One line tries a quoted path with a space, a comment after the last setting and a Windows
    // line ending.
    setenv("STREVAN_BOARD",
           folder.Write("boards.txt", "board type=6 input=\"my input.ts\"  # bench\r\n").c_str(), 1);
    // From the root folder the relative path leads nowhere unless it is resolved beside the
    // description file, which is what the next check demands.
    std::filesystem::current_path("/");
    EXPECT_EQ(ConfiguredBoards().at(0).input.path, input);

    folder.Write("boards.txt", "board type=6\nboard");
    SoftwareDriver driver;
    const Replacement<BoardDriver> inForce(driver);
    testing::internal::CaptureStderr();
    EXPECT_EQ(api.CountDevice(), 0x1100B);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("boards.txt, line 2: "));
    unsetenv("STREVAN_BOARD");
}

TEST_F(BoardFile, WithoutOneThereIsAReceiverWithTheTestSignal) {
    unsetenv("STREVAN_BOARD");
    ASSERT_EQ(api.CountDevice(), 1);
    ASSERT_EQ(api.OpenDevice(0), KVT_OK);
    KVT_PumpID_u id{};
    api.PumpGetID(&id);
    EXPECT_EQ(id.u2_BoardType, 7);
    EXPECT_NEAR(Get(&CKvtAPI::PumpGetRxRate), 19'392'658, 1);
    // 0x47 is the sync byte of a transport stream packet, so the capture has to begin on a packet
    // boundary. With at(), an empty capture throws instead of being read past its end.
    EXPECT_EQ(Capture(10ms).at(0), 0x47);
}

}  // namespace
}  // namespace strevan::test
