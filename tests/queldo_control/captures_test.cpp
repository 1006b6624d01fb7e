// Streams that were really broadcast.
#include "queldo_control/engine_driver.h"
#include "queldo_control/pcr_reader.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

class Captures : public testing::Test {
protected:
    void SetUp() override { SKIP_WITHOUT_CAPTURES(); }

    void Analyse(std::string_view name, Mode mode = Mode::Dvb) {
        engine.Analyse(ReadFile(CapturePath(name)), mode);
    }

    template <class Header>
    std::vector<Header> Headers() {
        std::vector<Header> headers;
        for (const EsHeaderRecord& record : engine.Records<EsHeaderRecord>()) {
            if (const auto* header = std::get_if<Header>(&record.header)) headers.push_back(*header);
        }
        return headers;
    }

    template <class Header>
    std::pair<int, int> PictureSize(std::string_view name) {
        Analyse(name);
        const Header header = Headers<Header>().at(0);
        return {header.width, header.height};
    }

    std::string ServiceDescriptors() {
        std::string text;
        for (const SdtRecord& sdt : engine.Records<SdtRecord>(TableId::Sdt)) {
            for (const SdtRecord::Service& service : sdt.services) {
                text.append(service.descriptors.begin(), service.descriptors.end());
            }
        }
        return text;
    }

    EngineDriver engine;
};

TEST_F(Captures, AWholeMultiplex) {
    Analyse("dvbt-rai-mux.ts");
    std::vector<int> programs;
    for (const TrPmtEntry& pmt : engine.api->Get_TR_data()->pmts) {
        programs.push_back(pmt.programNumber);
    }
    EXPECT_THAT(programs, ElementsAre(3401, 3402, 3403, 3404, 3405, 3406, 3410, 3411));
    EXPECT_THAT(engine.Records<PatRecord>(), SizeIs(1));
    EXPECT_THAT(engine.Records<PmtRecord>(), SizeIs(8));
    EXPECT_THAT(engine.Records<NitRecord>(), SizeIs(1));
    EXPECT_THAT(engine.Records<AitRecord>(), SizeIs(2));
    EXPECT_THAT(engine.Records<MipRecord>(), SizeIs(1));
    EXPECT_THAT(ServiceDescriptors(), HasSubstr("Rai 1"));
    // With the null PID.
    EXPECT_THAT(engine.api->get_BTR_Info()->pids, SizeIs(40 + 1));
    EXPECT_NEAR(engine.api->get_BTR_Info()->totals.average, 22'394'000, 1000);
    const _TR_101290_t& tr = *engine.api->Get_TR_data();
    EXPECT_THAT((std::array{tr.continuity, tr.crc, tr.pcrAccuracySummary}),
                Each(Field(&TrItem::state, TrState::Ok)));
    // Its EIT p/f sections of different services lie 22.6 ms apart, but those of one sub-table at least
    // 347 ms, as a script that reads the packets finds.
    EXPECT_THAT(engine.ErrorLines(), Each(Not(HasSubstr("\t3.6 \t"))));
}

TEST_F(Captures, ServiceInformation) {
    Analyse("dvbt-france-si.ts");
    for (const char* name : {"M6", "W9", "Arte", "France 5", "6ter"}) {
        EXPECT_THAT(ServiceDescriptors(), HasSubstr(name));
    }
    EXPECT_THAT(engine.Records<DvbEitRecord>(TableId::Eit), SizeIs(5));
    EXPECT_THAT(engine.Records<TotRecord>(), SizeIs(1));

    Analyse("atsc-mux-slice.ts", Mode::Atsc);
    EXPECT_THAT(engine.Records<MgtRecord>(), SizeIs(1));
    EXPECT_THAT(engine.Records<SttRecord>(), SizeIs(1));
    Analyse("isdbtb-204.ts", Mode::Isdb);
    EXPECT_THAT(engine.api->Get_TR_data()->pmts, SizeIs(2));
}

