// What must not move a verdict about time: null packets taken out, an exact PCR added, a new time base
// announced, the packets repacked, datagrams lost between two PCRs (but for what the loss itself causes), a
// PCR that stands still (but for its one discontinuity). Judged on streams of our own, whose verdicts a
// reading of their bytes gives, and on every capture with PCRs, each against itself untouched.
#include <fmt/format.h>

#include <regex>

#include "queldo_control/engine_driver.h"
#include "queldo_control/pcr_reader.h"
#include "support/faults.h"
#include "support/stream_transforms.h"

namespace strevan::test {
namespace {

using testing::IsEmpty;

constexpr uint16_t kVideoPid = 0x101;
constexpr uint32_t kRoomyRate = 30'000'000;

// A verdict's text, with what it says in milliseconds apart, as that may move by the rounding of a tick.
struct Verdict {
    std::string text;
    std::vector<int64_t> ms;

    explicit Verdict(const std::string& line) {
        static const std::regex kMs("(-?[0-9]+) ms");
        text = std::regex_replace(line, kMs, "# ms");
        for (auto match = std::sregex_iterator(line.begin(), line.end(), kMs);
             match != std::sregex_iterator(); ++match) {
            ms.push_back(std::stoll((*match)[1]));
        }
    }
    bool Matches(const Verdict& other) const {
        if (text != other.text || ms.size() != other.ms.size()) return false;
        for (size_t i = 0; i < ms.size(); ++i) {
            if (std::abs(ms[i] - other.ms[i]) > 1) return false;
        }
        return true;
    }
};

// The lines of `actual` that `expected` lacks, and those of `expected` that `actual` lacks, each matched
// once, in the order they come.
std::string Differences(const std::vector<std::string>& expected, const std::vector<std::string>& actual) {
    std::vector<Verdict> missing(expected.begin(), expected.end());
    std::string extra;
    for (const std::string& line : actual) {
        const Verdict verdict(line);
        const auto found =
            std::ranges::find_if(missing, [&](const Verdict& v) { return v.Matches(verdict); });
        if (found != missing.end()) {
            missing.erase(found);
        } else {
            extra += "\n  + " + line;
        }
    }
    std::string text;
    for (const Verdict& verdict : missing) {
        text += "\n  - " + verdict.text;
    }
    return text + extra;
}

int64_t MsOf(const std::string& line) {
    const Verdict verdict(line);
    return verdict.ms.empty() ? INT64_MIN : verdict.ms.front();
}

std::vector<std::string> Without(std::vector<std::string> lines, std::string_view text) {
    std::erase_if(lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
    return lines;
}

std::vector<std::string> VerdictsOn(ByteSpan stream, Mode mode = Mode::Dvb) {
    EngineDriver engine;
    engine.Analyse(stream, mode);
    return engine.ErrorLines();
}

// What an absence of `gapMs` raises, for a limit of `limitMs` (`line` formats its time): half a second after
// the limit, and again each time the limit passes again, while it lasts; then as it comes back, if that is
// later than the last limit raised.
std::vector<std::string> AbsenceLines(const std::function<std::string(int64_t)>& line, int64_t limitMs,
                                      int64_t gapMs) {
    constexpr int64_t kGraceMs = 500;
    std::vector<std::string> lines;
    int64_t raised = 0;
    for (int64_t due = limitMs + kGraceMs; due < gapMs; due += limitMs) {
        lines.push_back(line(due));
        ++raised;
    }
    if (raised == 0 || gapMs > (raised + 1) * limitMs) lines.push_back(line(gapMs));
    return lines;
}

std::string PatLine(int64_t ms) {
    return fmt::format("TR101290 \t1.3 \tPAT Repetition Error [{} ms]", ms);
}

Duration SinceStart(const std::vector<int64_t>& times, size_t index) {
    return (times[index] - times[0]) * 1000ns / 27;
}

// The PAT's packets between `from` and `to` by `times` are lost, and its counters go on as if they had only
// paused.
void LosePats(Bytes& stream, const std::vector<int64_t>& times, Duration from, Duration to) {
    int lost = 0;
    for (const size_t index : FindPackets(stream, kPatPid)) {
        const Duration time = SinceStart(times, index);
        if (time >= from && time < to) {
            MakeNull(PacketAt(stream, index));
            --lost;
        } else if (lost != 0) {
            ShiftCounters(stream, index, std::exchange(lost, 0));
        }
    }
}

int64_t LongestPatGapMs(ByteSpan stream, const std::vector<int64_t>& times) {
    const auto starts = Starts(stream, kPatPid, TableId::Pat);
    int64_t gap = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        gap = std::max(gap, (times[starts[i]] - times[starts[i - 1]]) / kTicksPerMs);
    }
    return gap;
}

// A transformation, and how it changes the verdicts.
struct Variant {
    std::string name;
    Bytes stream;
    // Of the stream untouched, made the stream's own: what is added and what goes.
    std::vector<std::string> added;
    std::vector<std::string> removed;
    // Checks whose verdicts the change may move by its nature, left out of the comparison.
    std::vector<std::string> ignored;
    size_t packetSize = kPacketSize;
};

std::vector<std::string> Expected(std::vector<std::string> lines, const Variant& variant) {
    for (const std::string& line : variant.removed) {
        const auto found = std::ranges::find(lines, line);
        if (found != lines.end()) lines.erase(found);
    }
    lines.insert(lines.end(), variant.added.begin(), variant.added.end());
    return lines;
}

// The 2.3 lines of a PID without their program, whose number the PCR reader does not know.
std::vector<std::string> PcrLinesOf(const std::vector<std::string>& lines, uint16_t pcrPid) {
    const std::string pid = fmt::format("PCR PID:0x{:04X}", pcrPid);
    static const std::regex kProgram("Program:0x[0-9A-F]{4}, ");
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find("2.3 \t") != std::string::npos && line.find(pid) != std::string::npos)
            found.push_back(std::regex_replace(line, kProgram, ""));
    }
    return found;
}

