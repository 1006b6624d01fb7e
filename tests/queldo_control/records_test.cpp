// The fields of the parsed tables and of the stream headers.
#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr uint16_t kDataPid = 0x180;

std::string Text(ByteSpan bytes) {
    return {bytes.begin(), bytes.end()};
}

// The sections follow a program whose last track is `track`.
template <class Record>
std::vector<Record> Parse(EngineDriver& engine, Mode mode, uint16_t pid, const std::vector<Bytes>& sections,
                          const Track& track = {StreamType::PrivatePes, kDataPid}) {
    Multiplex mux{.standard = Standard::Mpeg2, .length = 300ms};
    mux.programs[0].tracks.push_back(track);
    engine.Analyse(mux.Builder().Sections(pid, sections, {100ms, 50ms}).Build(mux.length), mode);
    // An engine may serve several calls: the records are those of the latest run, as the splice
    // test shows when it expects none after a run that found one.
    return engine.Records<Record>();
}

Bytes Splice(std::string_view lengthAndCommand) {
    // The fixed part ends amid the 12-bit tier, so the argument starts with the tier's last four
    // bits, followed by the 12-bit command length: FFFF is F and a length of FFF.
    return ShortSection(TableId::SpliceInfo, Join({Hex("00 01 00000002 07 FF"), Hex(lengthAndCommand)}),
                        true);
}

TEST(Records, OfTheAitAndTheSpliceInformation) {
    EngineDriver engine;
    const Bytes ait = LongSection({TableId::Ait, 0x8010}, Hex("F002 0200 F00B 00000017 0005 01 F002 0100"));
    const AitRecord record = Parse<AitRecord>(engine, Mode::Isdb, kDataPid, {ait},
                                              {StreamType::PrivateSections, kDataPid, Descriptor(0x6F, {})})
                                 .at(0);
    // The top bit of 0x8010 flags a test application, and only the 15 bits below it are the
    // application type.
    EXPECT_EQ(record.extension, 0x10);
    EXPECT_THAT(record.applications, ElementsAre(FieldsAre(0x17, 5, 1, SizeIs(2))));

    const Track cues{StreamType::Scte35, kDataPid};
    // A splice_insert with a time and a duration, whose length is not given.
    const Bytes insert = Splice("FFFF 05 00000001 7F EF FE00000001 FE00000002 00010101 0002 0000");
    const SpliceInfoRecord splice =
        Parse<SpliceInfoRecord>(engine, Mode::Atsc, kDataPid, {insert}, cues).at(0);
    EXPECT_EQ(std::tuple(splice.ptsAdjustment, splice.cwIndex, splice.commandType),
              std::tuple(0x100000002U, 7, 5));
    // With FFF for a length, the command's end has to come from its own fields: 4 bytes of event
    // id, 1 and 1 of flags, 5 of time, 5 of duration and 4 of program and avail numbers make 20.
    // Only then are the 2 bytes of descriptors found.
    EXPECT_EQ(std::pair(splice.command.size(), splice.descriptors.size()), std::pair(size_t{20}, size_t{2}));
    EXPECT_THAT(Parse<SpliceInfoRecord>(engine, Mode::Atsc, kDataPid, {Splice("F000 02 0000")}, cues),
                IsEmpty());
}