TEST_F(Captures, RawSections) {
    const auto analyse = [&](std::string_view name, Mode mode,
                             const std::function<uint16_t(uint8_t)>& pidOf) {
        StreamBuilder builder;
        for (const Bytes& section : SplitSections(ReadFile(CapturePath(name)))) {
            builder.Section(pidOf(section[0]), section, {});
        }
        engine.Analyse(builder.Build(1s), mode);
    };
    analyse("atsc-psip.bin", Mode::Atsc, [](uint8_t) { return kPsipBasePid; });
    const VctRecord::Channel channel = engine.Records<VctRecord>().at(0).channels.at(0);
    EXPECT_EQ(std::u16string(channel.shortName.data(), 7), u"S06 SM2");
    analyse("atsc-rrt.bin", Mode::Atsc, [](uint8_t) { return kPsipBasePid; });
    EXPECT_THAT(engine.Records<RrtRecord>().at(0).dimensions, SizeIs(8));
    // A satellite's NIT: 104 transport streams in 3 sections, as its independent decoding lists.
    analyse("dvbs-astra.bin", Mode::Dvb,
            [](uint8_t tableId) { return tableId == TableId::Nit ? kNitPid : kNullPid; });
    EXPECT_THAT(engine.Records<NitRecord>().at(0).transportStreams, SizeIs(104));

    const Bytes packet = ReadFile(CapturePath("scte35-unspecified-length.ts"));
    Multiplex mux{.length = 200ms};
    mux.programs[0].tracks.push_back({StreamType::Scte35, 0x180});
    const ByteSpan payload = PayloadOf(packet);
    engine.Analyse(
        mux.Builder().Payload(0x180, {payload.begin(), payload.end()}, {.start = 50ms}).Build(mux.length));
    EXPECT_EQ(engine.Records<SpliceInfoRecord>().at(0).commandLength, SpliceInfoRecord::kUnknownLength);
}

TEST_F(Captures, PicturesAndSound) {
    EXPECT_EQ(PictureSize<Mpeg2VideoHeader>("dvb-bbc-mpeg2.ts"), std::pair(704, 576));
    EXPECT_THAT(Headers<MpegAudioHeader>(), Contains(Field(&MpegAudioHeader::sampleRateKhz, 48)));
    EXPECT_EQ(PictureSize<AvcHeader>("dvb-france2-h264.ts"), std::pair(1920, 1080));
    EXPECT_EQ(PictureSize<HevcHeader>("hevc-uhd.ts"), std::pair(3840, 2160));
    Analyse("ac3.ts");
    EXPECT_THAT(Headers<Ac3Header>(), SizeIs(1));
}

TEST_F(Captures, BadReception) {
    Analyse("dvb-real-errors.ts");
    EXPECT_EQ(engine.api->Get_TR_data()->transportError.count, 19);
    // Counted by a script that follows ISO/IEC 13818-1, 2.4.3.3: it leaves out the 8 packets with
    // adaptation_field_control '00', which a decoder discards, and takes a discontinuity_indicator only from
    // an adaptation field of a sound length. tshark counts 146: it also judges the counters of the 4 damaged
    // packets and the 5 jumps that a discontinuity_indicator announces, and it takes the 6 repeated counters
    // whose packets differ for duplicates, which they are not.
    EXPECT_EQ(engine.api->Get_TR_data()->continuity.count, 135);
    Analyse("dvb-sync-loss.ts");
    EXPECT_EQ(engine.api->Get_TR_data()->syncByte.count, 2);
    EXPECT_EQ(engine.api->Get_TR_data()->syncLoss.count, 2);
}

// Without null packets the rate of a stream varies, and no line through its PCRs tells their accuracy.
TEST_F(Captures, PcrAccuracyIsJudgedOnlyAtAConstantRate) {
    Analyse("dvb-bbc-mpeg2.ts");
    EXPECT_THAT(engine.ErrorLines(), Each(Not(HasSubstr("PCR Accuracy"))));
    EXPECT_EQ(engine.api->Get_TR_data()->pcrAccuracySummary.state, TrState::NotSeen);
    Analyse("dvbt-rai-mux.ts");
    EXPECT_EQ(engine.api->Get_TR_data()->pcrAccuracySummary.state, TrState::Ok);
}

// One program recorded at a varying rate: its PCRs are all that tells the time.
TEST_F(Captures, AVariableRateIsTimedByItsPcrs) {
    const Bytes capture = ReadFile(CapturePath("dvb-h264-vbr.ts"));
    engine.Analyse(capture);
    auto lines = engine.ErrorLines();
    EXPECT_EQ(engine.api->Get_TR_data()->pcrAccuracySummary.state, TrState::NotSeen);
    std::erase_if(lines, [](const std::string& line) { return line.find("\t2.3 \t") == std::string::npos; });
    // 98 PCRs 100 ms after the one before, one 66.7 ms after it, as the values in the packets say.
    const auto expected = PcrErrorsOf(capture, 0x100, 1);
    EXPECT_EQ(expected.size(), 99U);
    EXPECT_EQ(lines, expected);
}

// Where each line of a check stands in the file, in the order of the log.
std::vector<int64_t> PositionsOf(const std::string& log, std::string_view check) {
    std::vector<int64_t> positions;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line, '\r');) {
        if (line.find(check) == std::string::npos) continue;
        positions.push_back(std::stoll(line.substr(line.find('(') + 1)));
    }
    return positions;
}

