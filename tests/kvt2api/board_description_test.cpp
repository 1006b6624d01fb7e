#include <cstdlib>

#include "kvt2api/board_test.h"

namespace strevan::test {
namespace {

using testing::HasSubstr;
using BoardFile = BoardTest;

TEST_F(BoardFile, AFaultIsNamedWithItsLine) {
    folder.Write("a.ts", "");
    const std::pair<const char*, const char*> cases[] = {
        {"# a comment\n\nboard type=9", "line 3: \"type\" must be one of none, 1"},
        {"board", "line 1: \"type\" is missing"},
        {"board type=7 colour=red", "line 1: a board has no setting \"colour\""},
        {"board type=7 input", "line 1: \"input\" has no value"},
        {"board type=7 input=b.ts", "line 1: cannot read"},
        {"board type=7 input=a.ts rate=fast", "line 1: \"rate\" must be a number"},
        {"board type=7 output=nowhere/out.ts", "line 1: the folder of"},
        {"board type=2 serial=ABCDEFGHI", "line 1: a modulator's serial number"},
        {"board type=2\ncarrier khz=521000 standard=8vsb", "line 2: a carrier must follow a receiver board"},
        {"board type=8\ncarrier khz=498000 standard=dvb-t\nplp id=1 stream=a.ts", "line 3: only dvb-t2"},
        {"tuner", "line 1: \"tuner\" is not board, carrier or plp"},
    };
    for (const auto& [text, message] : cases) {
        try {
            ParseBoards(text, folder.Path());
            ADD_FAILURE() << text;
        } catch (const DescriptionError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
    }
}

TEST_F(BoardFile, TheVariableNamesItAndItsPathsStartBesideIt) {
    const auto input = folder.Write("my input.ts", "");
    setenv("STREVAN_BOARD",
           folder.Write("boards.txt", "board type=6 input=\"my input.ts\"  # bench\r\n").c_str(), 1);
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
    EXPECT_EQ(Capture(10ms).at(0), 0x47);
}

}  // namespace
}  // namespace strevan::test