std::vector<std::string> PcrErrorsIn(const Variant& variant, uint16_t pcrPid) {
    // A 192-byte packet has its time stamp first.
    const size_t lead = variant.packetSize == 192 ? 4 : 0;
    return PcrErrorsOf(ByteSpan(variant.stream).subspan(lead), pcrPid, 0, variant.packetSize);
}

// `byPcrs`: the 2.3 lines of the PID are those that its PCR values call for; else, those of the stream
// untouched.
void ExpectVerdicts(const std::vector<std::string>& untouched, const Variant& variant, Mode mode,
                    uint16_t pcrPid, bool byPcrs = true) {
    auto expected = Expected(untouched, variant);
    auto actual = VerdictsOn(variant.stream, mode);
    // The PCRs of the PID that the change touched: as their values say.
    const std::string pid = fmt::format("PCR PID:0x{:04X}", pcrPid);
    const auto isPcrLine = [&](const std::string& line) {
        return line.find("2.3 \t") != std::string::npos && line.find(pid) != std::string::npos;
    };
    if (byPcrs) {
        EXPECT_EQ(Differences(PcrLinesOf(PcrErrorsIn(variant, pcrPid), pcrPid), PcrLinesOf(actual, pcrPid)),
                  "")
            << variant.name;
        std::erase_if(expected, isPcrLine);
        std::erase_if(actual, isPcrLine);
    }
    for (const std::string& check : variant.ignored) {
        expected = Without(expected, check);
        actual = Without(actual, check);
    }
    EXPECT_EQ(Differences(expected, actual), "") << variant.name;
}

// The PCRs of one stretch between two PCRs: which to change, spread over the stream.
std::vector<size_t> PlacesIn(size_t pcrs) {
    std::vector<size_t> places;
    for (const size_t share : {5, 3, 2}) {
        if (pcrs / share + 3 < pcrs) places.push_back(pcrs / share);
    }
    return places;
}

