/*
 * Tests the decoder that turns a section into rows of name, value, bit range and text. The central
 * check, ExpectTiled, walks the rows with a bit reader and demands that the innermost ones cover
 * the section without gap or overlap. A set of hand-made samples feeds three tests: as they are,
 * cut short at every length, and with single bytes damaged. The sections of recorded broadcasts go
 * through the same check after they have been put together from packets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "common/bit_reader.h"
#include "common/crc32.h"
#include "queldo/decoders/display_settings.h"
#include "queldo/dissectors/section_syntax_decoder.h"
#include "queldo_control/include/si_records.h"
#include "support/files.h"
#include "support/packets.h"
#include "support/sections.h"

namespace strevan::test {
namespace {

using enum _QUELDO_ANALYZE_MODE_e;

// Builds a new decoder for each call, so no state passes from one section to the next.
Dissection Dissect(AnalyzeMode mode, ByteSpan section) {
    _QUELDO_CONFIG_t config{};
    config.s4_AnalyzeMode = mode;
    // A MIP is handed over as a packet, from its sync byte on, and has no table id of its own in
    // front; any other section begins with its id.
    const uint8_t tableId = section[0] == kSyncByte ? kMipTableId : section[0];
    return SectionSyntaxDecoder(config).DecodeSection(tableId, section);
}

// "name|value|bits|text", indented by depth.
std::vector<std::string> Lines(const Dissection& section) {
    std::vector<std::string> lines;
    for (const DescriptorField& row : section.rows) {
        lines.push_back(fmt::sprintf("%s%s|%s|%d|%s", std::string(row.depth, ' '), row.name,
                                     row.valueBits > 0 ? std::to_string(row.value) : "-", row.bitLength,
                                     row.text));
    }
    return lines;
}

// Every bit belongs to one row that has none inside it, and that row's value is those bits.
void ExpectTiled(const Dissection& section) {
    // The assertion ends only this function; a caller goes on with its next check.
    ASSERT_FALSE(section.failed) << testing::PrintToString(Lines(section));
    BitReader in(section.bytes);
    for (size_t i = 0; i < section.rows.size(); ++i) {
        const DescriptorField& row = section.rows[i];
        // The reader stands where the last innermost row ended, so a gap and an overlap both show
        // up here.
        ASSERT_EQ(row.bitOffset, in.GetBitOffset()) << section.label << ": " << row.name;
        // A row that starts at the same bit as the next one either contains it or is empty, as the
        // splice command of length 0 is. Reading it would move past its children, so only the last
        // row of such a run is read.
        if (i + 1 < section.rows.size() && section.rows[i + 1].bitOffset == row.bitOffset) continue;
        const uint64_t bits = in.ReadBits(row.bitLength);
        ASSERT_TRUE(row.valueBits == 0 || row.value == bits) << section.label << ": " << row.name;
    }
    // The rows have to end exactly with the section, neither before its last bit nor beyond it.
    EXPECT_FALSE(in.HasMore() || in.Overrun()) << section.label;
}

// lines holds only the rows worth naming; the others are covered by the tiling check.
struct Sample {
    AnalyzeMode mode;
    Bytes section;
    std::vector<std::string> lines;
};

Bytes Long(uint8_t tableId, std::string_view body) {
    return LongSection({tableId, 1}, Hex(body));
}

// The text starts in the middle of the tier field: in "F016 04" the F is its last four bits, 016
// the command length of 22 bytes and 04 the command type. A length of FFF means unspecified, and
// the decoder then has to find the end from the command itself.
Bytes Splice(std::string_view lengthAndCommand, std::string_view encryption = "00") {
    return ShortSection(TableId::SpliceInfo,
                        Join({Hex("00"), Hex(encryption), Hex("00000000 00 FF"), Hex(lengthAndCommand)}),
                        true);
}

std::vector<Sample> Samples() {
    const Bytes language = LanguageDescriptor("eng");
    // One string in "eng" with one uncompressed segment of three bytes. It takes 11 bytes, which
    // is the 88 bits of the genre name below and, with the code before it, the length 0C.
    const std::string abc = " 01 656E67 01 00 00 03 616263 ";
    // Values are expected in decimal, also where the text is in hex. The ETM id 00010006 is 65542,
    // with source 1 in its upper half and the event in the bits above the last two: 6 >> 2 is 1.
    // The duration 01:00:00 is BCD 010000, hence 65536. In the MIP the stamp 003039 is 12345 steps
    // of 100 ns, or 1234.5 us, and the offset FFF6 is 65526 as a value but -10 steps, or -1.0 us,
    // as text.
    return {
        {Isdb,
         Pat({{0, 0x10}, {1, 0x100}}, 3),
         {"Section Header|0|64|PAT Information", " '0'|0|1|", " Version Number|3|5|", "Network Info|0|32|",
          " NIT PID|16|13|", "Program Info|1|32|Program: 0x0001", "CRC 32|*|32|CRC OK"}},
        {Mpeg2, WithBadCrc(Long(TableId::Cat, "09 04 0B00 E123")), {"CRC 32|*|32|CRC Error"}},
        {Mpeg2,
         Pmt(1, kNullPid, {{0x1B, 0x101, Join({language, Hex("05 00")})}}),
         {"PCR PID|8191|13|PCR is not exist", "ES Info|27|104|H.264/AVC Video",
          " User Defined Descriptor|5|16|"}},
        {Mpeg2,
         Long(TableId::Ait, "F000 F009 00000001 0002 01 F000"),
         {" Application Type|1|15|DVB-J application", "Application Info|-|72|",
          " Application Control Code|1|8|AUTOSTART"}},
        {Dvb, Splice("F000 00 0000"), {"Splice Command|-|0|"}},
        {Dvb, Splice("FFFF 06 FFFFFFFFFF 0000"), {"Splice Command|-|40|", " PTS Time|8589934591|33|"}},
        {Dvb,
         Splice("F016 04 01 00000007 7F 1F 02 0100000001 0200000002 0001 02 03 0000"),
         {" Splice - 0|7|168|", "  Component - 1|2|40|", "  Avails Expeted|3|8|"}},
        {Dvb,
         Splice("F012 05 00000007 7F AF 01 097F FE00000064 0001 02 03 0000"),
         {" Component - 0|9|16|", " Duration|100|33|"}},
        {Dvb,
         Splice("F006 FF 43554549 0102 0000 FFFF 12345678", "80"),
         {" Private Bytes|258|16|", "Alignment Stuffing|65535|16|", "E CRC 32|305419896|32|"}},
        {Atsc,
         Mgt({{0x100, 0x1D00}}, 0, language),
         {"Table Info|256|88|EIT - 000", "Descriptors Length|6|12|", "  Descriptor Tag|10|8|"}},
        {Atsc,
         Vct({{3, "KTEST-1"}}, 0, TableId::Cvct),
         {"Channel Info|3|256|Program: 0x0003, Source ID: 0x0003", " Short Name|-|112|'KTEST-1'",
          " Path Select|1|1|path 2"}},
        {Atsc, Rrt(), {" Rating Region|1|8|", " Value Info|-|208|"}},
        {Atsc,
         AtscEit(1, 0, "abc"),
         {"Event Info|1|184|Event ID = 0x0001", " Start Time|*|32|UTC Time = 2026-01-01, 12:00:00",
          "  String Info|-|80|", "   Segment Info|-|48|'abc'", "    Compressed String Bytes|-|24|'abc'"}},
        {Atsc, Ett(2, 0, "text"), {"Channel ETM ID|131072|32|Source ID = 0x0002"}},
        {Atsc,
         Long(TableId::Ett, "00 00010006 01 656E67 02 003E02 0041 003F03 D55C00"),
         {"ETM ID|65542|32|Source ID = 0x0001, Event ID = 0x0001", "  Segment Info|-|40|SCSU",
          "  Segment Info|-|48|'한'"}},
        {Atsc, Stt(0), {"System Time|0|32|UTC Time = 1980-01-06, 00:00:00", "Daylight Savings|-|16|"}},
        {Atsc,
         Long(TableId::Dcct, "00 01 F01C01 F01C02 00000001 00000002 01 20 0000000000000001 FC00 FC00 FC00"),
         {"DCC Test Info|1|224|Channel Redirect", " DCC Term Info|32|88|Viewer-Direct-Select"}},
        {Atsc,
         Long(TableId::Dccsct, "00 02 01 0C 21" + abc + "FC02 0500  03 0E 01 FC05" + abc + "FC00 FC00"),
         {"Update Info|1|144|New Genre Category", " Genre Category Name Text|-|88|",
          " DCC County Location Code|5|10|"}},
        {Mpeg2, Nit("Net"), {" Network ID|8193|16|", "TS Info|1025|48|TS ID: 0x0401"}},
        {Dvb,
         Sdt({{7, "One"}}, 0, TableId::SdtOther),
         {" Table ID|70|8|Other TS", "Service Info|7|*|Service ID = 0x0007",
          " EIT Schedule Flag|0|1|Not Present"}},
        {Dvb, Long(TableId::Bat, "F000 F006 0001 0002 F000"), {" Bouquet ID|1|16|", "TS Info|1|48|"}},
        {Dvb,
         DvbEit({TableId::Eit, 1, 0, 1, 1}, "Next"),
         {" Section Number|1|8|Following", " Start Time|*|40|2026-01-01, 13:00:00",
          " Duration|65536|24|01:00:00"}},
        {Dvb,
         ShortSection(TableId::Tdt, Hex("C079124500")),
         {"Section Header|112|24|TDT Information", "UTC Time|*|40|1993-10-13, 12:45:00"}},
        {Dvb,
         ShortSection(TableId::Rst, Hex("0001 0002 0003 0004 FC")),
         {"Event Info|4|72|", " Running Status|4|3|Running"}},
        {Dvb, ShortSection(TableId::St, Bytes(10)), {"Stuffing Bytes|-|80|No Meaning"}},
        {Dvb, Tot(0, language), {"CRC 32|*|32|CRC OK"}},
        {Dvb, ShortSection(TableId::Dit, {0xFF}), {"Transition Flag|1|1|"}},
        {Dvb, Long(TableId::Sit, "F000 0009 C000"), {" DVB Reserved|1|16|", "Service Info|9|32|"}},
        {Dvb,
         Long(TableId::Container, "00 02 0101000000000003 0202000003000000 AABBCC"),
         {"Container|-|160|", " Container Header|2|136|"}},
        {Dvb,
         Long(TableId::Container, "01 000100 010203040506"),
         {"Compression Structure|-|48|Encoded as a Zlib Stream"}},
        {Dvb,
         Long(TableId::Rct, "07EA 01 F018 2C010011 0275 72 28 01 FF00 000001 FF C1 656E67 026869 1000 F000"),
         {" Media URL|-|16|'ur'", " DVB Binary Locator|0|64|", " Item Info|-|48|"}},
        {Dvb,
         Long(TableId::Cit, "0001 0002 02 6162 0005 00 01 63"),
         {"Prepend String|-|16|'ab'", "CRID Info|5|40|'c'"}},
        {Dvb,
         Long(TableId::Rnt, "00 F000 F008 0170 F000 0161 D000"),
         {"Resolution Provider Info|15|80|", " CRID Authority Info|-|32|'a'"}},
        {Dvb,
         WithRepairedCrc(Hex("47601510 00 1A 0000 7FFF 003039 000064 91D60000 07 0001 04 0002FFF6 00000000")),
         {"Synchronization Time Stamp|12345|24|1234.5 us", " Hierarchy Info|2|3|α= 2",
          "Individual Addressing Info|1|56|", "  Time Offset|65526|16|-1.0 us", "CRC 32|*|32|CRC OK"}},
    };
}

// A "*" in the pattern stands for any one cell.
MATCHER_P(IsLine, pattern, std::string(pattern)) {
    // Used where the value, such as a CRC or a packed date, says nothing that the text does not:
    // only the parts before and after the star are compared.
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return arg == pattern;
    return arg.starts_with(pattern.substr(0, star)) && arg.ends_with(pattern.substr(star + 1));
}

TEST(SectionSyntax, EveryKindOfSectionIsTiledByItsRows) {
    for (const Sample& sample : Samples()) {
        const Dissection section = Dissect(sample.mode, sample.section);
        ExpectTiled(section);
        for (const std::string& line : sample.lines) {
            // Asks only that the line is somewhere among the rows; their order is already fixed by
            // the tiling.
            EXPECT_THAT(Lines(section), testing::Contains(IsLine(line)));
        }
    }
}

TEST(SectionSyntax, TruncatedSectionsEndInTheErrorMark) {
    for (const Sample& sample : Samples()) {
        // Starts at 1, because Dissect() reads the first byte, and stops one short of the whole
        // section, which would decode without an error.
        for (size_t size = 1; size < sample.section.size(); ++size) {
            const Dissection section =
                Dissect(sample.mode, Bytes(sample.section.data(), sample.section.data() + size));
            ASSERT_TRUE(section.failed) << section.label << " " << size;
            // A cut in the first fields may leave no row to carry the mark, so an empty result is
            // allowed as long as it is reported as failed.
            ASSERT_TRUE(section.rows.empty() || section.rows.back().text == "Error was Detected");
        }
    }
}

TEST(SectionSyntax, DamagedContentNeverGivesARowOutsideTheSection) {
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    std::mt19937 random(1);
    for (const Sample& sample : Samples()) {
        for (int round = 0; round < 200; ++round) {
            Bytes bytes = sample.section;
            // The first three bytes stay intact, so that the damage reaches the body of the
            // section and is not turned away at the table id or length. Even rounds write 0xFF,
            // which drives length fields to their maximum; odd rounds write any byte.
            bytes[3 + random() % (bytes.size() - 3)] = round % 2 == 0 ? 0xFF : random();
            const Dissection section = Dissect(sample.mode, bytes);
            for (const DescriptorField& row : section.rows) {
                // The decoder may fail here or not; only rows that reach past the last bit are
                // wrong, as they would point at bytes that do not exist.
                ASSERT_LE(row.bitOffset + row.bitLength, section.bytes.size() * 8);
            }
        }
    }
}

TEST(SectionSyntax, TheErrorMarkLiesOnTheLastRowThatCouldBeRead) {
    // The outer length is right in these sections and the fault lies inside. The PAT holds one
    // entry of four bytes and half of another; the PMT stream and the CAT descriptor announce more
    // bytes than are left before the CRC; the TDT has six bytes where the time takes five.
    // labelled tells whether the section still gets a name.
    const struct {
        AnalyzeMode mode;
        Bytes section;
        std::string_view row;
        bool labelled;
    } cases[] = {
        {Mpeg2, Sdt({}), "Last Section Number", false},
        {Dvb, Long(TableId::Pat, "0001E100 0002"), "Last Section Number", false},
        {Dvb, Long(TableId::Pmt, "E100 F000 02E101F002"), "ES Info Descriptor Length", true},
        {Dvb, Long(TableId::Cat, "09 04 0B00"), "Descriptor Length", true},
        {Dvb, ShortSection(TableId::Tdt, Bytes(6)), "Section Length", true},
        {Dvb, Splice("F000 08 0000"), "SPlice Command Type", true},
        {Atsc, Long(TableId::Dccsct, "00 01 04 00 FC00 FC00"), "Update Data Length", true},
    };
    for (const auto& row : cases) {
        const Dissection section = Dissect(row.mode, row.section);
        EXPECT_EQ(section.rows.back().name, row.row);
        EXPECT_EQ(section.rows.back().kind, FieldKind::Error);
        // Where the body was refused as a whole the label stays empty; a fault met further in
        // leaves it set.
        EXPECT_EQ(!section.label.empty(), row.labelled);
    }
}

TEST(SectionSyntax, AFullEitHasRowsToItsEnd) {
    // Each event takes 12 bytes, so 339 of them make 4068. With the 6 bytes in front, the 8 of the
    // header and the 4 of the CRC the section has 4086, and one more event would pass the 4096
    // that an EIT may have.
    const Bytes events = Join(std::vector(339, Hex("0001 C079124500 010000 8000")));
    const Dissection section = Dissect(Dvb, LongSection({0x50, 1}, Join({Hex("0001 0002 00 50"), events})));
    EXPECT_GT(section.rows.size(), 2000);
    ExpectTiled(section);
}

// Those with a CRC that is right, and the MIPs.
std::set<Bytes> SectionsOfCapture(const std::filesystem::path& path) {
    const Bytes bytes = ReadFile(path);
    // A set, because broadcasts repeat their tables over and over and each distinct section needs
    // to be decoded only once.
    std::set<Bytes> sections;
    const auto keepIntact = [&](ByteSpan run) {
        for (Bytes& section : SplitSections(run)) {
            // Run over a section with its own CRC included, the sum is 0 when it is right. Kinds
            // without a CRC, such as the TDT, drop out here.
            if (Crc32Mpeg2(section) == 0) sections.insert(std::move(section));
        }
    };
    // These files hold sections one after another, with no packets around them.
    if (path.extension() == ".bin") {
        keepIntact(bytes);
        return sections;
    }
    // Sections of different PIDs are interleaved, so each PID collects its own bytes.
    std::map<uint16_t, Bytes> pending;
    for (size_t at = 0; at + kPacketSize <= bytes.size(); at += kPacketSize) {
        const ByteSpan packet = ByteSpan(bytes).subspan(at, kPacketSize);
        // A MIP lies in a single packet without a pointer field: 4 bytes of header, its id, its
        // length in packet[5] and then that many bytes, hence 6 + packet[5].
        if (PidOf(packet) == kMipPid) sections.emplace(packet.begin(), packet.begin() + 6 + packet[5]);
        BitReader payload(PayloadOf(packet));
        Bytes& held = pending[PidOf(packet)];
        const bool starts = packet[1] & 0x40;
        // When a section starts in this packet, the first payload byte tells how many bytes before
        // it still belong to the previous one. Without a start the whole payload continues what is
        // held.
        const ByteSpan tail = payload.ReadBytes(starts ? payload.ReadBits(8) : payload.BytesLeft());
        held.insert(held.end(), tail.begin(), tail.end());
        if (!starts) continue;
        // The tail has completed the bytes held so far, so they can be split now; what follows the
        // tail begins the next run. A tail whose beginning was not captured is left to fail the
        // CRC.
        keepIntact(held);
        held.assign(payload.Rest().begin(), payload.Rest().end());
    }
    for (const auto& [pid, held] : pending) {
        // The last run of each PID has no later start to flush it.
        keepIntact(held);
    }
    return sections;
}

TEST(SectionSyntax, TheSectionsOfRealBroadcastsAreTiledByTheirRows) {
    SKIP_WITHOUT_CAPTURES();
    const std::pair<AnalyzeMode, const char*> captures[] = {
        {Atsc, "atsc-psip.bin"},     {Atsc, "atsc-rrt.bin"},
        {Atsc, "atsc-mux-slice.ts"}, {Dvb, "dvbs-astra.bin"},
        {Dvb, "dvbt-france-si.ts"},  {Dvb, "dvbt-rai-mux.ts"},
        {Dvb, "dvb-bbc-mpeg2.ts"},   {Dvb, "dvb-france2-h264.ts"},
        {Dvb, "scte35-mpeg2.ts"},    {Dvb, "scte35-unspecified-length.ts"},
        {Dvb, "hevc-uhd.ts"},
    };
    for (const auto& [mode, name] : captures) {
        SCOPED_TRACE(name);
        size_t known = 0;
        for (const Bytes& bytes : SectionsOfCapture(CapturePath(name))) {
            const Dissection section = Dissect(mode, bytes);
            // A recording also carries tables that the decoder does not name in this mode, and
            // their rows are not judged.
            if (section.label.empty()) continue;
            ++known;
            ExpectTiled(section);
            EXPECT_EQ(section.rows.back().text, "CRC OK");
        }
        // Without this a capture in which nothing was recognised would pass unnoticed.
        EXPECT_GT(known, 0);
    }
}

}  // namespace
}  // namespace strevan::test
