// Bit rates, the histories of PCRs and time stamps, and the probe of a file.
#include <thread>

#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// A packet every millisecond.
constexpr uint32_t kThousandPackets = 1000 * kPacketBits;

TEST(BitRates, AreKeptForEachPidAndGroup) {
    Multiplex mux{.length = 4s, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    const Track shared{StreamType::PrivatePes, 0x500};
    mux.programs[0].tracks = mux.programs[1].tracks = {shared};
    EngineDriver engine;
    engine.Analyse(mux.Builder().Payload(shared.pid, Bytes(1), {10ms, 2005ms}).Build(mux.length));

    const TS_BITRATE_Total_u& rates = *engine.api->get_BTR_Info();
    const BitratePidEntry& late = *rates.FindPid(shared.pid);
    EXPECT_EQ(std::tuple(late.bitrate, late.average, late.share),
              std::tuple(kThousandPackets / 10, kThousandPackets / 10, 5000U));
    EXPECT_EQ(std::tuple(rates.totals.minimum, rates.totals.maximum, rates.totals.share),
              std::tuple(kDefaultBitRate, kDefaultBitRate, 100'000U));
    ASSERT_EQ(rates.groups.size(), 4U);
    for (const BitrateGroup& program : {rates.groups[0], rates.groups[1]}) {
        EXPECT_EQ(std::pair(program.bitrate, program.minimum), std::pair(late.bitrate, 0U));
        EXPECT_NEAR(program.average, late.bitrate / 2.0, 1);
    }
    EXPECT_THAT(rates.groups[2].pids, ElementsAre(kPatPid, 0x100, 0x200));
    EXPECT_THAT(rates.groups[3].pids,
                ElementsAre(kNitPid, kSdtPid, kEitPid, kTdtPid, 0x101, 0x201, kNullPid));
}

TEST(BitRates, FollowThePcrsAndWithoutThemTheRateOfTheFile) {
    EngineDriver engine;
    for (const uint16_t pcrPid : {uint16_t{0x101}, kNullPid}) {
        Multiplex mux{.length = 2300ms};
        mux.programs[0].pcrPid = pcrPid;
        engine.Choose(mux.Build());
        engine.api->Set_File_AverageBitrate(kThousandPackets);
        engine.PlayToEnd();
        const BitrateTotals totals = engine.api->get_BTR_Info()->totals;
        EXPECT_EQ(totals.minimum, pcrPid == kNullPid ? kThousandPackets : kDefaultBitRate);
        EXPECT_EQ(totals.maximum, totals.minimum);
    }
}

TEST(Histories, HoldTheLatestMeasurements) {
    EngineDriver engine;
    engine.Analyse(Multiplex{.length = 7s}.Builder().StartClockAt(kPcrWrap - 6 * kPcrHz).Build(7s));
    CQueldoAPI& api = *engine.api;

    const _PCR_HISTORY_REPETITION_t_& pcrs = *api.Get_PCR_Repetition(1, 0x101);
    EXPECT_EQ(std::tuple(pcrs.count, pcrs.head, pcrs.Newest()), std::tuple(200U, 233U - 200, 30U));
    EXPECT_EQ(api.Get_PCR_Accuracy(1, 0x101)->minimum, 0);
    EXPECT_NEAR(api.Get_PTS_Repetition(1, 0x102)->maximum, 24, 5);
    const _PCR_PTS_HISTORY_REPETITION_t_& lead = *api.Get_PTS_PCR_Diff(1, 0x101);
    EXPECT_NEAR(lead.ptsPcr.minimum, 300, 5);
    EXPECT_NEAR(lead.ptsPcr.maximum, 300, 5);
    EXPECT_EQ(lead.dtsPcr.Newest(), lead.kNoDts);
    EXPECT_FALSE(lead.dtsPcr.HasExtremes());
    // The table begins every second, and one of its two sections comes every half.
    EXPECT_NEAR(api.Get_TableRepetition(kEitPid, TableId::Eit, 1)->Newest(), 1000, 1);
    EXPECT_NEAR(api.Get_SectionRepetition(kEitPid, TableId::Eit)->Newest(), 500, 1);
    EXPECT_EQ(api.Get_TableRepetition(kEitPid, TableId::Eit, 2), nullptr);
    EXPECT_EQ(api.Get_PCR_Repetition(2, 0x101), nullptr);
}

// Cleared alarms stand at "not seen" until their checks pass again, as those of the PCRs that follow do.
TEST(Histories, ThePcrChecksPassAgainOnceTheAlarmsAreCleared) {
    EngineDriver engine("board type=7 output=played.ts");
    engine.Choose(Multiplex{.length = 6s}.Build(), Speed::RealTime);
    ASSERT_EQ(engine.api->Play(), 0U);
    engine.PlayFor(2s);
    // The clock stands, and the analysis takes in what was read before it: then no pass comes between the
    // clearing and the look.
    for (size_t passes = ~size_t{0}; passes != engine.host.Count(EV_DATA_PARSED);) {
        passes = engine.host.Count(EV_DATA_PARSED);
        std::this_thread::sleep_for(300ms);
    }
    engine.api->ClearAlarms();
    const _TR_101290_t& tr = *engine.api->Get_TR_data();
    ASSERT_EQ(tr.pcrs.at(0).repetition.state, TrState::NotSeen);
    engine.PlayFor(20s);
    engine.api->Get_TR_data();
    const TrPcrEntry& pcr = tr.pcrs.at(0);
    EXPECT_THAT((std::array{pcr.repetition.state, pcr.discontinuity.state, pcr.summary.state,
                            tr.pcrAccuracies.at(0).item.state}),
                Each(TrState::Ok));
}

// The time line goes on through the PCR that jumps, from the bytes before it.
TEST(Histories, GoOnAcrossAJumpOfTheTimeBase) {
    Bytes stream = Multiplex().Build();
    ShiftTimeBase(stream, FindPcrPackets(stream, 0x101)[41], 2 * kPcrHz);
    EngineDriver engine;
    engine.Analyse(stream);
    const _TABLE_REPETITION_Unit_t_& pats = *engine.api->Get_SectionRepetition(kPatPid, TableId::Pat);
    EXPECT_EQ(std::pair(pats.minimum, pats.maximum), std::pair(100U, 100U));
    EXPECT_EQ(pats.count, 29U);
    EXPECT_EQ(engine.host.Count(EV_PCR_PREDICTION_FAILED), 0U);
    EXPECT_EQ(engine.host.Count(EV_PCR_PREDICTION_ACTIVE), 1U);
    const _PTS_HISTORY_REPETITION_t_& pictures = *engine.api->Get_PTS_Repetition(1, 0x101);
    // Their packets keep the rate, a packet late at times.
    EXPECT_NEAR(pictures.minimum, 40, 1);
    EXPECT_NEAR(pictures.maximum, 40, 1);
    EXPECT_THAT(
        engine.ErrorLines(),
        ElementsAre("TR101290 \t2.3 \tPCR Discontinuity Indicator Error [Program:0x0001, PCR PID:0x0101, "
                    "2030 ms without PCR Discontinuity]"));
}

// The PCR PID and the stream of one program are those of another too: each program measures them.
TEST(Histories, OfAPidThatTwoProgramsShare) {
    Multiplex mux{.programs = {SimpleProgram(1), SimpleProgram(2)}};
    mux.programs[1].pcrPid = mux.programs[0].pcrPid;
    mux.programs[1].tracks = mux.programs[0].tracks;
    const uint16_t pcrPid = mux.programs[0].pcrPid;
    const uint16_t streamPid = mux.programs[0].tracks.at(0).pid;
    EngineDriver engine;
    engine.Analyse(mux.Build());
    CQueldoAPI& api = *engine.api;
    const _PCR_HISTORY_REPETITION_t_& first = *api.Get_PCR_Repetition(1, pcrPid);
    const _PCR_HISTORY_REPETITION_t_& second = *api.Get_PCR_Repetition(2, pcrPid);
    EXPECT_GT(first.count, 50U);
    EXPECT_EQ(std::tuple(second.count, second.head, second.Newest()),
              std::tuple(first.count, first.head, first.Newest()));
    EXPECT_GT(api.Get_PCR_Accuracy(1, pcrPid)->count, 50U);
    EXPECT_EQ(api.Get_PCR_Accuracy(2, pcrPid)->count, api.Get_PCR_Accuracy(1, pcrPid)->count);
    EXPECT_GT(api.Get_PTS_Repetition(1, streamPid)->count, 50U);
    EXPECT_EQ(api.Get_PTS_Repetition(2, streamPid)->count, api.Get_PTS_Repetition(1, streamPid)->count);
    EXPECT_EQ(api.Get_PTS_PCR_Diff(2, streamPid)->ptsPcr.count,
              api.Get_PTS_PCR_Diff(1, streamPid)->ptsPcr.count);
    EXPECT_THAT(engine.ErrorLines(), IsEmpty());
}

// The PMTs of programs on one PCR PID first come one by one, not in the order of the programs, and one comes
// again in a new version: each program's items and histories stay its own, the streams' from their first
// PMT on, and the first program in the list, which came last, times the PCRs of all.
TEST(Histories, OfProgramsWhosePmtsComeOneByOne) {
    Multiplex mux{.length = 5s, .programs = {SimpleProgram(1), SimpleProgram(2), SimpleProgram(3)}};
    mux.periods[TableId::Pmt] = 0ms;
    for (Program& program : mux.programs) {
        program.pcrPid = mux.programs[0].pcrPid;
    }
    // Timed alike: only its descriptors differ.
    Program renewed = mux.programs[1];
    renewed.version = 1;
    renewed.descriptors = Descriptor(0x5F, Hex("00000001"));
    const uint16_t pcrPid = mux.programs[0].pcrPid;
    StreamBuilder builder = mux.Builder();
    builder.Section(mux.programs[2].pmtPid, mux.programs[2].PmtSection(), {100ms, 0ms})
        .Section(mux.programs[0].pmtPid, mux.programs[0].PmtSection(), {100ms, 2s})
        .Section(mux.programs[1].pmtPid, mux.programs[1].PmtSection(), {100ms, 1s, 3s})
        .Section(renewed.pmtPid, renewed.PmtSection(), {100ms, 3s});
    EngineDriver engine;
    engine.Analyse(builder.Build(mux.length));
    CQueldoAPI& api = *engine.api;

    const _TR_101290_t& tr = *api.Get_TR_data();
    std::vector<std::pair<uint16_t, uint16_t>> pcrs;
    pcrs.reserve(tr.pcrs.size());
    for (const TrPcrEntry& pcr : tr.pcrs) {
        pcrs.emplace_back(pcr.programNumber, pcr.pid);
    }
    EXPECT_THAT(pcrs, ElementsAre(std::pair(1, pcrPid), std::pair(2, pcrPid), std::pair(3, pcrPid)));
    std::vector<std::pair<uint16_t, uint16_t>> streams;
    streams.reserve(tr.ptsStreams.size());
    for (const TrStreamEntry& stream : tr.ptsStreams) {
        streams.emplace_back(stream.programNumber, stream.pid);
    }
    EXPECT_THAT(streams, ElementsAre(std::pair(1, 0x101), std::pair(1, 0x102), std::pair(2, 0x201),
                                     std::pair(2, 0x202), std::pair(3, 0x301), std::pair(3, 0x302)));
    // Pictures every 40 ms, since the first PMT of their program (the first pass's before the programs).
    EXPECT_NEAR(api.Get_PTS_Repetition(3, 0x301)->count, 120, 3);
    EXPECT_NEAR(api.Get_PTS_Repetition(2, 0x201)->count, 99, 3);
    EXPECT_NEAR(api.Get_PTS_Repetition(1, 0x101)->count, 74, 3);
    EXPECT_NEAR(api.Get_PTS_PCR_Diff(3, 0x301)->ptsPcr.maximum, 300, 10);
    // A PCR every 30 ms, on the clock of program 1 since its PMT.
    const _PCR_HISTORY_REPETITION_t_& first = *api.Get_PCR_Repetition(1, pcrPid);
    EXPECT_NEAR(first.count, 99, 3);
    for (const uint16_t number : {2, 3}) {
        const _PCR_HISTORY_REPETITION_t_& other = *api.Get_PCR_Repetition(number, pcrPid);
        EXPECT_EQ(std::tuple(other.count, other.head, other.Newest()),
                  std::tuple(first.count, first.head, first.Newest()));
    }
    EXPECT_THAT(engine.ErrorLines(), Each(Not(HasSubstr("PCR"))));
}

// "More than 40 ms" on the 27 MHz clock, not in whole milliseconds; the text still shows whole ones.
TEST(Histories, AnIntervalJustOverItsLimitIsOverIt) {
    for (const Duration period : {Duration(40500us), Duration(39ms)}) {
        Multiplex mux{.pcrPeriod = period};
        EngineDriver engine;
        engine.Analyse(mux.Build());
        const auto lines = engine.ErrorLines();
        if (period > 40ms) {
            EXPECT_THAT(
                lines,
                Contains(HasSubstr("2.3 \tPCR Repetition Error [Program:0x0001, PCR PID:0x0101, 40 ms]")));
            EXPECT_THAT(lines, Each(HasSubstr("PCR Repetition Error")));
        } else {
            EXPECT_THAT(lines, IsEmpty());
        }
    }
}

// ETSI TR 101 290, 5.3.2: at a constant rate a PCR 704 ns late raises 2.4, one 407 ns late does not.
TEST(Histories, APcrOffItsLineAtAConstantRate) {
    for (const int64_t ticks : {19, 11}) {
        Bytes stream = Multiplex().Build();
        ShiftPcr(stream, FindPcrPackets(stream, 0x101)[41], ticks);
        EngineDriver engine;
        engine.Analyse(stream);
        const auto lines = engine.ErrorLines();
        const _TR_101290_t& tr = *engine.api->Get_TR_data();
        if (ticks == 19) {
            EXPECT_THAT(
                lines,
                ElementsAre("TR101290 \t2.4 \tPCR Accuracy Error [Program:0x0001, PCR PID:0x0101, 704 ns]"));
        } else {
            EXPECT_THAT(lines, IsEmpty());
            EXPECT_EQ(tr.pcrAccuracySummary.state, TrState::Ok);
            EXPECT_EQ(engine.api->Get_PCR_Accuracy(1, 0x101)->maximum, 407);
            EXPECT_EQ(engine.api->Get_PCR_Accuracy(1, 0x101)->minimum, 0);
        }
    }
}

// Inaccurate PCRs do not make the rate of a stream vary: every other one 1 µs late still raises 2.4.
TEST(Histories, JitteredPcrsAtAConstantRate) {
    Bytes stream = Multiplex().Build();
    const auto pcrs = FindPcrPackets(stream, 0x101);
    for (size_t i = 1; i < pcrs.size(); i += 2) {
        ShiftPcr(stream, pcrs[i], 27);
    }
    EngineDriver engine;
    engine.Analyse(stream);
    const auto lines = engine.ErrorLines();
    EXPECT_THAT(lines,
                Each(StartsWith("TR101290 \t2.4 \tPCR Accuracy Error [Program:0x0001, PCR PID:0x0101, ")));
    // Those of one half lie on the line, those of the other 1,000 ns off it.
    EXPECT_GT(std::ssize(lines), std::ssize(pcrs) * 2 / 5);
    EXPECT_LE(std::ssize(lines), std::ssize(pcrs) / 2 + 1);
}

// Service information alone, as a capture of the SI PIDs holds it: PAT, PMT without a PCR, NIT, SDT, EIT,
// TDT.
Bytes SiOnly(Duration sdtGapFrom, Duration sdtGapTo, Duration length) {
    Multiplex mux{.length = length};
    mux.programs[0].pcrPid = kNullPid;
    mux.programs[0].tracks.clear();
    mux.periods[TableId::Sdt] = 0s;
    const Bytes sdt = Sdt({{1, "Test 1"}});
    return mux.Builder()
        .Section(kSdtPid, sdt, {500ms, 10ms, sdtGapFrom})
        .Section(kSdtPid, sdt, {500ms, sdtGapTo})
        .Build(length);
}

// Without PCRs a file is timed by its byte positions at its rate: the checks of repetition and the periods
// work.
TEST(Histories, WithoutPcrsFollowTheRateOfTheFile) {
    const Bytes stream = SiOnly(2s, 4600ms, 6s);
    EXPECT_THAT(FindPcrPackets(stream, kNullPid), IsEmpty());
    EngineDriver engine;
    engine.SetMode(Mode::Dvb);
    engine.Choose(stream);
    engine.api->Set_File_AverageBitrate(kDefaultBitRate);
    engine.PlayToEnd();

    const auto lines = engine.ErrorLines();
    EXPECT_THAT(lines, Contains(StartsWith("TR101290 \t3.5 \tSDT Actual Repetition Error [")));
    EXPECT_THAT(lines, Each(StartsWith("TR101290 \t3.5 \tSDT Actual Repetition Error [")));
    // The last SDT before the gap left at 1.51 s, the first after it at 4.6 s.
    EXPECT_EQ(engine.api->Get_SectionRepetition(kSdtPid, TableId::Sdt)->maximum, 3090U);
    EXPECT_EQ(engine.api->Get_SectionRepetition(kNitPid, TableId::Nit)->Newest(), 1000U);
    EXPECT_EQ(engine.api->Get_TableRepetition(kPatPid, TableId::Pat)->Newest(), 100U);
}

// The rate of every byte between the PCRs of the packets at these offsets, as read from the packets.
uint32_t RateBetween(ByteSpan stream, size_t first, size_t last, size_t bytesCut = 0) {
    const int64_t ticks =
        *PcrOf(stream.subspan(last, kPacketSize)) - *PcrOf(stream.subspan(first, kPacketSize));
    return static_cast<uint32_t>((last - first - bytesCut) * 8 * kPcrHz / ticks);
}

Bytes Cut(ByteSpan stream, size_t at, size_t count) {
    return Join({{stream.begin(), stream.begin() + static_cast<ptrdiff_t>(at)},
                 {stream.begin() + static_cast<ptrdiff_t>(at + count), stream.end()}});
}

TEST(FileProbe, FindsTheRateOrLeavesItUnknown) {
    const auto pcrsAt = [](uint32_t rate, Duration length) {
        return StreamBuilder(rate).Pcr(0x100, {10ms}).Build(length);
    };
    const Bytes plain = pcrsAt(kDefaultBitRate, 200ms);
    Bytes spliced = pcrsAt(kDefaultBitRate, 10500ms);
    ShiftTimeBase(spliced, 20'500, -5 * kPcrHz - 6 * kPcrHz);

    // A PID whose PCR stands still, before the PID of the clock.
    Bytes standing = StreamBuilder().Pcr(0x100, {10ms, 0ms}).Pcr(0x101, {10ms, 5ms}).Build(2s);
    const std::vector<size_t> still = FindPcrPackets(standing, 0x100);
    for (const size_t index : still)
        SetPcr(PacketAt(standing, index), *PcrOf(PacketAt(standing, still[0])));

    // Longer than both ends that are read: a damaged first and last PCR, one damaged and one lost between,
    // and a packet cut short at either end, which moves the packets after it off the grid of the first.
    Bytes damaged = pcrsAt(kDefaultBitRate, 25s);
    const std::vector<size_t> pcrs = FindPcrPackets(damaged, 0x100);
    for (const size_t index : {pcrs.front(), pcrs[1'000], pcrs.back()})
        ShiftPcr(damaged, index, -3 * kPcrHz);
    RemovePcr(damaged, pcrs[1'001]);
    const size_t first = pcrs[1] * kPacketSize;
    const size_t last = pcrs[pcrs.size() - 2] * kPacketSize;
    const uint32_t damagedRate = RateBetween(damaged, first, last, 2 * 90);
    damaged = Cut(Cut(damaged, last - 50 * kPacketSize, 90), first + 10 * kPacketSize, 90);

    // Of a variable rate, as one program cut out of a multiplex: every byte between its first PCR and its
    // last.
    Multiplex mux{.length = 6s};
    const size_t keepOneOf[] = {1, 9, 2, 30, 4};
    constexpr uint16_t kPcrPid = 0x101;
    const Bytes thinned = ThinNullPackets(mux.Build(), kPcrPid, keepOneOf);
    const std::vector<size_t> thinnedPcrs = FindPcrPackets(thinned, kPcrPid);
    const uint32_t thinnedRate =
        RateBetween(thinned, thinnedPcrs.front() * kPacketSize, thinnedPcrs.back() * kPacketSize);

    const std::pair<Bytes, uint32_t> cases[] = {
        {Bytes(plain.begin() + 183, plain.end() - 9), kDefaultBitRate},
        {Bytes(plain.begin(), plain.begin() + 1039), 0},
        {Bytes(5000, 0x11), 0},
        {pcrsAt(480'000, 1s), 0},
        {pcrsAt(120'000'000, 30ms), 0},
        {spliced, kDefaultBitRate},
        {standing, kDefaultBitRate},
        {damaged, damagedRate},
        {thinned, thinnedRate},
    };
    EngineDriver engine;
    for (const auto& [stream, rate] : cases) {
        EXPECT_EQ(engine.api->Set_File_Path(engine.folder.Write("a.ts", stream)), 0U);
        EXPECT_EQ(engine.api->Get_Config()->u4_FileBitrate, rate) << stream.size();
    }
    EXPECT_EQ(engine.api->Set_File_Path("missing.ts"), 1U);
    EXPECT_EQ(engine.api->Set_File_Path("."), 1U);
    EXPECT_EQ(engine.api->Get_Status()->s8_FileLength, std::ssize(thinned));
}

}  // namespace
}  // namespace strevan::test
