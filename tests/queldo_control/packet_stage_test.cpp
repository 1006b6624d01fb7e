// Sync bytes that are damaged where they are due: each is counted, and only its own packet is lost, in the
// analysis and in the recording alike. What is expected is read off the bytes on the packet grid.
#include <random>

#include "platform/utf16.h"
#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// A real multiplex looped to `packets` packets, with a sync byte corrupted at a random place every hundred
// packets or so, never two in a row: some with a single good packet between them.
Bytes WithIsolatedBadSyncBytes(ByteSpan capture, size_t packets) {
    Bytes stream;
    stream.reserve(packets * kPacketSize);
    while (stream.size() < packets * kPacketSize) {
        const size_t take = std::min(capture.size(), packets * kPacketSize - stream.size());
        stream.insert(stream.end(), capture.begin(), capture.begin() + static_cast<ptrdiff_t>(take));
    }
    std::mt19937 random(45);
    std::uniform_int_distribution<size_t> gap(2, 196);
    std::uniform_int_distribution<int> byte(0, 0xFE);
    for (size_t index = 50; index < packets; index += gap(random)) {
        const int value = byte(random);
        stream[index * kPacketSize] = static_cast<uint8_t>(value >= kSyncByte ? value + 1 : value);
    }
    return stream;
}

TEST(SyncBytes, EachCorruptedOneIsCountedAndCostsOnlyItsPacket) {
    SKIP_WITHOUT_CAPTURES();
    const Bytes stream = WithIsolatedBadSyncBytes(ReadFile(CapturePath("dvbt-rai-mux.ts")), 400'000);
    // Our own count, from the bytes on the grid.
    Bytes good;
    size_t corrupted = 0;
    size_t besideOne = 0;
    for (size_t at = 0; at < stream.size(); at += kPacketSize) {
        if (stream[at] == kSyncByte) {
            good.insert(good.end(), stream.begin() + static_cast<ptrdiff_t>(at),
                        stream.begin() + static_cast<ptrdiff_t>(at + kPacketSize));
        } else {
            ++corrupted;
            besideOne += at >= 2 * kPacketSize && stream[at - 2 * kPacketSize] != kSyncByte ? 1 : 0;
        }
    }
    ASSERT_GT(corrupted, 3'500U);
    ASSERT_GT(besideOne, 10U);

    // The same in packets of 204 bytes, as a file holds them.
    for (const size_t packetSize : {188, 204}) {
        SCOPED_TRACE(packetSize);
        EngineDriver engine;
        engine.Configure([](_QUELDO_CONFIG_t& config) {
            ASSERT_TRUE(SetFieldText(config.record.sz_TsRecordPath, "cap"));
        });
        engine.api->Record();
        engine.Analyse(packetSize == kPacketSize ? stream : WithPacketSize(stream, packetSize));

        const _TR_101290_t& tr = *engine.api->Get_TR_data();
        EXPECT_EQ(tr.syncByte.count, static_cast<int32_t>(corrupted));
        const auto lines = engine.ErrorLines();
        const auto isSyncByteError = [](const std::string& line) {
            return line.find("\t1.2 \t") != std::string::npos;
        };
        EXPECT_EQ(static_cast<size_t>(std::ranges::count_if(lines, isSyncByteError)), corrupted);
        EXPECT_THAT(lines, Each(Not(HasSubstr("Sync Loss"))));
        EXPECT_EQ(tr.syncLoss.count, 0);
        const Bytes recorded = ReadFile("cap" + engine.api->Get_Status()->sz_RecordSuffix);
        EXPECT_EQ(recorded.size(), good.size());
        EXPECT_TRUE(recorded == good) << "the recording is not the good packets of the stream";
    }
}

// A packet cut short is dropped; the one that begins inside it is whole and kept. A slip of the grid loses
// sync, as TR 101 290 has it, but costs no packet that is whole.
TEST(SyncBytes, ThePacketAfterOneCutShortIsKept) {
    Bytes stream = Multiplex{.length = 2s}.Build();
    const std::vector<size_t> video = FindPackets(stream, 0x101);
    // A null packet that a video packet follows, from the middle on.
    size_t cut = 0;
    for (size_t i = video.size() / 2; cut == 0 && i < video.size(); ++i) {
        if (PidOf(PacketAt(stream, video[i] - 1)) == kNullPid) cut = video[i] - 1;
    }
    ASSERT_NE(cut, 0U);
    Bytes expected = stream;
    expected.erase(expected.begin() + static_cast<ptrdiff_t>(cut * kPacketSize),
                   expected.begin() + static_cast<ptrdiff_t>((cut + 1) * kPacketSize));
    stream.erase(stream.begin() + static_cast<ptrdiff_t>(cut * kPacketSize + 100),
                 stream.begin() + static_cast<ptrdiff_t>((cut + 1) * kPacketSize));

    EngineDriver engine;
    engine.Configure([](_QUELDO_CONFIG_t& config) {
        ASSERT_TRUE(SetFieldText(config.record.sz_TsRecordPath, "cap"));
        // The bytes that it lost move the PCRs after it.
        config.tr.s4_Chk_2_4 = 0;
    });
    engine.api->Record();
    engine.Analyse(stream);
    const auto lines = engine.ErrorLines();
    EXPECT_THAT(lines, Contains(StartsWith("TR101290 \t1.2 \tTS Sync Byte Error")));
    EXPECT_THAT(lines, Contains(StartsWith("TR101290 \t1.1 \tTS Sync Loss")));
    EXPECT_THAT(lines, Each(Not(HasSubstr("\t1.4 \t"))));
    EXPECT_TRUE(ReadFile("cap" + engine.api->Get_Status()->sz_RecordSuffix) == expected);
}

}  // namespace
}  // namespace strevan::test
