// A kill -9 at any moment leaves recordings, logs and settings that load.
#include <random>

#include "platform/program_folder.h"
#include "platform/utf16.h"
#include "queldo_control/engine_driver.h"
#include "support/child_process.h"

namespace strevan::test {
namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Starts a separate writer process in a scratch folder, kills it at a random moment, and then
// loads what it left behind. The recording test reads the files back through an engine in this
// process, while the settings test boots a fresh API on them. The last test needs no process: it
// lays half a settings file beside the whole one between two boots.
constexpr int kRounds = 3;

// kill_target, with the board of `folder`.
ChildProcess Target(const char* command, const ScratchFolder& folder) {
    // The board path holds the folder because the child changes into that folder, where its own
    // relative paths then resolve.
    return ChildProcess(ProgramFolder() / "kill_target", {command, folder.Path()},
                        {"STREVAN_BOARD=" + (folder.Path() / "board.txt").string()});
}

class KillTest : public testing::Test {
protected:
    KillTest() { RecordProperty("seed", std::to_string(seed_)); }

    // Up to a second, so that a kill finds the writers anywhere in their work.
    Duration AnyMoment() {
        return std::chrono::microseconds(std::uniform_int_distribution(0, 1'000'000)(random_));
    }

    // Must stay declared before `random_`, which is initialised from it. The seed is recorded and
    // traced, so a failing run's delays can be drawn again.
    const unsigned seed_ = std::random_device()();
    std::mt19937 random_{seed_};
};

// Every 100 ms a video packet is lost, so the event recording always has alarms.
Bytes LossyStream() {
    Bytes stream = Multiplex{.length = 2s}.Build();
    const std::vector<size_t> video = FindPackets(stream, 0x101);
    // With 200 video packets the step is 10, which loses 20 packets over 2 s. The stream needs at
    // least 20 video packets, as fewer would make the step 0 and the loop endless.
    for (size_t i = 0; i < video.size(); i += video.size() / 20) {
        LosePacket(stream, video[i]);
    }
    return stream;
}

TEST_F(KillTest, LeavesRecordingsAndLogsThatLoad) {
    SCOPED_TRACE(seed_);
    const Bytes stream = LossyStream();
    EngineDriver reader;
    for (int round = 0; round < kRounds; ++round) {
        const ScratchFolder folder;
        folder.Write("input.ts", stream);
        folder.Write("board.txt", "board type=7 input=input.ts");
        ChildProcess target = Target("record", folder);
        const auto written = [&](std::string_view prefix) {
            const auto files = folder.Find(prefix);
            // The size bound also serves the text logs: the caption heading takes 34 bytes in
            // UTF-16, so a longer file has entries behind it.
            return !files.empty() && file_size(files.back()) > kPacketSize;
        };
        ASSERT_TRUE(Eventually(
            [&] { return written("Record_") && written("Event_") && written("Log_") && written("CC_"); }));
        SleepFor(AnyMoment());
        ASSERT_TRUE(target.Kill());

        for (const std::string_view prefix : {"Record_", "Event_"}) {
            for (const auto& recording : folder.Find(prefix)) {
                SCOPED_TRACE(recording.string());
                reader.Analyse(ReadFile(recording));
                EXPECT_THAT(reader.Units(), Not(IsEmpty()));
                EXPECT_NE(reader.api->Get_TR_data()->syncLoss.state, TrState::Error);
            }
        }
        EXPECT_THAT(ReadUtf16File(folder.Find("Log_").at(0)), HasSubstr("Input : TS Input: ASI\r\n"));
        EXPECT_THAT(ReadUtf16File(folder.Find("CC_").at(0)), StartsWith("Strevan CC Data\r\n"));
    }
}

TEST_F(KillTest, DuringASaveOfTheSettingsLeavesAFileThatLoads) {
    SCOPED_TRACE(seed_);
    const ScratchFolder folder;
    folder.Write("board.txt", "board type=7");
    for (int round = 0; round < kRounds; ++round) {
        ChildProcess target = Target("save", folder);
        // The folder outlives the rounds, so from the second on the file is already there and the
        // kill may also land in the boot that reads it.
        ASSERT_TRUE(Eventually([&] { return exists(folder.Path() / "config_US.dat"); }));
        SleepFor(AnyMoment());
        ASSERT_TRUE(target.Kill());
    }
    const SoftwareBoards board;
    RecordingHost host;
    CQueldoAPI api;
    ASSERT_EQ(api.BootInit(&host), 0U);
    EXPECT_THAT(host.TakeMessages(), IsEmpty());
}

// What a kill in the middle of a save leaves: the settings as they were, and half of the new ones beside.
TEST(Kill, InTheMiddleOfASaveKeepsTheLastSettings) {
    EngineDriver engine("board type=7");
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.display.s4_RefreshSec = 7; });
    engine.Reboot([&] {
        const Bytes saved = ReadFile("config_US.dat");
        engine.folder.Write("config_US.dat.new", ByteSpan(saved).first(saved.size() / 2));
    });
    EXPECT_THAT(engine.host.TakeMessages(), IsEmpty());
    EXPECT_EQ(engine.api->Get_Config()->display.s4_RefreshSec, 7);
    engine.Reboot();
    // The search goes by prefix, so a leftover `config_US.dat.new` would show up here as a second
    // element.
    EXPECT_THAT(engine.folder.Find("config_US.dat"),
                testing::ElementsAre(engine.folder.Path() / "config_US.dat"));
}

}  // namespace
}  // namespace strevan::test