// 3.4 by stream time, whatever rate is typed in: of the PIDs of the multiplex, its PMTs list all but 0x0243
// within half a second of its PAT (a script that reads the packets finds the same). The first error stands
// where that half second ends, by the PCRs of the PID that times the stream; the second at the PID's first
// packet of the next half second.
TEST_F(Captures, UnreferencedPidsWhateverTheRateTypedIn) {
    const Bytes capture = ReadFile(CapturePath("dvbt-rai-mux.ts"));
    const std::vector<int64_t> times = PacketTimes(capture, 0x208);
    const int64_t due = times.at(Starts(capture, kPatPid, TableId::Pat).at(0)) + 500 * kTicksPerMs;
    const auto ended = static_cast<int64_t>(std::ranges::lower_bound(times, due) - times.begin());
    const std::vector<size_t> unreferenced = FindPackets(capture, 0x0243);
    const auto next = *std::ranges::lower_bound(unreferenced, static_cast<size_t>(ended));
    for (const uint32_t rate : {5'000'000U, 22'394'117U, 44'000'000U}) {
        SCOPED_TRACE(rate);
        EngineDriver typed;
        typed.SetMode(Mode::Dvb);
        typed.Choose(ReadFile(CapturePath("dvbt-rai-mux.ts")));
        typed.api->Set_File_AverageBitrate(rate);
        typed.PlayToEnd();
        auto lines = typed.ErrorLines();
        std::erase_if(lines,
                      [](const std::string& line) { return line.find("\t3.4 \t") == std::string::npos; });
        // Half a second after the PAT at 0.198 s, and in the half second after that.
        EXPECT_THAT(lines, ElementsAre("TR101290 \t3.4 \tUnreferenced PID Error [PID:0x0243]",
                                       "TR101290 \t3.4 \tUnreferenced PID Error [PID:0x0243]"));
        EXPECT_THAT(
            PositionsOf(typed.LogText(), "\t3.4 \t"),
            ElementsAre(ended * static_cast<int64_t>(kPacketSize), static_cast<int64_t>(next * kPacketSize)));
    }
}

// What a check raised, without where.
std::set<std::string> ChecksIn(const std::vector<std::string>& lines) {
    std::set<std::string> checks;
    for (const std::string& line : lines) {
        checks.insert(line.substr(0, line.find(" [")));
    }
    return checks;
}

// Two laps at 1x through the board's output, whose seam is a signalled discontinuity of everything.
std::vector<std::string> TwoLaps(ByteSpan stream, Mode mode, uint32_t rate) {
    EngineDriver looped("board type=7 output=played.ts");
    looped.SetMode(mode);
    looped.Choose(stream, Speed::RealTime);
    looped.api->Set_File_Input_Loopback(1);
    EXPECT_EQ(looped.api->Play(), 0U);
    looped.PlayFor(std::chrono::milliseconds(stream.size() * 8 * 2000 / rate));
    EXPECT_EQ(looped.host.Count(EV_INPUT_BUFFER_OVERFLOW), 0U);
    looped.api->Stop();
    return looped.ErrorLines();
}

TEST_F(Captures, LoopedAtRealTimeRaiseOnlyWhatTheyRaiseOnce) {
    for (const auto& entry : std::filesystem::directory_iterator(CapturePath(""))) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".ts")) continue;
        SCOPED_TRACE(name);
        const Mode mode = name.starts_with("atsc") ? Mode::Atsc : Mode::Dvb;
        const Bytes capture = ReadFile(entry.path());
        engine.Analyse(capture, mode);
        const auto once = ChecksIn(engine.ErrorLines());
        const uint32_t rate = engine.api->Get_Config()->u4_FileBitrate;
        const auto laps = ChecksIn(TwoLaps(capture, mode, rate));
        EXPECT_TRUE(std::ranges::includes(once, laps)) << testing::PrintToString(laps);
    }
}

// A clean stream raises nothing at its seam, in each size of packet.
TEST(Loops, OfACleanFileRaiseNothing) {
    Multiplex mux{.length = 2s, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    for (const size_t packetSize : {188, 192, 204, 208}) {
        SCOPED_TRACE(packetSize);
        const Bytes stream = WithPacketSize(mux.Build(), packetSize);
        EXPECT_THAT(TwoLaps(stream, Mode::Dvb, kDefaultBitRate * packetSize / kPacketSize), IsEmpty());
    }
}

}  // namespace
}  // namespace strevan::test
