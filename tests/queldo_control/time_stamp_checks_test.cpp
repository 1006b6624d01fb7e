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

}  // namespace
}  // namespace strevan::test