// The variants that change no verdict: (a) null packets taken out, (b) an exact PCR added, (d) jumps of the
// time base announced, (h) repacked.
// `isOneProgram`: the stream's PCRs and time stamps all keep one time base, which a jump may move.
std::vector<Variant> NeutralVariants(const Bytes& stream, uint16_t pcrPid, bool isOneProgram = true) {
    std::vector<Variant> variants;
    // Null packets make no verdict of PCR accuracy either way: a stream without them has a varying rate.
    // Nor are time stamps placed between the PCRs of their program as before: by their bytes.
    const std::vector<std::string> accuracy = {"2.4 \t", "PTS-PCR"};
    variants.push_back({"without nulls", WithoutNulls(stream), {}, {}, accuracy});
    variants.push_back({"every other null", WithEveryOtherNull(stream), {}, {}, accuracy});
    const size_t pcrs = FindPcrPackets(stream, pcrPid).size();
    for (const size_t place : PlacesIn(pcrs)) {
        variants.push_back({fmt::format("no nulls after PCR {}", place),
                            WithoutNullsAfter(stream, pcrPid, place),
                            {},
                            {},
                            accuracy});
        variants.push_back(
            {fmt::format("exact PCR after PCR {}", place), WithExactPcrAfter(stream, pcrPid, place)});
    }
    const size_t place = PlacesIn(pcrs).front();
    for (const int64_t ms : {60, -500, 2000}) {
        if (!isOneProgram) break;
        Bytes jumped = stream;
        AnnounceJumpAfter(jumped, pcrPid, place, ms * kTicksPerMs);
        variants.push_back({fmt::format("jump of {} ms after PCR {}", ms, place), jumped});
    }
    for (const size_t size : {192, 204}) {
        variants.push_back({fmt::format("{} bytes", size), WithPacketSize(stream, size), {}, {}, {}, size});
    }
    return variants;
}

// 10 s of one program, its PCRs 20 ms apart, with nulls for most of its bytes.
Bytes OwnStream(Duration length = 10s) {
    Multiplex mux{.length = length, .bitRate = kRoomyRate};
    mux.pcrPeriod = 20ms;
    return mux.Build();
}

TEST(TimeRobustness, OwnStreamKeepsItsVerdicts) {
    const Bytes stream = OwnStream();
    const auto untouched = VerdictsOn(stream);
    // A clean stream.
    ASSERT_THAT(untouched, IsEmpty());
    for (const Variant& variant : NeutralVariants(stream, kVideoPid)) {
        ExpectVerdicts(untouched, variant, Mode::Dvb, kVideoPid);
    }
}

// As a capture loses datagrams: the packets after a PCR, and with them 20 to 80 ms of the stream. Only
// their continuity errors, and a PCR interval as long as what was lost, are raised.
TEST(TimeRobustness, LostDatagramsCostOnlyWhatTheyCarried) {
    const Bytes stream = OwnStream();
    for (const size_t lost : {1, 2, 4}) {
        const Bytes cut = CutAfter(stream, kVideoPid, 200, lost);
        std::vector<std::string> expected = PcrErrorsOf(cut, kVideoPid, 1);
        if (lost > 2) {
            ASSERT_EQ(expected.size(), 1U);
        }
        const auto pids = PidsWithBrokenCounters(cut);
        ASSERT_FALSE(pids.empty());
        for (const uint16_t pid : pids) {
            expected.push_back(
                fmt::format("TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x{:04X}", pid));
        }
        auto actual = VerdictsOn(cut);
        // The counters' values are the engine's to print.
        for (std::string& line : actual) {
            if (line.find("1.4 \t") != std::string::npos) line.erase(line.find(" ("));
        }
        EXPECT_EQ(Differences(expected, actual), "") << lost;
    }
}

// A stuck encoder clock: the PCR keeps its value for 2 s while the PAT stays away. One discontinuity, and the
// PAT's absence raised as the time that the bytes took says.
TEST(TimeRobustness, AFrozenPcrRaisesOneDiscontinuity) {
    Multiplex mux{.length = 6s, .bitRate = kRoomyRate};
    Bytes stream = mux.Build();
    const auto times = PacketTimes(stream, kVideoPid);
    LosePats(stream, times, 2s, 4s);
    const size_t from = 60;  // 1.8 s in
    ASSERT_GT(FreezePcrsAfter(stream, kVideoPid, from, 2 * kPcrHz), 60U);
    const int64_t gap = LongestPatGapMs(stream, times);
    ASSERT_GT(gap, 2000);
    const auto lines = VerdictsOn(stream);
    std::vector<std::string> expected = {
        "TR101290 \t2.3 \tPCR Discontinuity Indicator Error [Program:0x0001, PCR PID:0x0101, 0 ms without "
        "PCR "
        "Discontinuity]"};
    // Half a second after each time its limit passed, and as it comes back.
    std::ranges::copy(AbsenceLines(PatLine, 500, gap), std::back_inserter(expected));
    EXPECT_EQ(Differences(expected, lines), "");
}

