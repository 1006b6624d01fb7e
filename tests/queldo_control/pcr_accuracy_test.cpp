// 2.4 on real streams: each PCR of a constant-rate multiplex is judged by the line of its PID, which an
// independent fit of the PCRs read off the bytes gives; a stream of varying rate has no such line.
#include "queldo_control/engine_driver.h"
#include "queldo_control/pcr_reader.h"

namespace strevan::test {
namespace {

using testing::IsEmpty;

struct AccuracyLine {
    int64_t position;
    uint16_t pid;
    int64_t ns;
};

// The 2.4 lines of the log, with where they stand.
std::vector<AccuracyLine> AccuracyLines(const std::string& log) {
    std::vector<AccuracyLine> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line, '\r');) {
        if (line.find("\t2.4 \t") == std::string::npos) continue;
        const size_t pid = line.find("PCR PID:0x") + 10;
        lines.push_back({std::stoll(line.substr(line.find('(') + 1)),
                         static_cast<uint16_t>(std::stoi(line.substr(pid, 4), nullptr, 16)),
                         std::stoll(line.substr(line.find(", ", pid) + 2))});
    }
    return lines;
}

std::vector<AccuracyLine> Analyse(ByteSpan stream) {
    EngineDriver engine;
    engine.Analyse(stream);
    return AccuracyLines(engine.LogText());
}

// How far each PCR of the PID lies from the least-squares line through them all, in ns.
std::vector<double> Residuals(const std::vector<PcrRead>& pcrs) {
    double meanX = 0;
    double meanY = 0;
    for (const PcrRead& pcr : pcrs) {
        meanX += static_cast<double>(pcr.index);
        meanY += static_cast<double>(pcr.value - pcrs[0].value);
    }
    meanX /= static_cast<double>(pcrs.size());
    meanY /= static_cast<double>(pcrs.size());
    double xy = 0;
    double xx = 0;
    for (const PcrRead& pcr : pcrs) {
        const double x = static_cast<double>(pcr.index) - meanX;
        xy += x * (static_cast<double>(pcr.value - pcrs[0].value) - meanY);
        xx += x * x;
    }
    const double slope = xy / xx;
    std::vector<double> residuals;
    for (const PcrRead& pcr : pcrs) {
        const double line = meanY + slope * (static_cast<double>(pcr.index) - meanX);
        residuals.push_back((static_cast<double>(pcr.value - pcrs[0].value) - line) * 1e9 / kPcrHz);
    }
    return residuals;
}

// The stream, after a copy of its first PAT and of the first section of each of its PMTs: every program is
// known from its first PCR on, so that each PID's PCRs are judged from the first.
Bytes WithPsiFirst(const Bytes& stream) {
    Bytes psi;
    std::set<uint16_t> taken;
    for (const uint16_t pid : {kPatPid, uint16_t{0x100}, uint16_t{0x101}, uint16_t{0x102}, uint16_t{0x103},
                               uint16_t{0x104}, uint16_t{0x105}, uint16_t{0x118}, uint16_t{0x12C}}) {
        for (const size_t index : FindPackets(stream, pid)) {
            const ByteSpan packet = ByteSpan(stream).subspan(index * kPacketSize, kPacketSize);
            if ((packet[1] & 0x40) == 0) continue;
            psi.insert(psi.end(), packet.begin(), packet.end());
            break;
        }
    }
    psi.insert(psi.end(), stream.begin(), stream.end());
    return psi;
}

class PcrAccuracyOfCaptures : public testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_CAPTURES();
        original = ReadFile(CapturePath("dvbt-rai-mux.ts"));
        capture = WithPsiFirst(original);
    }

    Bytes original;

    Bytes capture;
};

TEST_F(PcrAccuracyOfCaptures, AConstantRateMultiplexIsAccurate) {
    for (const uint16_t pid : {0x208, 0x28D, 0x1F4}) {
        for (const double residual : Residuals(ReadPcrs(capture, pid))) {
            ASSERT_LT(std::abs(residual), 160) << pid;
        }
    }
    EXPECT_THAT(Analyse(capture), IsEmpty());
    EXPECT_THAT(Analyse(original), IsEmpty());
}

// One PCR moved, the first ones of the run too: one line at it, with how far it lies from the line of the
// others, and none elsewhere. The line is not tilted, and the PCRs after it keep to it. A line fitted to the
// PCRs before one lies up to 70 ns from the line through all of them, as their PCRs scatter by 150 ns.
TEST_F(PcrAccuracyOfCaptures, EachPcrOffItsLineIsRaisedAtItAlone) {
    // 704 ns, 50 us and 1 ms, in ticks of 27 MHz.
    constexpr int64_t kShifts[] = {19, -19, 1'350, -1'350, 27'000, -27'000};
    // The PID that times the stream, and two programs' own.
    for (const uint16_t pid : {0x208, 0x28D, 0x1F4}) {
        const std::vector<PcrRead> pcrs = ReadPcrs(capture, pid);
        const std::vector<double> residuals = Residuals(pcrs);
        std::vector<size_t> places = {0, 1, 2, 3};
        for (size_t k = 5; k < pcrs.size(); k += 5) {
            places.push_back(k);
        }
        for (size_t i = 0; i < places.size(); ++i) {
            const size_t k = places[i];
            const int64_t shift = kShifts[i % std::size(kShifts)];
            SCOPED_TRACE(testing::Message() << "PID " << pid << ", PCR " << k << " moved by " << shift);
            Bytes moved = capture;
            ShiftPcr(moved, pcrs[k].index, shift);
            const std::vector<AccuracyLine> lines = Analyse(moved);
            ASSERT_EQ(lines.size(), 1U);
            EXPECT_EQ(lines[0].position, static_cast<int64_t>(pcrs[k].index * kPacketSize));
            EXPECT_EQ(lines[0].pid, pid);
            EXPECT_NEAR(static_cast<double>(lines[0].ns),
                        residuals[k] + static_cast<double>(shift) * 1e9 / kPcrHz, 100);
        }
    }
}

// Judged from a later PCR, as when the first PATs are lost, the PCRs keep to their line as well.
TEST_F(PcrAccuracyOfCaptures, ALateStartRaisesNothing) {
    const std::vector<size_t> pats = FindPackets(original, kPatPid);
    ASSERT_EQ(pats.size(), 4U);
    for (const size_t lost : {1, 2, 3}) {
        Bytes late = original;
        for (const size_t index : std::span(pats).first(lost)) {
            MakeNull(PacketAt(late, index));
        }
        EXPECT_THAT(Analyse(late), IsEmpty()) << lost;
    }
}

// Only the PCR values tell time where the rate varies: no line, and no 2.4.
TEST_F(PcrAccuracyOfCaptures, AStreamOfVaryingRateHasNoLine) {
    EXPECT_THAT(Analyse(ReadFile(CapturePath("dvb-h264-vbr.ts"))), IsEmpty());
    // One program of the multiplex, as a PID filter records it: its PCRs as they were, with the packets of
    // the others gone from between them.
    const std::set<uint16_t> kept = {kPatPid, 0x0118, 0x0208, 0x02B2, 0x0257};
    Bytes program;
    for (size_t at = 0; at + kPacketSize <= original.size(); at += kPacketSize) {
        const ByteSpan packet = ByteSpan(original).subspan(at, kPacketSize);
        if (kept.contains(PidOf(packet))) program.insert(program.end(), packet.begin(), packet.end());
    }
    EXPECT_THAT(Analyse(program), IsEmpty());
}

}  // namespace
}  // namespace strevan::test