TEST(Records, OfPsip) {
    EngineDriver engine;
    engine.Analyse(Multiplex{.standard = Standard::Atsc, .length = 500ms}.Build(), Mode::Atsc);
    const VctRecord::Channel channel = engine.Records<VctRecord>().at(0).channels.at(0);
    // Built from a pointer, the string ends at the first zero, which leaves out the padding of the
    // name.
    EXPECT_EQ(std::u16string(channel.shortName.data()), u"Test 1");
    EXPECT_EQ(std::tuple(channel.majorNumber, channel.minorNumber, channel.programNumber, channel.sourceId,
                         channel.pathSelect),
              std::tuple(7, 1, 1, 1, 0));
    const AtscEitRecord::Event event = engine.Records<AtscEitRecord>().at(1).events.at(0);
    EXPECT_EQ(std::tuple(event.eventId, event.lengthInSeconds), std::tuple(2, 3U * 3600));
    EXPECT_THAT(Text(event.title), testing::EndsWith("Test Pattern"));
    EXPECT_EQ(engine.Records<SttRecord>().at(0).systemTime, kStartGpsTime);
    EXPECT_EQ(engine.Records<MgtRecord>().at(0).tables.at(2).pid, kFirstEitPid);

    // F00401 is four leading bits and two channel numbers of ten bits, 1 and 1, and F00802
    // likewise gives 2 and 2. The times 0x64 and 0xC8 are the 100 and 200 expected below.
    const Bytes dcct =
        LongSection({TableId::Dcct, 0x0007},
                    Hex("00 01 F00401 F00802 00000064 000000C8 01 11 0102030405060708 FC00 FC02 8000 FC00"));
    EXPECT_THAT(
        Parse<DcctRecord>(engine, Mode::Atsc, kPsipBasePid, {dcct}).at(0).tests,
        ElementsAre(FieldsAre(1, 1, 1, 2, 2, 100, 200,
                              ElementsAre(FieldsAre(0x11, 0x0102030405060708, IsEmpty())), SizeIs(2))));
    // The length of an update covers its code and name but not the descriptors behind it: 05 is
    // one byte of state, two of county and two of name. Of FD01 the low ten bits count, 0x101.
    const Bytes dccsct =
        LongSection({TableId::Dccsct}, Hex("00 02 01 02 20 41 FC00  03 05 30 FD01 4243 FC00 FC00"));
    EXPECT_THAT(Parse<DccsctRecord>(engine, Mode::Atsc, kPsipBasePid, {dccsct}).at(0).updates,
                ElementsAre(FieldsAre(1, 0x20, 0, SizeIs(1), IsEmpty()),
                            FieldsAre(3, 0x30, 0x101, SizeIs(2), IsEmpty())));
}

TEST(Records, OfTheSmallSiTablesWhoseEveryChangeCounts) {
    EngineDriver engine;
    const auto rst = [](std::string_view status) {
        return ShortSection(TableId::Rst, Join({Hex("0001 0002 0003 0004"), Hex(status)}));
    };
    // An RST has no version number, so a section with other content must count as a change by
    // itself. The running status is the low three bits: 1 in F9 and 4 in FC, and the first record
    // has to show the later one.
    EXPECT_THAT(Parse<RstRecord>(engine, Mode::Dvb, kRstPid, {rst("F9"), rst("FC")}).at(0).entries,
                ElementsAre(FieldsAre(1, 2, 3, 4, 4)));
    const std::vector dits{ShortSection(TableId::Dit, {0x7F}), ShortSection(TableId::Dit, {0xFF})};
    EXPECT_EQ(Parse<DitRecord>(engine, Mode::Dvb, kDitPid, dits).at(0).transitionFlag, 1);
    // C002 is a reserved bit, three bits of running status, 4, and a 12-bit descriptor length, 2.
    const Bytes sit = LongSection({TableId::Sit, 0xFFFF}, Hex("F002 8000 0009 C002 8100"));
    EXPECT_THAT(Parse<SitRecord>(engine, Mode::Dvb, kSitPid, {sit}).at(0).services,
                ElementsAre(FieldsAre(9, 4, SizeIs(2))));
    const TotRecord tot = Parse<TotRecord>(engine, Mode::Dvb, kTdtPid, {Tot(5, Descriptor(0x58, {}))}).at(0);
    EXPECT_EQ(std::tuple(tot.mjd, tot.utcTime, tot.descriptors.size()),
              std::tuple(kStartMjd, kStartBcdTime + 5, 2U));
}

