// What stays away is an error while it does: outages of tables, PCRs and time stamps, counted from the
// packets.
#include <fmt/format.h>

#include <regex>
#include <sstream>

#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::IsEmpty;

constexpr Duration kPacketTime = 500us;  // at the builder's rate
constexpr uint16_t kVideoPid = 0x101;
constexpr uint16_t kAudioPid = 0x102;

Duration TimeOf(size_t index) {
    return kPacketTime * static_cast<int64_t>(index);
}

// What the standards want at least every so often, and the words of its error.
struct Awaited {
    std::string key;
    std::string error;
    Duration limit;
    bool isRequired;  // from the start of the stream
};

// Reads the arrivals off the packets, as a monitor would have to.
std::map<std::string, std::vector<Duration>> Arrivals(ByteSpan stream) {
    std::map<std::string, std::vector<Duration>> arrivals;
    for (size_t i = 0; i * kPacketSize < stream.size(); ++i) {
        const ByteSpan packet = stream.subspan(i * kPacketSize, kPacketSize);
        const uint16_t pid = PidOf(packet);
        if (pid == kVideoPid && PcrOf(packet)) arrivals["pcr"].push_back(TimeOf(i));
        if ((packet[1] & 0x40) == 0) continue;
        const ByteSpan payload = PayloadOf(packet);
        if (pid == kVideoPid || pid == kAudioPid) {
            if (payload.size() > 8 && payload[0] == 0 && payload[1] == 0 && payload[2] == 1 &&
                (payload[7] & 0x80))
                arrivals[fmt::format("pts {:#x}", pid)].push_back(TimeOf(i));
        } else if (pid < 0x20 || pid == 0x100 || pid == kPsipBasePid) {
            const uint8_t tableId = payload[1 + payload[0]];
            arrivals[fmt::format("{:#x} {:#x}", pid, tableId)].push_back(TimeOf(i));
        }
    }
    return arrivals;
}

std::vector<Awaited> AwaitedIn(Standard standard) {
    std::vector<Awaited> awaited = {
        {"0x0 0x0", "1.3 \tPAT Repetition Error", 500ms, true},
        {"0x100 0x2", "1.5 \tPMT Repetition Error", 500ms, false},
        {"pcr", "2.3 \tPCR Repetition Error", 40ms, false},
        {"pts 0x101", "2.5 \tPTS Repetition Error [Program:0x0001, PID:0x0101", 700ms, false},
        {"pts 0x102", "2.5 \tPTS Repetition Error [Program:0x0001, PID:0x0102", 700ms, false},
    };
    if (standard == Standard::Dvb) {
        awaited.push_back({"0x10 0x40", "3.1 \tNIT Actual Repetition Error", 10s, true});
        awaited.push_back({"0x11 0x42", "3.5 \tSDT Actual Repetition Error", 2s, true});
        awaited.push_back({"0x12 0x4e", "3.6 \tEIT Actual P/F Repetition Error", 2s, true});
        awaited.push_back({"0x14 0x70", "3.8 \tTDT Repetition Error", 30s, true});
    } else {
        awaited.push_back({"0x1ffb 0xc7", "MGT Repetition Error", 300ms, true});
        awaited.push_back({"0x1ffb 0xc8", "VCT Repetition Error", 800ms, true});
        awaited.push_back({"0x1ffb 0xcd", "STT Repetition Error", 2s, true});
    }
    return awaited;
}

struct Outage {
    const char* name;
    Standard standard;
    // Of the packets from `from` to `to`, those of PIDs (and tables) for which this holds become null
    // packets.
    std::function<bool(uint16_t pid, uint8_t tableId)> isAway;
    Duration from;
    Duration to = Duration::max();
    bool onlyPcrs = false;
};

void PrintTo(const Outage& outage, std::ostream* out) {
    *out << outage.name;
}

// The counters go on after the outage as if the packets had only paused.
Bytes WithOutage(Bytes stream, const Outage& outage) {
    std::map<uint16_t, int> lost;
    std::map<uint16_t, uint8_t> tableOf;
    for (size_t i = 0; i * kPacketSize < stream.size(); ++i) {
        const Packet packet = PacketAt(stream, i);
        const uint16_t pid = PidOf(packet);
        if ((packet[1] & 0x40) != 0 && pid < 0x1FFF) {
            const ByteSpan payload = PayloadOf(packet);
            if (!payload.empty()) tableOf[pid] = payload[1 + payload[0] % 183];
        }
        const bool during = TimeOf(i) >= outage.from && TimeOf(i) < outage.to;
        const bool hasPayload = (packet[3] & 0x10) != 0;
        if (during && outage.onlyPcrs && PcrOf(packet)) {
            if (hasPayload) {
                packet[5] &= ~0x10;
            } else {
                MakeNull(packet);
            }
        } else if (during && !outage.onlyPcrs && pid != kNullPid && outage.isAway(pid, tableOf[pid])) {
            if (hasPayload) ++lost[pid];
            MakeNull(packet);
        } else if (lost[pid] != 0) {
            if (lost[pid] % 16 != 0) ShiftCounters(stream, i, -lost[pid]);
            lost[pid] = 0;
        }
    }
    return stream;
}

