// PTS-PCR is judged on the 27 MHz clock, by the program's PCRs at the packet, as they are read off the bytes.
#include "queldo_control/engine_driver.h"
#include "queldo_control/pcr_reader.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr uint16_t kVideoPid = 0x101;

std::vector<std::string> PtsPcrLines(ByteSpan stream) {
    EngineDriver engine;
    engine.Analyse(stream);
    auto lines = engine.ErrorLines();
    std::erase_if(lines, [](const std::string& line) { return line.find("PTS-PCR") == std::string::npos; });
    return lines;
}

// "More than 1,000 ms" is more than 1,000 ms exactly: 1000.6 ms is, 1000 ms is not.
TEST(PtsPcr, IsComparedInTicks) {
    const Bytes clean = Multiplex{.length = 2s}.Build();
    ASSERT_THAT(PtsPcrLines(clean), IsEmpty());
    const std::vector<int64_t> times = PacketTimes(clean, kVideoPid);
    const std::vector<size_t> starts = Starts(clean, kVideoPid, std::nullopt);
    const size_t index = starts[starts.size() / 2];
    constexpr int64_t kTicksPerPts = 300;
    const auto withLead = [&](int64_t leadTicks, bool roundUp) {
        Bytes stream = clean;
        const std::span<uint8_t> pes =
            PacketAt(stream, index).subspan(kPacketSize - PayloadOf(PacketAt(stream, index)).size());
        const int64_t due = times[index] + leadTicks;
        const int64_t pts = due / kTicksPerPts + (roundUp && due % kTicksPerPts != 0 ? 1 : 0);
        const int prefix = (pes[7] >> 6) == 3 ? 3 : 2;
        std::ranges::copy(TimeStampField(prefix, pts), pes.begin() + 9);
        return stream;
    };
    EXPECT_THAT(PtsPcrLines(withLead(27'016'200, true)), ElementsAre(HasSubstr("PTS-PCR Error [1000 ms]")));
    EXPECT_THAT(PtsPcrLines(withLead(27'000'000, false)), IsEmpty());
    // Late by less than a millisecond is late too.
    EXPECT_THAT(PtsPcrLines(withLead(-13'500, true)), ElementsAre(HasSubstr("PTS-PCR Error [0 ms]")));
}

// A PAT that leaves the program out, right after a PES header 1.5 s ahead of the clock, in the same buffer:
// the tables take the PAT before the time stamps are judged, and the error was due before it.
TEST(PtsPcr, AVerdictDueStaysWhenAPatRightAfterTakesItsProgramAway) {
    Bytes stream = Multiplex{.length = 2s}.Build();
    const std::vector<int64_t> times = PacketTimes(stream, kVideoPid);
    const std::vector<size_t> starts = Starts(stream, kVideoPid, std::nullopt);
    const size_t index = starts[starts.size() / 2];
    const std::span<uint8_t> header =
        PacketAt(stream, index).subspan(kPacketSize - PayloadOf(PacketAt(stream, index)).size());
    std::ranges::copy(
        TimeStampField((header[7] >> 6) == 3 ? 3 : 2, (times[index] + 1500 * kTicksPerMs) / 300),
        header.begin() + 9);
    Bytes pat(kPacketSize, 0xFF);
    std::ranges::copy(Bytes{kSyncByte, 0x40, 0x00, 0x10, 0x00}, pat.begin());
    std::ranges::copy(Pat({}, 1), pat.begin() + 5);
    stream.insert(stream.begin() + static_cast<ptrdiff_t>((index + 1) * kPacketSize), pat.begin(), pat.end());
    EXPECT_THAT(PtsPcrLines(stream), ElementsAre(HasSubstr("PTS-PCR Error [1500 ms]")));
}

}  // namespace
}  // namespace strevan::test