TEST(Records, OfTvAnytimeKeepOneSlotForEachTable) {
    EngineDriver engine;
    const Bytes cit = LongSection({TableId::Cit, 5}, Hex("0001 0002 02 4100 0007 00 02 4243"));
    const CitRecord identifiers = Parse<CitRecord>(engine, Mode::Dvb, kEitPid, {cit}).at(0);
    EXPECT_EQ(identifiers.extension, 5);
    EXPECT_THAT(identifiers.entries, ElementsAre(FieldsAre(7, 0, SizeIs(2))));
    EXPECT_THAT(engine.api->Get_TableHistory_TableInfo(TableId::Cit)->slots, SizeIs(1));

    // F00B gives the provider's 11 bytes: name, descriptors and one authority. In E002 two
    // reserved bits come before a policy of 2 and a 12-bit length of 2.
    const Bytes rnt = LongSection({TableId::Rnt, 6}, Hex("02 F000 F00B 01 50 F000 02 4142 E002 4000"));
    EXPECT_THAT(
        Parse<RntRecord>(engine, Mode::Dvb, kRntPid, {rnt}).at(0).providers,
        ElementsAre(FieldsAre(11, SizeIs(1), IsEmpty(), ElementsAre(FieldsAre(SizeIs(2), 2, SizeIs(2))))));

    const Bytes rct =
        LongSection({TableId::Rct, 1},
                    Hex("07D0 01 F018 2C1002 34 01 55 480C09 0010 0020 0030 C1 656E67 01 54 9000 F000"));
    const RctRecord::Link link =
        Parse<RctRecord>(engine, Mode::Dvb, kDataPid, {rct},
                         {StreamType::PrivateSections, kDataPid, Descriptor(0x74, {})})
            .at(0)
            .links.at(0);
    EXPECT_EQ(std::tuple(link.linkType, link.termId, Text(link.mediaUri), link.iconId),
              std::tuple(2, 2, "U", 1));
    // 480C09 holds five bits of type and flags, nine of start date, 3, and ten of service triplet,
    // 9. Its identifier type, 1, is what makes 0030 an event id.
    EXPECT_EQ(std::tuple(link.locator.startDate, link.locator.serviceTripletId, link.locator.eventId),
              std::tuple(3, 9, 0x30));
    EXPECT_EQ(Text(link.items.at(0).promotionalText), "T");
}

TEST(Records, OfTheMipAreOneUnitWhateverItsCounter) {
    Bytes stream =
        Multiplex{.standard = Standard::Mpeg2}.Builder().Payload(kMipPid, Bytes(1), {100ms}).Build(500ms);
    for (const size_t index : FindPackets(stream, kMipPid)) {
        const Packet packet = PacketAt(stream, index);
        // Has to come before the header is copied into the MIP, whose CRC covers the header too.
        packet[1] |= 0x20;
        // Each packet keeps its own header, and with it its continuity counter, so the CRCs differ
        // from packet to packet while the content is the same. Comparing whole packets or their
        // CRCs would give a new version each time.
        const Bytes mip = Join({Bytes(packet.begin(), packet.begin() + 4),
                                Hex("00 18 0102 8000 000064 0000C8 82960000 05 0009 02 0500 00000000")});
        std::ranges::copy(WithRepairedCrc(mip), packet.begin());
    }
    EngineDriver engine;
    engine.Analyse(stream);
    const auto mips = engine.Records<MipRecord>();
    ASSERT_THAT(mips, SizeIs(1));
    // The byte 82 is 10 000 010 in bits, constellation 2 and code rate 2, and the bandwidth is the
    // third pair of bits in 96.
    EXPECT_EQ(std::tuple(mips[0].pointer, mips[0].maximumDelay, mips[0].constellation, mips[0].codeRate,
                         mips[0].bandwidth),
              std::tuple(0x102, 200U, 2, 2, 1));
    EXPECT_THAT(mips[0].transmitters, ElementsAre(FieldsAre(9, SizeIs(2))));
    EXPECT_THAT(engine.Slot(kMipTableId).versions, SizeIs(1));
    EXPECT_THAT(engine.ErrorLines(), IsEmpty());
}

