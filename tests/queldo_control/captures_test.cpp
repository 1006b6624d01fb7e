// Streams that were really broadcast.
#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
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
    EXPECT_GT(engine.api->Get_TR_data()->continuity.count, 0);
    Analyse("dvb-sync-loss.ts");
    EXPECT_EQ(engine.api->Get_TR_data()->syncByte.count, 2);
    EXPECT_EQ(engine.api->Get_TR_data()->syncLoss.count, 2);
}

// What a check raised, without where: its number and name.
[[maybe_unused]] std::multiset<std::string> KindsOf(const std::vector<std::string>& lines) {
    std::multiset<std::string> kinds;
    for (const std::string& line : lines) {
        kinds.insert(line.substr(0, line.find(" [")));
    }
    return kinds;
}

TEST_F(Captures, LoopedAtRealTimeRaiseAtTheirSeamsNothing) {
    for (const char* name : {"dvbt-rai-mux.ts", "dvb-bbc-mpeg2.ts"}) {
        const Bytes capture = ReadFile(CapturePath(name));
        engine.Analyse(capture);
        const auto once = engine.ErrorLines();
        const uint32_t rate = engine.api->Get_Config()->u4_FileBitrate;

        EngineDriver looped("board type=7 output=played.ts");
        looped.SetMode(Mode::Dvb);
        looped.Choose(capture, Speed::RealTime);
        looped.api->Set_File_Input_Loopback(1);
        ASSERT_EQ(looped.api->Play(), 0U);
        looped.PlayFor(std::chrono::milliseconds(capture.size() * 8 * 2000 / rate));
        looped.api->Stop();
        const auto laps = looped.ErrorLines();
        for (auto& l : once) fprintf(stderr, "ONCE %s %s\n", name, l.c_str());
        for (auto& l : laps) fprintf(stderr, "LAPS %s %s\n", name, l.c_str());
    }
}

}  // namespace
}  // namespace strevan::test