// PCRs on a PID that no PMT names, running at half speed, and coming first: the stream is timed by the PCRs
// of its program all the same, so the PAT's absence is raised as long as it lasts.
TEST(TimeRobustness, FollowsThePcrPidThatAPmtNames) {
    constexpr uint16_t kForeignPid = 0x777;
    Multiplex mux{.length = 6s, .bitRate = kRoomyRate};
    Bytes stream = mux.Build();
    const auto times = PacketTimes(stream, kVideoPid);
    LosePats(stream, times, 2s, 4600ms);
    Duration foreignDue = 0ms;
    for (size_t i = 0; i < times.size(); ++i) {
        const Packet packet = PacketAt(stream, i);
        const Duration time = SinceStart(times, i);
        if (PidOf(packet) == kNullPid && time >= foreignDue) {
            // Adaptation only, so its counter stays.
            std::ranges::fill(packet, 0xFF);
            const std::array<uint8_t, 6> header{kSyncByte, kForeignPid >> 8, kForeignPid & 0xFF, 0x20, 183,
                                                0x10};
            std::ranges::copy(header, packet.begin());
            SetPcr(packet, times[i] / 2 + int64_t{3600} * kPcrHz);
            foreignDue = time + 20ms;
        }
    }
    const int64_t gap = LongestPatGapMs(stream, times);
    ASSERT_GT(gap, 2500);
    ASSERT_LT(FindPcrPackets(stream, kForeignPid).front(), FindPcrPackets(stream, kVideoPid).front());
    std::vector<std::string> expected;
    std::ranges::copy(AbsenceLines(PatLine, 500, gap), std::back_inserter(expected));
    EXPECT_EQ(Differences(expected, Without(VerdictsOn(stream), "3.4 \t")), "");
}