TEST(Records, ALengthThatOverrunsFailsOnlyItsOwnTable) {
    EngineDriver engine;
    // 8FFF announces 4095 bytes of descriptors where none follow, and the stub is too short for
    // the header fields of a BAT. The SDT comes last, so it is parsed only if neither failure
    // stops the PID.
    const Bytes overrun = LongSection({TableId::SdtOther, 1}, Hex("0001 FF 0001 FC 8FFF"));
    const Bytes stub = ShortSection(TableId::Bat, Bytes(3));
    EXPECT_THAT(Parse<SdtRecord>(engine, Mode::Dvb, kSdtPid, {overrun, stub, Sdt({{1, "One"}})}),
                ElementsAre(testing::Field(&SdtRecord::services, SizeIs(1))));
    EXPECT_THAT(engine.LogText(), testing::HasSubstr("Warnning \t[0x0011] SDT-Other Update failed"));
}

// Each of `units` starts a PES packet of one stream.
template <class Header>
Header HeaderFrom(uint8_t streamType, uint8_t streamId, const std::vector<Bytes>& units) {
    ElementaryStream content{streamId};
    for (Bytes unit : units) {
        // The filler 0x55 forms neither a start code nor an audio sync word, so only the bytes
        // given can be taken for a header.
        unit.resize(160, 0x55);
        content.units.push_back({unit, 20ms * (content.units.size() + 1)});
    }
    Multiplex mux{.standard = Standard::Mpeg2, .length = 300ms};
    mux.programs[0].tracks.push_back({streamType, kDataPid, {}, content});
    EngineDriver engine;
    engine.Analyse(mux.Build());
    return engine.HeaderOf<Header>(kDataPid);
}

TEST(StreamHeaders, OfMpeg2VideoWithItsCaptions) {
    const auto header = [](std::string_view extension, const std::vector<Bytes>& more) {
        std::vector<Bytes> units{Join({Hex("000001B3 780438 34 09C42380 000001B5"), Hex(extension)})};
        units.insert(units.end(), more.begin(), more.end());
        return HeaderFrom<Mpeg2VideoHeader>(StreamType::Mpeg2Video, 0xE0, units);
    };
    const Bytes eia608 = Hex("000001B2 47413934 03 41 FF FC8080");
    const Bytes eia708 = Hex("000001B2 47413934 03 42 FF FC8080 FF0102");
    // 780438 is 1920 and 1080 in 12 bits each, and 34 selects 16:9 and 29.97. The 44 in the
    // extension is profile 4 and level 4.
    EXPECT_EQ(header("144200010000", {eia608}),
              (Mpeg2VideoHeader{1920, 1080, 16, 9, 29.97, 4, 4, 0, {4, 2, 0}, CaptionType::Eia608}));
    // The 4:2:2 profile at Main level.
    EXPECT_EQ(header("185C00010000", {eia708, eia608}),
              (Mpeg2VideoHeader{1920, 1080, 16, 9, 29.97, 0, 8, 1, {4, 2, 2}, CaptionType::Eia708}));
}

// Exp-Golomb codes and fields, as a NAL unit with its start code.
class Nal : public BitWriter {
public:
    Nal& Ue(std::initializer_list<uint32_t> values) {
        for (const uint32_t value : values) {
            // A value goes out as value + 1 behind one zero fewer than that has bits: 4 becomes 5,
            // 101, and is written in five bits as 00101. The largest uint32_t would wrap to 0 and
            // cannot be written.
            Put(2 * std::bit_width(value + 1) - 1, value + 1);
        }
        return *this;
    }

    Bytes Escaped() const {
        Bytes bytes = Hex("00000001");
        for (const uint8_t byte : Data()) {
            // Two zeros followed by a byte up to 3 could pass for a start code, so a 3 goes in
            // between. The start code put in first makes looking two bytes back valid from the
            // first byte on.
            if (bytes.end()[-1] == 0 && bytes.end()[-2] == 0 && byte <= 3) bytes.push_back(3);
            bytes.push_back(byte);
        }
        return bytes;
    }
};