int64_t MsIn(const std::string& line) {
    static const std::regex kMs("(-?[0-9]+) ms[\\] ]");
    std::smatch match;
    return std::regex_search(line, match, kMs) ? std::stoll(match[1]) : -1;
}

class Outages : public testing::TestWithParam<Outage> {};

TEST_P(Outages, RaiseWhatStaysAwayWhileItDoesAndNothingElse) {
    const Outage& outage = GetParam();
    const Multiplex mux{.standard = outage.standard, .length = 6s};
    const Bytes stream = WithOutage(mux.Build(), outage);
    EngineDriver engine;
    engine.Analyse(stream, outage.standard == Standard::Dvb ? Mode::Dvb : Mode::Atsc);
    auto lines = engine.ErrorLines();

    const auto arrivals = Arrivals(stream);
    const Duration end = TimeOf(stream.size() / kPacketSize);
    for (const Awaited& awaited : AwaitedIn(outage.standard)) {
        const auto found = arrivals.find(awaited.key);
        const std::vector<Duration> times = found != arrivals.end() ? found->second : std::vector<Duration>{};
        Duration longest = end - (times.empty() ? 0ms : times.back());
        if (awaited.isRequired && !times.empty()) longest = std::max(longest, times.front());
        for (size_t i = 1; i < times.size(); ++i) {
            longest = std::max(longest, times[i] - times[i - 1]);
        }
        const auto isOwn = [&](const std::string& line) {
            return line.find(awaited.error) != std::string::npos;
        };
        std::vector<std::string> own;
        std::ranges::copy_if(lines, std::back_inserter(own), isOwn);
        std::erase_if(lines, isOwn);
        SCOPED_TRACE(awaited.error);
        if (longest <= awaited.limit) {
            EXPECT_THAT(own, IsEmpty());
            continue;
        }
        // Once for each time the limit passes, as far as the half seconds of the analysis tell them apart.
        const int64_t passes = longest / awaited.limit;
        EXPECT_GE(std::ssize(own), awaited.limit >= 500ms ? std::max<int64_t>(passes - 1, 1) : 1);
        EXPECT_LE(std::ssize(own), passes);
        for (const std::string& line : own) {
            EXPECT_GT(MsIn(line), awaited.limit / 1ms) << line;
            EXPECT_LE(MsIn(line), longest / 1ms) << line;
        }
    }
    // ETSI TR 101 290, 5.2.2: a step between two PCRs of more than 100 ms, which a gap makes too.
    std::vector<int64_t> steps;
    std::optional<int64_t> last;
    for (const size_t index : FindPcrPackets(stream, kVideoPid)) {
        const int64_t pcr = *PcrOf(ByteSpan(stream).subspan(index * kPacketSize, kPacketSize));
        if (last && pcr - *last > 100 * kPcrHz / 1000) steps.push_back((pcr - *last) * 1000 / kPcrHz);
        last = pcr;
    }
    std::vector<int64_t> raised;
    for (const std::string& line : lines) {
        if (line.find("2.3 \tPCR Discontinuity Indicator Error") != std::string::npos)
            raised.push_back(MsIn(line));
    }
    std::erase_if(
        lines, [](const std::string& line) { return line.find("PCR Discontinuity") != std::string::npos; });
    EXPECT_EQ(raised, steps);
    EXPECT_THAT(lines, IsEmpty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, Outages, testing::Values(
    Outage{"PsiFor2s", Standard::Dvb, [](uint16_t pid, uint8_t) { return pid == kPatPid || pid == 0x100; }, 2s, 4s},
    Outage{"AllButNullPacketsFor2s", Standard::Dvb, [](uint16_t, uint8_t) { return true; }, 2s, 4s},
    Outage{"PcrFor600ms", Standard::Dvb, {}, 2s, 2600ms, true},
    Outage{"PcrFor1200ms", Standard::Dvb, {}, 2s, 3200ms, true},
    Outage{"PatForGood", Standard::Dvb, [](uint16_t pid, uint8_t) { return pid == kPatPid; }, 2s},
    Outage{"PmtForGood", Standard::Dvb, [](uint16_t pid, uint8_t) { return pid == 0x100; }, 2s},
    Outage{"VctForGood", Standard::Atsc, [](uint16_t pid, uint8_t tableId) {
        return pid == kPsipBasePid && tableId == TableId::Tvct; }, 2s}),
    testing::PrintToStringParamName());
// clang-format on

// The time stamps of a stream that stay away while its program's PCRs go on, in the middle of a stream or
// up to its end: raised half a second after each time the limit passes, at that place, and where they come
// back or the file ends if a limit passed since the last line. As read off the packets: each PES header's
// time is that of its packet, and the stream's rate is constant.
struct StampOutage {
    const char* name;
    Standard standard;
    Duration from;
    Duration to;  // Duration::max() for the end of the file
};

void PrintTo(const StampOutage& outage, std::ostream* out) {
    *out << outage.name;
}

class StampOutages : public testing::TestWithParam<StampOutage> {};

TEST_P(StampOutages, AreRaisedWhileTheyLastAndWhereTheyEnd) {
    const StampOutage& outage = GetParam();
    constexpr Duration kLength = 6s;
    const Multiplex mux{.standard = outage.standard, .length = kLength};
    const Bytes stream =
        WithOutage(mux.Build(), {"", outage.standard, [](uint16_t pid, uint8_t) { return pid == kAudioPid; },
                                 outage.from, outage.to});
    EngineDriver engine;
    engine.Analyse(stream, outage.standard == Standard::Dvb ? Mode::Dvb : Mode::Atsc);

    const std::vector<Duration> times = Arrivals(stream).at(fmt::format("pts {:#x}", kAudioPid));
    const auto after = std::ranges::upper_bound(times, outage.from);
    ASSERT_NE(after, times.begin());
    const Duration last = *(after - 1);
    const Duration end = TimeOf(stream.size() / kPacketSize);
    const Duration back = after != times.end() ? *after : end;
    const Duration limit = outage.standard == Standard::Dvb ? 700ms : 1400ms;
    std::vector<std::pair<int64_t, int64_t>> expected;  // ms since the last, and the byte
    const auto byteAt = [](Duration time) {
        return (time / 1us) * int64_t{kPacketSize} / (kPacketTime / 1us);
    };
    int64_t raised = 0;
    for (Duration due = last + limit + 500ms; due < back; due = last + (raised + 1) * limit + 500ms) {
        ++raised;
        expected.emplace_back((due - last) / 1ms, byteAt(due));
    }
    if (back - last > (raised + 1) * limit) expected.emplace_back((back - last) / 1ms, byteAt(back));

    static const std::regex kLine(
        "\\(([0-9]+)\\) \t[^\t]*\t2\\.5 \tPTS Repetition Error \\[Program:0x0001, PID:0x0102, ([0-9]+) "
        "ms\\]");
    std::vector<std::pair<int64_t, int64_t>> raisedLines;
    std::istringstream in(engine.LogText());
    for (std::string line; std::getline(in, line);) {
        std::smatch match;
        if (std::regex_search(line, match, kLine))
            raisedLines.emplace_back(std::stoll(match[2]), std::stoll(match[1]));
    }
    ASSERT_EQ(raisedLines.size(), expected.size()) << engine.LogText();
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(raisedLines[i].first, expected[i].first, 1);
        // Within the packet; the end of the file is its last byte.
        EXPECT_NEAR(raisedLines[i].second, std::min<int64_t>(expected[i].second, std::ssize(stream)),
                    kPacketSize);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Streams, StampOutages, testing::Values(
    StampOutage{"DvbFor2s", Standard::Dvb, 2s, 4s},
    StampOutage{"AtscFor2s", Standard::Atsc, 2s, 4s},
    StampOutage{"DvbFor3s", Standard::Dvb, 2s, 5s},
    // The last 1,860 ms: the limit passes, and its half second would end after the file.
    StampOutage{"AtscUpToTheEndBeforeTheHalfSecond", Standard::Atsc, 4140ms, Duration::max()},
    StampOutage{"AtscUpToTheEndAfterTheHalfSecond", Standard::Atsc, 3900ms, Duration::max()},
    StampOutage{"DvbUpToTheEnd", Standard::Dvb, 4140ms, Duration::max()}),
    testing::PrintToStringParamName());
// clang-format on

}  // namespace
}  // namespace strevan::test
