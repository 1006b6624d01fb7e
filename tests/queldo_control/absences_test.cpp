// What stays away is raised each time its limit passes, from when it is first awaited, and once more where a
// file ends. The times expected are read off the PCRs of the bytes.
#include "queldo_control/engine_driver.h"
#include "queldo_control/pcr_reader.h"

namespace strevan::test {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr uint16_t kVideoPid = 0x101;
constexpr uint16_t kAudioPid = 0x102;

// The log's lines that contain `text`, with where they stand: "position\tvalue in brackets".
std::vector<std::string> LinesOf(const std::string& log, std::string_view text) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line, '\r');) {
        if (line.find(text) == std::string::npos) continue;
        const size_t value = line.rfind(", ") != std::string::npos && line.rfind(", ") > line.rfind('[')
                                 ? line.rfind(", ") + 2
                                 : line.rfind('[') + 1;
        lines.push_back(line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1) + "\t" +
                        line.substr(value, line.rfind(']') - value));
    }
    return lines;
}

std::string LogOf(ByteSpan stream) {
    EngineDriver engine;
    engine.Analyse(stream);
    return engine.LogText();
}

// Where the file ends, on the time line of its PCRs: one packet after its last.
int64_t EndTime(const std::vector<int64_t>& times) {
    return 2 * times.back() - times[times.size() - 2];
}

std::string Line(int64_t position, int64_t ticks) {
    return std::to_string(position) + "\t" + std::to_string(ticks / kTicksPerMs) + " ms";
}

// ISO/IEC 13818-1, 2.4.4.9: the PMT names the PCR_PID, which must carry the PCRs. Named on the audio PID,
// which carries none, they stay away from the PMT on: each time the limit passes, half a second late, as
// any absence.
TEST(Absences, APcrPidWithoutPcrsIsRaisedFromThePmtOn) {
    const Multiplex mux{.length = 3s};
    Bytes stream = mux.Build();
    Program named = mux.programs[0];
    named.pcrPid = kAudioPid;
    const Bytes pmt = named.PmtSection();
    const std::vector<size_t> pmts = Starts(stream, named.pmtPid, TableId::Pmt);
    for (const size_t index : pmts) {
        std::ranges::copy(pmt, PacketAt(stream, index).begin() + kPacketHeaderSize + 1);
    }
    const std::vector<int64_t> times = PacketTimes(stream, kVideoPid);
    const int64_t since = times[pmts[0]];
    std::vector<std::string> expected;
    constexpr int64_t kLimit = 40 * kTicksPerMs;
    constexpr int64_t kGrace = 500 * kTicksPerMs;
    for (int64_t due = since + kLimit + kGrace; due < EndTime(times); due += kLimit) {
        const auto at = static_cast<int64_t>(std::ranges::lower_bound(times, due) - times.begin());
        expected.push_back(Line(at * static_cast<int64_t>(kPacketSize), due - since));
    }

    const std::string log = LogOf(stream);
    EXPECT_THAT(LinesOf(log, "PCR Repetition Error [Program:0x0001, PCR PID:0x0102"),
                ElementsAreArray(expected));
    // The PCRs of the video PID time the stream, and are fine.
    EXPECT_THAT(log, Not(HasSubstr("PCR PID:0x0101")));
}

// A file that ends while its PAT stays away: TR 101 290 asks for one at least every 0.5 s.
TEST(Absences, AFileThatEndsWhileATableStaysAwayRaisesItThere) {
    Bytes stream = Multiplex{.length = 3s}.Build();
    const std::vector<int64_t> times = PacketTimes(stream, kVideoPid);
    const std::vector<size_t> pats = Starts(stream, kPatPid, TableId::Pat);
    const size_t last = pats[pats.size() / 2];
    // The file ends 800 ms after its last PAT.
    const auto end =
        static_cast<size_t>(std::ranges::lower_bound(times, times[last] + 800 * kTicksPerMs) - times.begin());
    stream.resize(end * kPacketSize);
    for (const size_t index : FindPackets(stream, kPatPid)) {
        if (index > last) MakeNull(PacketAt(stream, index));
    }
    const std::vector<int64_t> cut = PacketTimes(stream, kVideoPid);
    EXPECT_THAT(LinesOf(LogOf(stream), "PAT Repetition Error"),
                ElementsAreArray({Line(std::ssize(stream), EndTime(cut) - cut[last])}));

    // DVB SI that never came in a file of 2.4 s: the SDT and EIT present/following at least every 2 s.
    Multiplex bare{.length = 2400ms};
    bare.periods[TableId::Sdt] = 0ms;
    bare.periods[TableId::Eit] = 0ms;
    const Bytes short_ = bare.Build();
    const std::vector<int64_t> shortTimes = PacketTimes(short_, kVideoPid);
    const std::string log = LogOf(short_);
    const std::string atEnd = Line(std::ssize(short_), EndTime(shortTimes) - shortTimes[0]);
    EXPECT_THAT(LinesOf(log, "SDT Actual Repetition Error"), ElementsAreArray({atEnd}));
    EXPECT_THAT(LinesOf(log, "EIT Actual P/F Repetition Error"), ElementsAreArray({atEnd}));
    // A file that ends as it should raises nothing there.
    EXPECT_THAT(LinesOf(LogOf(Multiplex{.length = 3s}.Build()), "Error"), IsEmpty());
}

}  // namespace
}  // namespace strevan::test