TEST(StreamHeaders, OfH264AndHevc) {
    for (const auto& [idc, sarWidth] : {std::pair<uint8_t, uint16_t>(0, 0), {1, 1}, {14, 4}, {16, 2}}) {
        Nal sps;
        sps.Put(8, 0x67).Put(8, 100).Put(8, 0).Put(8, 40);
        sps.Ue({0, 1, 0, 0}).Put(2, 0);
        sps.Ue({0, 0, 0, 4}).Put(1, 0);
        // Interlaced, and cropped by 8 lines.
        sps.Ue({119, 33}).Put(4, 0b0111);
        // The 34 map units of an interlaced stream are 34 * 2 * 16 = 1088 lines, and a crop of 2
        // in units of 4 lines leaves 1080. The time scale counts fields, so the frame rate is
        // 60000 / (2 * 1001).
        sps.Ue({0, 0, 0, 2}).Put(2, 0b11).Put(8, idc).Put(4, 0b0001).Put(32, 1001).Put(32, 60000);
        const auto header =
            HeaderFrom<AvcHeader>(StreamType::H264, 0xE0, {Join({Hex("00000001 0910"), sps.Escaped()})});
        EXPECT_EQ(std::tuple(header.width, header.height, header.sarWidth, header.levelIdc),
                  std::tuple(1920, 1080, sarWidth, 40));
        EXPECT_DOUBLE_EQ(header.frameRate, 30000.0 / 1001);
    }
    // Main 4:2:2 10, whose constraint flags are set.
    Nal sps;
    // The runs of zeros make Escaped insert bytes ahead of the level, so a parser that does not
    // remove them reads the level and the size from the wrong place.
    sps.Put(16, 0x4201).Put(8, 0x01).Put(8, 0x24).Put(32, 0x08000000).Put(48, 0x9D08'0000'0000).Put(8, 153);
    sps.Ue({0, 2, 3840, 2160});
    EXPECT_EQ(HeaderFrom<HevcHeader>(StreamType::Hevc, 0xE0, {sps.Escaped()}),
              (HevcHeader{3840, 2160, 4, 1, 153, 2}));
}

TEST(StreamHeaders, OfAudioCountWhenTheyComeTwice) {
    const Bytes layer3 = Hex("FFFB2044");
    // The single header of another layer at the end must not replace the one that came twice.
    EXPECT_EQ(HeaderFrom<MpegAudioHeader>(StreamType::Mpeg1Audio, 0xC0, {layer3, layer3, Hex("FFFD4400")}),
              (MpegAudioHeader{1, 0, 40, 44.1, 1, 0, 1, 0}));
    // Two other bytes come first, so the header has to be found by its sync word, not at the start
    // of the PES payload.
    const Bytes adts = Hex("1234 FFF14C80");
    EXPECT_EQ(HeaderFrom<AdtsHeader>(StreamType::AacAdts, 0xC0, {adts, adts}), (AdtsHeader{2, 48, 1}));
    const Bytes latm = Hex("56E0A0 2000 1190");
    EXPECT_EQ(HeaderFrom<LatmHeader>(StreamType::AacLatm, 0xC0, {latm, latm}), (LatmHeader{2, 2, 48}));
    // In E1F8 the mode, 7, brings two mix levels of two bits each, so the LFE flag is the eighth
    // bit and the next five are the 31.
    const Bytes ac3 = Hex("0B77 0000 1E 40 E1F8");
    EXPECT_EQ(HeaderFrom<Ac3Header>(StreamType::Ac3, 0xBD, {ac3, ac3}),
              (Ac3Header{0x1E, 0x40, 7, 448, 48, 1, 31}));
}

}  // namespace
}  // namespace strevan::test
