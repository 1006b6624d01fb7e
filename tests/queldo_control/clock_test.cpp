// Time from the stream's own clock: the checks judged against what the PCR values in the packets say, on
// streams of constant and of varying rate, across gaps, jumps and outages.
#include <fmt/format.h>

#include <regex>

#include "queldo_control/engine_driver.h"
#include "queldo_control/packets/stream_time.h"
#include "queldo_control/pcr_reader.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

constexpr uint16_t kVideoPid = 0x101;
// At the builder's default rate and at this rate, nulls are most of a stream: taking some out varies its
// rate tenfold.
constexpr uint32_t kRoomyRate = 30'000'000;
constexpr size_t kThinning[] = {1, 12, 3, 24, 6};

std::vector<std::string> Containing(const std::vector<std::string>& lines, std::string_view text) {
    std::vector<std::string> found;
    std::ranges::copy_if(lines, std::back_inserter(found),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
    return found;
}

int64_t MsIn(const std::string& line) {
    static const std::regex kMs("(-?[0-9]+) ms[\\] ]");
    std::smatch match;
    return std::regex_search(line, match, kMs) ? std::stoll(match[1]) : INT64_MIN;
}

// PCRs alternately 35 and 80 ms apart, at a constant rate or with the bytes between them varying tenfold.
Bytes UnevenPcrs(bool isVariable) {
    Multiplex mux{.length = 4s, .bitRate = kRoomyRate};
    mux.pcrPeriod = 115ms;
    Bytes stream = mux.Builder().Pcr(kVideoPid, {115ms, 37ms}).Build(mux.length);
    if (isVariable) stream = ThinNullPackets(stream, kVideoPid, kThinning);
    return stream;
}

TEST(PcrRepetition, IsJudgedOnThePcrValues) {
    for (const bool isVariable : {false, true}) {
        SCOPED_TRACE(isVariable);
        const Bytes stream = UnevenPcrs(isVariable);
        const auto pcrs = ReadPcrs(stream, kVideoPid);
        std::vector<size_t> packets;
        for (size_t k = 1; k < pcrs.size(); ++k) {
            packets.push_back(pcrs[k].index - pcrs[k - 1].index);
            // A PCR rides on a packet, the next due.
            const int64_t ms = (pcrs[k].value - pcrs[k - 1].value) / kTicksPerMs;
            EXPECT_TRUE(std::abs(ms - 35) <= 1 || std::abs(ms - 80) <= 1) << ms;
        }
        if (isVariable) {
            EXPECT_GE(std::ranges::max(packets), 10 * std::ranges::min(packets));
        }

        EngineDriver engine;
        engine.Analyse(stream);
        const auto expected = PcrErrorsOf(stream, kVideoPid, 1);
        ASSERT_GE(expected.size(), 20U);
        EXPECT_THAT(engine.ErrorLines(), ElementsAreArray(expected));
    }
}

// A step without discontinuity_indicator of +1.8 s, and one back by 20 ms, each raise 2.3 with the step;
// nothing is blind around them: a gap in the PCRs before the first, and sections too close after it, raise
// theirs.
TEST(PcrJumps, AreRaisedAndMeasuredThrough) {
    for (const bool isVariable : {false, true}) {
        SCOPED_TRACE(isVariable);
        Multiplex mux{.length = 6s, .bitRate = kRoomyRate};
        const Bytes sdt = Sdt({{1, "Test 1"}});
        Bytes stream = mux.Builder()
                           .Section(kSdtPid, sdt, {.start = 2115ms})
                           .Section(kSdtPid, sdt, {.start = 2135ms})
                           .Build(mux.length);
        const auto indexes = FindPcrPackets(stream, kVideoPid);
        // PCRs 30 ms apart from 2 ms on: 90 ms without them, then the time base jumps.
        RemovePcr(stream, indexes[68]);
        RemovePcr(stream, indexes[69]);
        ShiftTimeBase(stream, indexes[70], 1800 * kPcrHz / 1000);
        ShiftTimeBase(stream, indexes[140], -50 * kPcrHz / 1000);
        if (isVariable) stream = ThinNullPackets(stream, kVideoPid, kThinning);

        EngineDriver engine;
        engine.Analyse(stream);
        auto lines = engine.ErrorLines();
        const auto sdts = Containing(lines, "3.5 \tSDT Actual Repetition Error");
        std::erase_if(lines,
                      [](const std::string& line) { return line.find("3.5 \t") != std::string::npos; });
        const auto expected = PcrErrorsOf(stream, kVideoPid, 1);
        EXPECT_THAT(expected, Contains(HasSubstr("1890 ms without")));
        EXPECT_THAT(expected, Contains(HasSubstr("-20 ms without")));
        if (!isVariable) {
            EXPECT_THAT(expected, Contains(HasSubstr(", 90 ms]")));
        }
        EXPECT_THAT(lines, ElementsAreArray(expected));

        const auto times = PacketTimes(stream, kVideoPid);
        const auto starts = Starts(stream, kSdtPid, TableId::Sdt);
        std::vector<int64_t> tooSoon;
        for (size_t i = 1; i < starts.size(); ++i) {
            const int64_t ms = (times[starts[i]] - times[starts[i - 1]]) / kTicksPerMs;
            if (ms <= 25) tooSoon.push_back(ms);
        }
        ASSERT_EQ(tooSoon.size(), 1U);
        ASSERT_EQ(sdts.size(), 1U);
        EXPECT_NEAR(MsIn(sdts[0]), tooSoon[0], 1);
        // The PAT kept coming every 100 ms, on either side of both jumps.
        const _TABLE_REPETITION_Unit_t_& pats = *engine.api->Get_SectionRepetition(kPatPid, TableId::Pat);
        EXPECT_EQ(pats.count, 59U);
        if (!isVariable) {
            EXPECT_NEAR(pats.minimum, 100, 1);
            EXPECT_NEAR(pats.maximum, 100, 1);
        }
    }
}

// A PCR that repeats the value before it stands still, a discontinuity that tells no rate, and a program's
// first two PCRs tell none of their own yet: a step of hours after either is a jump, and the time lines do
// not run on by hours, raising everything that stays away as they would.
TEST(PcrJumps, AfterARepeatedValueOrAtTheFirstStep) {
    constexpr int64_t kHours = int64_t{6} * 3600 * kPcrHz;
    // At a varying rate only the first step: after a repeated value the time across the jump comes from the
    // bytes at the rate before it, a guess that the bytes of a varying rate can make ten times too long.
    for (const auto& [jump, isVariable] :
         {std::pair{size_t{1}, false}, std::pair{size_t{40}, false}, std::pair{size_t{1}, true}}) {
        SCOPED_TRACE(testing::Message() << jump << (isVariable ? " variable" : " constant"));
        Multiplex mux{.length = 3s, .bitRate = kRoomyRate};
        Bytes stream = mux.Build();
        const auto indexes = FindPcrPackets(stream, kVideoPid);
        if (jump > 1) {
            const auto pcrs = ReadPcrs(stream, kVideoPid);
            ShiftTimeBase(stream, indexes[jump - 1], pcrs[jump - 2].value - pcrs[jump - 1].value);
        }
        ShiftTimeBase(stream, indexes[jump], kHours);
        ShiftTimeBase(stream, indexes[jump + 1], -kHours);
        if (isVariable) stream = ThinNullPackets(stream, kVideoPid, kThinning);

        EngineDriver engine;
        engine.Analyse(stream);
        const auto expected = PcrErrorsOf(stream, kVideoPid, 1);
        // The two jumps, the value that stood still, and nothing that stays away.
        ASSERT_EQ(expected.size(), jump > 1 ? 3U : 2U);
        EXPECT_THAT(expected, Each(HasSubstr("PCR Discontinuity Indicator Error")));
        EXPECT_THAT(engine.ErrorLines(), ElementsAreArray(expected));
    }
}

// A jump in the middle of an absence: the absence goes on counting in the time that elapsed.
TEST(Absences, CountAcrossAJump) {
    Multiplex mux{.length = 14s, .bitRate = kRoomyRate};
    Bytes stream = mux.Build();
    // The NIT and the PAT stay away, and the time base jumps by 1.8 s while they do.
    const auto times = PacketTimes(stream, kVideoPid);
    const auto isAway = [&](size_t index, uint16_t pid) {
        const Duration time = (times[index] - times[0]) * 1000ns / 27;
        return (pid == kNitPid && time >= 1s && time < 12s) ||
               (pid == kPatPid && time >= 2s && time < 10150ms);
    };
    std::map<uint16_t, int> lost;
    for (size_t i = 0; i < times.size(); ++i) {
        const Packet packet = PacketAt(stream, i);
        const uint16_t pid = PidOf(packet);
        if (isAway(i, pid)) {
            ++lost[pid];
            MakeNull(packet);
        } else if (lost[pid] != 0) {
            // The counters go on as if the packets had only paused.
            ShiftCounters(stream, i, -std::exchange(lost[pid], 0));
        }
    }
    const auto pcrs = FindPcrPackets(stream, kVideoPid);
    ShiftTimeBase(stream, pcrs[150], 1800 * kPcrHz / 1000);
    stream = ThinNullPackets(stream, kVideoPid, kThinning);

    EngineDriver engine;
    engine.Analyse(stream);
    auto lines = engine.ErrorLines();
    // The jump, and what the bytes across it say of the time.
    EXPECT_THAT(Containing(lines, "2.3 \t"), ElementsAreArray(PcrErrorsOf(stream, kVideoPid, 1)));
    std::erase_if(lines, [](const std::string& line) { return line.find("2.3 \t") != std::string::npos; });
    // Found from the packets: the arrivals on either side of each absence, in the time that elapsed.
    const auto elapsed = PacketTimes(stream, kVideoPid);
    const auto gap = [&](uint16_t pid, uint8_t tableId) {
        const auto starts = Starts(stream, pid, tableId);
        int64_t longest = 0;
        for (size_t i = 1; i < starts.size(); ++i) {
            longest = std::max(longest, elapsed[starts[i]] - elapsed[starts[i - 1]]);
        }
        return longest / kTicksPerMs;
    };
    const int64_t nitGap = gap(kNitPid, TableId::Nit);
    const int64_t patGap = gap(kPatPid, TableId::Pat);
    // Across the jump the bytes at the rate before tell the time, which a varying rate makes longer.
    EXPECT_GT(nitGap, 12000);
    EXPECT_LT(nitGap, 12500);
    EXPECT_GT(patGap, 8200);
    EXPECT_LT(patGap, 8700);

    // Half a second after each time its limit passed: once for the NIT, 10 s.
    const auto nits = Containing(lines, "3.1 \tNIT Actual Repetition Error");
    ASSERT_EQ(nits.size(), 1U);
    EXPECT_EQ(MsIn(nits[0]), 10500);
    // For the PAT, 0.5 s, every half second from a second on, and as it comes back if that is within half a
    // second of the limit passing.
    const auto pats = Containing(lines, "1.3 \tPAT Repetition Error");
    const auto absent = static_cast<size_t>((patGap - 500 - 1) / 500);
    const bool comesLate = patGap > 500 * static_cast<int64_t>(absent + 1);
    ASSERT_EQ(pats.size(), absent + (comesLate ? 1 : 0));
    for (size_t i = 0; i < absent; ++i) {
        EXPECT_EQ(MsIn(pats[i]), 1000 + 500 * static_cast<int64_t>(i));
    }
    if (comesLate) {
        EXPECT_NEAR(MsIn(pats.back()), patGap, 2);
    }
    // And nothing else but the jump.
    std::erase_if(lines, [](const std::string& line) {
        return line.find("NIT Actual") != std::string::npos ||
               line.find("PAT Repetition") != std::string::npos;
    });
    EXPECT_THAT(lines, IsEmpty());
}

// The tables that must be there are awaited from the start, a PMT from the PAT that lists it.
TEST(FirstCopies, ThatComeLateAreRaised) {
    Multiplex mux{.length = 3s};
    mux.periods[TableId::Pat] = 0s;
    mux.periods[TableId::Pmt] = 0s;
    const Bytes pat = Pat({{1, 0x100}});
    const Bytes pmt = mux.programs[0].PmtSection();
    const Bytes stream = mux.Builder()
                             .Section(kPatPid, pat, {100ms, 800ms})
                             .Section(0x100, pmt, {475ms, 1350ms})
                             .Build(mux.length);
    EngineDriver engine;
    engine.Analyse(stream);
    const auto times = PacketTimes(stream, kVideoPid);
    const auto first = [&](uint16_t pid, uint8_t tableId) { return Starts(stream, pid, tableId).front(); };
    const int64_t patLate = (times[first(kPatPid, TableId::Pat)] - times[0]) / kTicksPerMs;
    const int64_t pmtLate =
        (times[first(0x100, TableId::Pmt)] - times[first(kPatPid, TableId::Pat)]) / kTicksPerMs;
    EXPECT_NEAR(patLate, 800, 1);
    EXPECT_NEAR(pmtLate, 550, 1);
    // Nothing announced the streams in the half second after the PAT.
    auto lines = engine.ErrorLines();
    std::ranges::sort(lines);
    EXPECT_THAT(lines,
                testing::ElementsAre(
                    fmt::format("TR101290 \t1.3 \tPAT Repetition Error [{} ms]", patLate),
                    fmt::format("TR101290 \t1.5 \tPMT Repetition Error [Program:0x0001, {} ms]", pmtLate),
                    "TR101290 \t3.4 \tUnreferenced PID Error [PID:0x0101]",
                    "TR101290 \t3.4 \tUnreferenced PID Error [PID:0x0102]"));
}

// 3.4 by stream time, whatever the rate typed in and so the size of the buffers: a PID that its PMT lists
// within half a second of the PAT is announced, one that none lists is not.
TEST(UnreferencedPids, AreJudgedByStreamTime) {
    Multiplex mux{.length = 3s};
    mux.periods[TableId::Pmt] = 0s;
    Bytes pmt = mux.programs[0].PmtSection();
    mux.programs[0].tracks.push_back({StreamType::PrivatePes, 0x150});
    mux.programs[0].version = 1;
    const Bytes later = mux.programs[0].PmtSection();
    const Bytes stream = mux.Builder()
                             .Section(0x100, pmt, {100ms, 0ms, 1s})
                             .Section(0x100, later, {100ms, 1400ms})
                             .Payload(0x150, Bytes(1), {20ms, 1s})
                             .Payload(0x777, Bytes(1), {20ms, 1s})
                             .Build(mux.length);
    for (const uint32_t rate : {kDefaultBitRate / 3, kDefaultBitRate, kDefaultBitRate * 3}) {
        SCOPED_TRACE(rate);
        EngineDriver engine;
        engine.SetMode(Mode::Dvb);
        engine.Choose(stream);
        engine.api->Set_File_AverageBitrate(rate);
        engine.PlayToEnd();
        const auto lines = engine.ErrorLines();
        // Both from 1 s on, every half second; only 0x150 is listed, from 1.4 s on.
        EXPECT_THAT(lines, Each(HasSubstr("3.4 \tUnreferenced PID Error [PID:0x0")));
        EXPECT_EQ(Containing(lines, "[PID:0x0777]").size(), 3U);
        EXPECT_EQ(Containing(lines, "[PID:0x0150]").size(), 0U);
    }
}

// During an outage of its PCRs a program's time stamps are timed between the PCRs on either side of it.
TEST(TimeStamps, AreTimedAcrossAnOutageOfTheirPcrs) {
    Multiplex mux{.length = 6s, .bitRate = kRoomyRate, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    // Sound every 24 ms, but for about two seconds.
    Bytes frame = Hex("FFFD4400");
    frame.resize(192, 0x55);
    ElementaryStream sound{0xC0};
    for (Duration time = 0ms; time < mux.length; time += 24ms) {
        if (time < 2016ms || time >= 4046ms) sound.units.push_back({frame, time});
    }
    mux.programs[1].tracks[1].content = sound;
    Bytes stream = mux.Build();
    const auto times = PacketTimes(stream, kVideoPid);
    for (const size_t index : FindPcrPackets(stream, 0x201)) {
        const Duration time = (times[index] - times[0]) * 1000ns / 27;
        if (time >= 2s && time < 4s) RemovePcr(stream, index);
    }
    stream = ThinNullPackets(stream, kVideoPid, kThinning);
    EngineDriver engine;
    engine.Analyse(stream);
    const auto lines = engine.ErrorLines();

    // On the clock of its program, the second.
    const auto elapsed = PacketTimes(stream, 0x201);
    const auto starts = Starts(stream, 0x202, std::nullopt);
    int64_t gap = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        gap = std::max(gap, (elapsed[starts[i]] - elapsed[starts[i - 1]]) / kTicksPerMs);
    }
    EXPECT_GT(gap, 2000);
    EXPECT_LT(gap, 2100);
    EXPECT_THAT(lines, Each(Not(HasSubstr("PTS-PCR"))));
    EXPECT_THAT(lines, Each(Not(HasSubstr("2.4"))));
    // Half a second after each time its limit passed, and as it comes if that is within half a second of it.
    const auto stamps = Containing(lines, "2.5 \tPTS Repetition Error");
    const auto absent = static_cast<size_t>((gap - 500 - 1) / 700);
    const bool comesLate = gap > 700 * static_cast<int64_t>(absent + 1);
    ASSERT_EQ(absent, 2U);
    ASSERT_EQ(stamps.size(), absent + (comesLate ? 1 : 0));
    EXPECT_THAT(stamps, Each(HasSubstr("[Program:0x0002, PID:0x0202, ")));
    EXPECT_EQ(MsIn(stamps[0]), 1200);
    EXPECT_EQ(MsIn(stamps[1]), 1900);
    if (comesLate) {
        EXPECT_NEAR(MsIn(stamps[2]), gap, 1);
    }
    // The PCRs of the second program stayed away; the first kept its own.
    EXPECT_THAT(Containing(lines, "2.3 \t"), Each(HasSubstr("[Program:0x0002, PCR PID:0x0201, ")));
    EXPECT_THAT(Containing(lines, "2.3 \tPCR Discontinuity"),
                ElementsAreArray(Containing(PcrErrorsOf(stream, 0x201, 2), "2.3 \tPCR Discontinuity")));
}

// ETSI TR 101 290, 5.3.2: judged from the PCRs before, by offsets of 188 bytes a packet.
TEST(PcrAccuracy, DependsOnNeitherThePacketSizeNorWhatComesLater) {
    Bytes stream = Multiplex{.length = 8s}.Build();
    const auto pcrs = FindPcrPackets(stream, kVideoPid);
    ShiftPcr(stream, pcrs[41], 19);
    Bytes moved = stream;
    for (size_t i = 41 + 5 * 1000 / 30; i < pcrs.size(); ++i) {
        ShiftPcr(moved, pcrs[i], (i % 2 == 0 ? 1 : -1) * 40);
    }
    const std::string late = "TR101290 \t2.4 \tPCR Accuracy Error [Program:0x0001, PCR PID:0x0101, 704 ns]";
    for (const Bytes& variant : {stream, WithPacketSize(stream, 204)}) {
        EngineDriver engine;
        engine.Analyse(variant);
        EXPECT_THAT(engine.ErrorLines(), testing::ElementsAre(late));
    }
    // PCRs 1.5 µs off five seconds later raise theirs, and change nothing before them.
    for (const Bytes& variant : {moved, WithPacketSize(moved, 192)}) {
        EngineDriver engine;
        engine.Analyse(variant);
        const auto lines = engine.ErrorLines();
        ASSERT_GT(lines.size(), 1U);
        EXPECT_EQ(lines.front(), late);
        EXPECT_THAT(std::vector(lines.begin() + 1, lines.end()), Each(HasSubstr("2.4 \tPCR Accuracy Error")));
    }
}

// Times and accuracies are rounded as the library rounds them: halves away from zero, on either side of 2^52.
TEST(NearestWhole, RoundsAsTheLibraryDoes) {
    for (const double value : {0.0, -0.0, 0.49999999999999994, 0.5, 1.5, 2.5, -0.5, -1.5, -2.5, 704.4999999,
                               -1e6 - 0.5, 0x1p52 - 0.5, -(0x1p52 - 1.5), 0x1p52, 0x1p53 + 2, -0x1p62}) {
        EXPECT_EQ(NearestWhole(value), std::llround(value)) << value;
    }
}

}  // namespace
}  // namespace strevan::test
