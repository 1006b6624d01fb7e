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

// The same with a PMT that drops the stream for good, as the PMTs of a pass change the programs after its
// sections: the error was due before the PMT came.
TEST(PtsPcr, AVerdictDueStaysWhenAPmtRightAfterDropsItsStream) {
    Bytes stream = Multiplex{.length = 2s}.Build();
    const std::vector<int64_t> times = PacketTimes(stream, kVideoPid);
    const std::vector<size_t> starts = Starts(stream, kVideoPid, std::nullopt);
    const size_t index = starts[starts.size() / 2];
    // The PES header after the PMT is no longer the program's: not judged.
    for (const auto& [at, leadMs] :
         {std::pair{index, 1500}, std::pair{starts[starts.size() / 2 + 1], 1700}}) {
        const std::span<uint8_t> header =
            PacketAt(stream, at).subspan(kPacketSize - PayloadOf(PacketAt(stream, at)).size());
        std::ranges::copy(
            TimeStampField((header[7] >> 6) == 3 ? 3 : 2, (times[at] + leadMs * kTicksPerMs) / 300),
            header.begin() + 9);
    }
    constexpr uint16_t kPmtPid = 0x100;
    Program program = SimpleProgram(1);
    ASSERT_EQ(program.pmtPid, kPmtPid);
    std::erase_if(program.tracks, [](const Track& track) { return track.pid == kVideoPid; });
    program.version = 1;
    // On the PMT PID's counters, which go on after it.
    uint8_t counter = 0;
    for (size_t i = 0; i <= index; ++i) {
        if (PidOf(PacketAt(stream, i)) == kPmtPid) counter = (PacketAt(stream, i)[3] & 0x0F) + 1;
    }
    Bytes pmt(kPacketSize, 0xFF);
    std::ranges::copy(Bytes{kSyncByte, 0x41, 0x00, static_cast<uint8_t>(0x10 | (counter & 0x0F)), 0x00},
                      pmt.begin());
    std::ranges::copy(program.PmtSection(), pmt.begin() + 5);
    stream.insert(stream.begin() + static_cast<ptrdiff_t>((index + 1) * kPacketSize), pmt.begin(), pmt.end());
    bool shifted = false;
    for (size_t i = index + 2; i * kPacketSize < stream.size(); ++i) {
        if (PidOf(PacketAt(stream, i)) != kPmtPid) continue;
        if (!std::exchange(shifted, true)) ShiftCounters(stream, i, 1);
        std::ranges::copy(std::span(pmt).subspan(4), PacketAt(stream, i).begin() + 4);
    }
    EXPECT_THAT(PtsPcrLines(stream), ElementsAre(HasSubstr("PTS-PCR Error [1500 ms]")));
}

}  // namespace
}  // namespace strevan::test