// A PCR in every packet of the PID, every other one on a time base up to 40 s ahead, and each announced: a
// run of jumps, however long, does not carry the time away from the PCRs.
TEST(TimeRobustness, ARunOfAnnouncedJumpsKeepsToThePcrs) {
    Multiplex mux{.length = 5s, .bitRate = kRoomyRate};
    mux.pcrPeriod = 1ms;
    Bytes stream = mux.Build();
    const auto pcrs = FindPcrPackets(stream, kVideoPid);
    ASSERT_GT(pcrs.size(), 4000U);
    // Announced both ways, or only ahead: then each step back is raised, and nothing else.
    for (const bool isBackAnnounced : {true, false}) {
        Bytes jumping = stream;
        for (size_t k = 1; k < pcrs.size(); ++k) {
            const bool isAhead = k % 2 == 1;
            if (isAhead) ShiftPcr(jumping, pcrs[k], static_cast<int64_t>(k * 7919 % 40'000) * kTicksPerMs);
            if (isAhead || isBackAnnounced) SetDiscontinuityIndicator(jumping, pcrs[k]);
        }
        const auto expected = PcrErrorsOf(jumping, kVideoPid, 1);
        EXPECT_EQ(expected.size(), isBackAnnounced ? 0 : pcrs.size() / 2 - 1);
        EXPECT_EQ(Differences(expected, VerdictsOn(jumping)), "") << isBackAnnounced;
    }
}

// Programs that share a PCR PID share its clock: each is judged by its PCRs, and each shows their history.
TEST(TimeRobustness, ProgramsOnOnePcrPidAreJudgedAlike) {
    Multiplex mux{.length = 3s, .bitRate = kRoomyRate, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    for (uint16_t number = 3; number <= 4; ++number) {
        mux.programs.push_back(SimpleProgram(number));
    }
    for (Program& program : mux.programs) {
        program.pcrPid = kVideoPid;
    }
    Bytes stream = mux.Build();
    const auto pcrs = FindPcrPackets(stream, kVideoPid);
    for (size_t k = 40; k < 46; ++k) {
        RemovePcr(stream, pcrs[k]);
    }
    std::vector<std::string> expected;
    for (const std::string& line : PcrErrorsOf(stream, kVideoPid, 1)) {
        for (uint16_t number = 1; number <= 4; ++number) {
            expected.push_back(std::regex_replace(line, std::regex("Program:0x0001"),
                                                  fmt::format("Program:0x{:04X}", number)));
        }
    }
    ASSERT_EQ(expected.size(), 8U);  // a repetition and a discontinuity each
    EngineDriver engine;
    engine.Analyse(stream);
    EXPECT_EQ(Differences(expected, engine.ErrorLines()), "");
    const _PCR_HISTORY_REPETITION_t_& first = *engine.api->Get_PCR_Repetition(1, kVideoPid);
    EXPECT_GT(first.count, 80U);
    for (uint16_t number = 2; number <= 4; ++number) {
        const _PCR_HISTORY_REPETITION_t_& other = *engine.api->Get_PCR_Repetition(number, kVideoPid);
        EXPECT_EQ(other.count, first.count);
        EXPECT_EQ(other.maximum, first.maximum);
    }
}

// An outage of the only PCR PID, at a varying rate, shorter than packets wait for the PCR that ends it: the
// times of the outage lie between the PCRs on either side, and so does the PAT's absence during it.
TEST(TimeRobustness, AnOutageOfThePcrsIsTimedBetweenThePcrsAround) {
    constexpr size_t kThinning[] = {1, 12, 3, 24, 6};
    Multiplex mux{.length = 6s, .bitRate = kRoomyRate};
    Bytes stream = mux.Build();
    const auto times = PacketTimes(stream, kVideoPid);
    LosePats(stream, times, 2s, 3600ms);
    for (const size_t index : FindPcrPackets(stream, kVideoPid)) {
        const Duration time = SinceStart(times, index);
        if (time >= 2200ms && time < 3000ms) RemovePcr(stream, index);
    }
    stream = ThinNullPackets(stream, kVideoPid, kThinning);
    const int64_t gap = LongestPatGapMs(stream, PacketTimes(stream, kVideoPid));
    ASSERT_GT(gap, 1500);
    // The outage, a repetition and a discontinuity, and the PCRs' absence while it lasts.
    std::vector<std::string> expected = PcrErrorsOf(stream, kVideoPid, 1);
    ASSERT_EQ(expected.size(), 2U);
    expected.erase(expected.begin());
    const auto pcrLine = [](int64_t ms) {
        return fmt::format("TR101290 \t2.3 \tPCR Repetition Error [Program:0x0001, PCR PID:0x0101, {} ms]",
                           ms);
    };
    const int64_t pcrGap = MsOf(PcrErrorsOf(stream, kVideoPid, 1).front());
    ASSERT_GT(pcrGap, 700);
    std::ranges::copy(AbsenceLines(pcrLine, 40, pcrGap), std::back_inserter(expected));
    std::ranges::copy(AbsenceLines(PatLine, 500, gap), std::back_inserter(expected));
    EXPECT_EQ(Differences(expected, VerdictsOn(stream)), "");
}

// Every capture with PCRs, each against itself.
TEST(TimeRobustness, CapturesKeepTheirVerdicts) {
    SKIP_WITHOUT_CAPTURES();
    for (const auto& entry : std::filesystem::directory_iterator(CapturePath(""))) {
        if (entry.path().extension() != ".ts") continue;
        const Bytes capture = ReadFile(entry.path());
        if (capture.size() % kPacketSize != 0 || capture.empty() || capture[0] != kSyncByte) continue;
        // The PID that times the stream: the first with enough PCRs for the changes.
        uint16_t pcrPid = kNullPid;
        for (size_t i = 0; i < capture.size() / kPacketSize && pcrPid == kNullPid; ++i) {
            const ByteSpan packet = ByteSpan(capture).subspan(i * kPacketSize, kPacketSize);
            if (packet[0] == kSyncByte && PcrOf(packet)) pcrPid = PidOf(packet);
        }
        if (pcrPid == kNullPid || FindPcrPackets(capture, pcrPid).size() < 8) continue;
        SCOPED_TRACE(entry.path().filename().string());
        const Mode mode = entry.path().filename().string().starts_with("atsc") ? Mode::Atsc : Mode::Dvb;
        const auto untouched = VerdictsOn(capture, mode);
        // Where a damaged stream leaves a count of its own PCRs in doubt, the capture is its own measure.
        const bool byPcrs =
            Differences(PcrLinesOf(PcrErrorsOf(capture, pcrPid, 0), pcrPid), PcrLinesOf(untouched, pcrPid))
                .empty();
        size_t pcrPids = 0;
        std::vector<bool> seen(kPidCount);
        for (size_t i = 0; i < capture.size() / kPacketSize; ++i) {
            const ByteSpan packet = ByteSpan(capture).subspan(i * kPacketSize, kPacketSize);
            if (PcrOf(packet) && !seen[PidOf(packet)]) {
                seen[PidOf(packet)] = true;
                ++pcrPids;
            }
        }
        for (const Variant& variant : NeutralVariants(capture, pcrPid, pcrPids == 1)) {
            ExpectVerdicts(untouched, variant, mode, pcrPid, byPcrs);
        }
    }
}

}  // namespace
}  // namespace strevan::test
