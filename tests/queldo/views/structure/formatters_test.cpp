/*
 * Checks the text of the row trees that the structure views build from decoded table records,
 * descriptor loops, rates and elementary stream headers. A test passes a record or hex bytes to a
 * fixture helper, which runs the real formatter with a driver window's context, and Outline
 * flattens the resulting tree into one string to compare. Expected strings therefore pin row
 * order, nesting and number format together. The fixture starts in hexadecimal; a switch to
 * decimal affects only the calls that come after it in the same test. The rate and stream header
 * tests need no window and call their functions directly.
 */
#include <gmock/gmock.h>

#include <cstdlib>

#include "queldo/views/structure/descriptor_rows.h"
#include "queldo/views/structure/es_info_rows.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/tables/table_layout.h"
#include "support/sections.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

// "Row; Row {Child; Child}", with every lazy row filled.
std::string Outline(const TreeRows& rows) {
    // An empty list gives an empty string, so a row without children gets no braces. Tests rely on
    // this to tell a bare heading from one with content.
    std::string text;
    for (const TreeRow& row : rows) {
        if (!text.empty()) text += "; ";
        text += QString::fromStdString(LabelText(row)).trimmed().toStdString();
        // A fill function takes precedence over children, so stored children of a lazy row are not
        // looked at.
        const TreeRows children = row.fill ? row.fill() : row.children;
        if (!children.empty()) text += " {" + Outline(children) + "}";
    }
    return text;
}

// Holds the window that supplies the formatting context and the bytes that records refer to.
// GoogleTest builds a new fixture for each test, so the constructor sets the mode and number base
// again every time.
class Formatters : public testing::Test {
protected:
    Formatters() {
        window_.SetMode(_QUELDO_ANALYZE_MODE_e::Dvb);
        SetDecimal(false);
    }

    void SetDecimal(bool decimal) {
        window_.Configure([&](_QUELDO_CONFIG_t& config) { config.display.s4_DecimalNumbers = decimal; });
    }

    // The bytes live as long as the test.
    ByteSpan Keep(Bytes bytes) { return kept_.emplace_back(std::move(bytes)); }
    // Takes hex digits, with spaces allowed for grouping, whereas Text keeps the characters as
    // they are.
    ByteSpan Loop(std::string_view hex) { return Keep(Hex(hex)); }
    ByteSpan Text(std::string_view text) { return Keep(Bytes(text.begin(), text.end())); }

    // The table id picks both the format and the layout's formatter, independently of the record's
    // type. That lets a test pair a record with a foreign id, or show one record under two ids.
    // The context is fetched on each call, so SetDecimal must come before the call it should
    // influence. The closing 3 is the version, which the AIT test reads back as 0x03.
    std::string Format(uint8_t tableId, UnitRecord record) {
        const TableFormat format(window_.Frame().Context(), tableId);
        return Outline(LayoutOf(tableId).formatter({std::move(record), {}}, format, 3));
    }

    // Formats the loop as part of a PMT. The result is a single heading row, wrapped in a list so
    // that Outline can take it.
    std::string Descriptors(std::string_view hex) {
        return Outline({TableFormat(window_.Frame().Context(), TableId::Pmt).Loop(Loop(hex))});
    }

    // Only the command type and its bytes are set. The record's descriptors stay at their
    // defaults, which is why the expected texts go on with "0 Descriptors".
    std::string Splice(uint8_t type, std::string_view command) {
        SpliceInfoRecord splice;
        splice.commandType = type;
        splice.command = Loop(command);
        return Format(TableId::SpliceInfo, splice);
    }

    WindowDriver window_;
    // A deque, because adding at its end leaves references to earlier elements valid, so spans
    // already handed out survive later Keep calls.
    std::deque<Bytes> kept_;
};

TEST_F(Formatters, DescriptorLoops) {
    // Each entry is a tag, a length and that many bytes. The CA PID keeps the low 13 bits of its
    // field: 0xE1D2 becomes 0x01D2.
    EXPECT_EQ(Descriptors("00 01 AA  74 00  09 04 1811 E1D2  43 01 AA"),
              "3 Descriptors {[0x00] 13818-1 Reserved (Error); [0x74] User Defined Descriptor {No Data}; "
              "[0x09] Conditional Access Descriptor {CA System ID : 0x1811; CA PID : 0x01D2}; "
              "[0x43] User Defined Descriptor {Data Bytes {0xAA}}}");
    // The second entry announces 0x7F bytes but only one is left. It gets no row and is not
    // counted; the heading is marked as broken and the entry before it stays.
    EXPECT_EQ(Descriptors("52 01 07  48 7F 01"),
              "1 Descriptors <Broken> {[0x52] Stream Identifier Descriptor {Component Tag : 0x07}}");

    // The bytes of a long reserved field are hidden with it. A flag shows its text in decimal only.
    const std::string_view buffer = "61 0A 4A 000102030405060708";
    // 0x4A is 01 001010 in binary: the top two bits give size 1 and the low six give 10, shown as
    // 0.5 MBit/s.
    EXPECT_THAT(Descriptors(buffer), HasSubstr("{SB Size : 1; SB Leak Rate : 0.5 MBit/s}"));
    SetDecimal(true);
    EXPECT_THAT(Descriptors(buffer),
                HasSubstr("[97] Short Smoothing Buffer Descriptor {SB Size : 1536 bytes;"));
}

TEST_F(Formatters, ARecordOfAnotherTableGivesNoRows) {
    // A mismatch between record and table must end in an empty list, not in an exception or in
    // rows of the wrong kind.
    EXPECT_EQ(Format(TableId::Pat, SdtRecord{}), "");
}

TEST_F(Formatters, LoopsOfSeveralSections) {
    // The outer list has one loop per section, here one filled and one empty, and both get a
    // heading with their section number. The application's own loop is nested below the
    // application instead.
    AitRecord ait{
        {0x500, 2, 2}, {Loop("06 0B 01 7F000001 1F90 FFFFFF00"), {}}, {{1, 2, 3, Loop("16 01 01")}}};
    EXPECT_EQ(
        Format(TableId::Ait, ait),
        "Table Info {PID : 0x0500; Application Type : 0x0002 (DVB-HTML application); Num of Sections : 2; "
        "Version : 0x03}; Application Info {Organisation ID : 0x00000001; Application ID : 0x0002; "
        "Application Control Code : 0x03; 1 Descriptors {[0x16] Application Usage Descriptor {Usage Type : "
        "0x01}}}; 1 Descriptors (Section : 0) {[0x06] Routing Descriptor IPv4 {Routing Info {Component Tag : "
        "0x01; Address : 0x7F000001; Port Number : 0x1F90; Address Mask : 0xFFFFFF00}}}; "
        "0 Descriptors (Section : 1)");
    // CAT loops get a heading each as well, but without a section number.
    EXPECT_THAT(Format(TableId::Cat, CatRecord{{}, {{}, {}}}), HasSubstr("}; 0 Descriptors; 0 Descriptors"));
}

TEST_F(Formatters, SpliceCommands) {
    // 0xEF is 1110 1111, so the first three flags are set and the immediate flag is clear. The
    // five bytes of the PTS hold a flag in the top bit and the time in the low 33 bits, hence
    // 0x1FFFFFFFF.
    EXPECT_THAT(Splice(0x05, "00000007 7F EF FFFFFFFFFF FE00000009 0001 02 03"),
                HasSubstr("Splice Insert {Splice Event ID : 0x00000007; Splice Event Cancel Indicator : 0; "
                          "Out Of Network Indicator : 1; Program Splice Flag : 1; Duration Flag : 1; "
                          "Splice Immediate Flag : 0; Time Specified Flag : 1; PTS Time : 0x1FFFFFFFF; "
                          "Auto Return : 1; Duration : 0x000000009; Unique Program ID : 0x0001; "
                          "Avail Num : 0x02; Avails Expected : 0x03}; 0 Descriptors"));
    // 0x8F clears the program splice flag, so a component list follows. The time byte 0x7F has its
    // top bit clear, which means no PTS bytes come after it and the next field starts at once.
    EXPECT_THAT(
        Splice(0x05, "00000007 7F 8F 01 05 7F 0001 02 03"),
        HasSubstr("1 Components; Splice Time - 0 {Component Tag : 0x05; Time Specified Flag : 0}; Unique"));
    // The leading FF announces far more events than the two present; rows end where the data does.
    // The second event has its cancel bit set, so nothing but that flag is read for it.
    EXPECT_THAT(
        Splice(0x04, "FF 00000001 7F 9F 01 05 00000006 0001 02 03 00000002 FF"),
        AllOf(HasSubstr("1 Components {Component - 0 {Component Tag : 0x05; UTC Splice Time : 0x00000006}}"),
              HasSubstr("Splice Event ID : 0x00000002 {Splice Event Cancel Indicator : 1}}}; 0 Desc")));
    // The first four bytes are taken as the identifier, and the other seven are shown five to a
    // row. With only two bytes, as in the next check, the heading stays without children.
    EXPECT_THAT(Splice(0xFF, "43554549 01020304050607"),
                HasSubstr("Private Bytes {0x01 0x02 0x03 0x04 0x05; 0x06 0x07}"));
    EXPECT_THAT(Splice(0xFF, "4355"), HasSubstr("Private Command; 0 Descriptors"));
    EXPECT_THAT(Splice(0x08, ""), HasSubstr("CW Index : 0x00; 0 Descriptors"));
    SetDecimal(true);
    // The largest 33-bit value, 2^33 - 1, must not be cut to 32 bits.
    EXPECT_THAT(Splice(0x06, "FFFFFFFFFF"), HasSubstr("PTS Time : 8589934591}"));
}

TEST_F(Formatters, SmallDvbTables) {
    EXPECT_EQ(Format(TableId::Rst, RstRecord{{0x13, kNoExtension, 1}, {{1, 2, 3, 4, 2}}}),
              "Table Info {PID : 0x0013; Num of Sections : 1}; Event ID : 0x0004 {TS ID : 0x0001; "
              "Original Network ID : 0x0002; Service ID : 0x0003; Running Status : Starts in a few second}");
    EXPECT_THAT(Format(TableId::St, StRecord{{}, 9}), HasSubstr("Data Length : 9 Bytes"));
    EXPECT_THAT(Format(TableId::Dit, DitRecord{{}, 1}), HasSubstr("Transition Flag : 1"));
    EXPECT_THAT(Format(TableId::Sit, SitRecord{{}, {{}}, {{7, 4, {}}}}),
                HasSubstr("0 Descriptors; Service ID : 0x0007 {Running Status : Running}; 0 Descriptors"));

    DvbEitRecord eit;
    // Date and time with all bits set mean an undefined start. The duration is BCD, so 0x013000
    // reads as 01:30:00.
    eit.events = {{.startMjd = 0xFFFF, .startTime = 0xFFFFFF, .duration = 0x013000}};
    EXPECT_THAT(Format(0x5A, eit), HasSubstr("{Start Time : Undefined; Duration : 01:30:00;"));
}

TEST_F(Formatters, TvAnytimeTables) {
    TvaContainerRecord container;
    // Covers a section with container data, one with compression data and one with neither. The
    // match on the end of the text shows that the last adds no row after the compression. The line
    // feed in the data appears as a blank, so it cannot split a row.
    container.sections = {{0, {{1, 2, 3, 7, Text("ab\ncdef")}}}, {1, {}, 99, Text("z")}, {2}};
    EXPECT_THAT(
        Format(TableId::Container, container),
        testing::EndsWith("CRI Structure Length : 0x00000007}; CRI Structure {a b   c d; ef}}}; "
                          "Compression : (Section: 1) {Original Size : 99; Compression Structure {z}}"));

    RctRecord rct;
    // The "~" is left out of the displayed URL but still counts in its length, 8.
    rct.links = {{.linkType = 2,
                  .mediaUri = Text("dvb://~a"),
                  .locator = {.identifierType = 3, .tvaId = 5, .component = 6},
                  .items = {{0x656E67, Text("More")}},
                  .iconId = 1}};
    EXPECT_THAT(
        Format(TableId::Rct, rct),
        AllOf(
            HasSubstr("Media URL Length : 8; Media URL : dvb://a}; DVB Binary Locator {"),
            HasSubstr("TVA ID : 0x0005; Component Tag : 0x06}; Item Info {ISO 639-2 Language Code : 'eng';"),
            HasSubstr("Promotional Text : More; Default Icon Flag : 0; Icon ID : 0x01 {0 Descriptors}}")));

    EXPECT_THAT(Format(TableId::Cit, CitRecord{{}, 1, 2, Text("crid://"), {{3, 0, Text("x1")}}}),
                HasSubstr("Prepend String : crid://; CRID Ref : 0x0003 {Prepend String Index : 0x00; "
                          "Unique String Index : 0x02; Unique String : x1}"));

    const RntRecord rnt{{}, 1, {Loop("42 05 0001 0002 03")}, {{20, Text("p"), {}, {{Text("a"), 2, {}}}}}};
    EXPECT_THAT(Format(TableId::Rnt, rnt),
                AllOf(HasSubstr("[0x42] RNT Scan Descriptor"),
                      HasSubstr("CRID Authority Policy : 2; 0 Descriptors}; CRID Authority Name : a}")));
}

TEST_F(Formatters, MipFunctions) {
    MipRecord mip;
    mip.synchronizationTimeStamp = 12345;
    // The first function declares length 4 before two data bytes and the last declares 9 before
    // one, yet seven functions are expected. 0xFFF6 is a signed 16-bit offset, -10, shown as
    // -0x000A. An unknown tag keeps its place as a bare row.
    mip.transmitters = {{1, Loop("00 04 FFF6  01 03 000010  02 02 0064  03 07 01020304050607  04 03 0005FF  "
                                 "10 01 AA  05 09 00")}};
    EXPECT_THAT(
        Format(kMipTableId, mip),
        AllOf(HasSubstr("Synchronization Time Stamp : 1234.5 us"),
              HasSubstr("Transmission Identifier : 0x0001; 7 Functions {[0x00] Transmitter Time Offset "
                        "Function {Time Offset : -0x000A}; [0x01] Transmitter Frequency Offset Function "
                        "{Frequency Power : 0x00000010}; [0x02] Transmitter Power Offset Function "
                        "{Transmitter Offset : 0x0064}; [0x03] Private Data Function {Private Data : {0x01; "
                        "0x02 0x03 0x04 0x05 0x06; 0x07}}; [0x04] Cell ID Function {Cell ID : 0x0005; Wait "
                        "For Enable Flag : 1}; [0x10] Unknown Function; [0x05] Enable Function {Enabled "
                        "Function Tag 1 : 0x00}}")));
    SetDecimal(true);
    EXPECT_THAT(Format(kMipTableId, mip), HasSubstr("Time Offset : -10}"));
}

TEST_F(Formatters, AtscTables) {
    // A zone away from UTC exposes any conversion through local time: noon UTC would read 08:00 in
    // New York in July. The setting applies to the whole process and is not restored.
    setenv("TZ", "America/New_York", 1);
    tzset();
    SttRecord stt;
    // 2017-07-01, 12:00:18 in GPS time, when GPS was 18 s ahead of UTC.
    stt.systemTime = 1182945618;
    // The offset is subtracted, which turns 12:00:18 into 12:00:00.
    stt.gpsUtcOffset = 18;
    EXPECT_THAT(Format(TableId::Stt, stt), HasSubstr("UTC Time : 2017-07-01, 12:00:00"));

    VctRecord vct;
    vct.channels = {{.carrierFrequency = 57'028'615,
                     .programNumber = 3,
                     .pathSelect = 1,
                     .serviceType = 10,
                     .sourceId = 9}};
    EXPECT_THAT(
        Format(TableId::Cvct, vct),
        AllOf(HasSubstr("Program : 0x0003 (Source ID : 0x0009) {Modulation Mode : User Private [0x00]; "
                        "Carrier Frequency : 57,028,615 Hz"),
              HasSubstr("Path Select : Path 2")));
    // The same record under the terrestrial id must lose the path row, which belongs to cable
    // only.
    EXPECT_THAT(Format(TableId::Tvct, vct), Not(HasSubstr("Path Select")));

    // The upper 16 bits are the source. The event is the lower half without its last two bits:
    // 0x0A02 >> 2 is 0x0280.
    EXPECT_THAT(
        Format(TableId::Ett, EttRecord{{}, 0x12340A02, {Keep(MultipleString("Hi"))}}),
        HasSubstr("Source ID : 0x1234; Event ID : 0x0280; Extended Text Message {Number Of Strings : 1; "
                  "String Info {ISO 639 Language Code : 'eng'; Number Of Segments : 1; Segment Info {"
                  "Compression Type : No compression; Mode : UTF-8; Number Bytes : 2; "
                  "Compressed String Bytes : 'Hi'}}}"));

    DcctRecord dcct;
    // The extension carries two values, the subtype in the high byte and the id in the low byte.
    dcct.extension = 0x0305;
    dcct.tests = {{.context = 1, .fromMajor = 7, .terms = {{0x02, 0x3132333435363738, {}}}}};
    EXPECT_THAT(
        Format(TableId::Dcct, dcct),
        AllOf(HasSubstr("DCCT Subtype : 0x03; DCCT ID : 0x05"),
              HasSubstr("Channel Redirect {DCC From Major Channel Number : 0x007;"),
              HasSubstr("Alphanumeric Postal Code Inclusion {DCC Selection ID : 0x3132333435363738;")));

    DccsctRecord dccsct;
    dccsct.updates = {{3, 4, 5, Keep(MultipleString("Lake")), {}}};
    EXPECT_THAT(Format(TableId::Dccsct, dccsct),
                HasSubstr("New County {State Code : 0x04; DCC County Location Code : 0x005; DCC County "
                          "Location Code Text {"));
}

// Written over a text that was longer, and up to the largest figures.
TEST(Rates, ReadAsKilobitsAndPercent) {
    const struct {
        uint32_t bitrate;
        uint32_t share;
        std::string_view text;
    } cases[] = {
        {0, 0, " (0Kbps, 0.000%)"},
        {999, 5, " (0Kbps, 0.005%)"},
        {1'234'567, 12'345, " (1,234Kbps, 12.345%)"},
        {1'000'000, 100'000, " (1,000Kbps, 100.000%)"},
        {UINT32_MAX, UINT32_MAX, " (4,294,967Kbps, 4294967.295%)"},
    };
    // Longer than the longest expected text, so leftovers would show if WriteRate did not shorten
    // the string. It is reused across the cases for the same reason.
    std::string text(40, 'x');
    for (const auto& one : cases) {
        // The bitrate is cut down to whole kilobits, so 999 gives 0. The share is in thousandths
        // of a percent with three padded decimals: 5 gives 0.005.
        WriteRate(text, one.bitrate, one.share);
        EXPECT_EQ(text, one.text);
        EXPECT_EQ(RateSegment(one.bitrate, one.share).text, one.text);
    }
}

TEST(EsInfo, EachCodec) {
    // The checks after the loop pick entries 1 (MPEG audio) and 4 (AVC) by position, so new cases
    // belong at the end. The HEVC level is stored times 30: 153 gives 5.1.
    const std::pair<EsHeader, std::string> cases[] = {
        {Mpeg2VideoHeader{1920, 1080, 2.21, 1, 29.97, 4, 4, 0, {4, 2, 0}, CaptionType::Eia708},
         "Horizontal Size : 1920; Vertical Size : 1080; Aspect Ratio : 2.21:1; Frame Rate : 29.97; Scan "
         "Format : "
         "Interlace; Profile : Main; Level : High; Chrominance : 4:2:0; Closed-Caption : EIA-708"},
        {MpegAudioHeader{1, 2, 0, 44.1, 1, 1, 0, 2},
         "Version : MPEG-1; Layer : III; Mode : Joint Stereo; Intensity : Off; MS : On; Bitrate : Free; "
         "Sample Rate : 44.1 kHz; Copyright : Yes; Original : No"},
        {AdtsHeader{0, 11.025, 1, 0, 1},
         "Profile : Low Complexity; Sample Rate : 11.025 kHz; Copyright : No; Original : Yes"},
        {LatmHeader{2, 5, 48}, "Mode : Left, Right; Object Type : AAC LC (+SBR); Sample Rate : 48 kHz"},
        {AvcHeader{1440, 1080, 255, 4, 3, 25, {4, 2, 0}, -1, 77},
         "Horizontal Size : 1440; Vertical Size : 1080; SAR Width : 4; SAR Height : 3; Chrominance : 4:2:0; "
         "Frame Rate : 25.00"},
        {HevcHeader{3840, 2160, 2, 0, 153, 2},
         "Horizontal Size : 3840; Vertical Size : 2160; Profile : Main 10; Tier : Lower; Level : 5.1; "
         "Chrominance : 4:2:2"},
        {Ac3Header{0, 0, 7, 448, 48, 1, 27},
         "Mode : Left+Surround, Center, Right+Surround, LFE; Bitrate : 448 kbps; Sample Rate : 48 kHz; "
         "Dialogue Normalization : -27 dB"},
    };
    for (const auto& [header, rows] : cases) {
        EXPECT_EQ(Outline(FormatEsInfo(header, ProgramPage::ServiceTree)), rows);
    }
    // The service info page nests the stereo details below the mode, where the service tree lists
    // them side by side.
    EXPECT_THAT(Outline(FormatEsInfo(cases[1].first, ProgramPage::ServiceInfo)),
                HasSubstr("Joint Stereo {Intensity : Off; MS : On}"));
    // Chrominance is shown for this header in the service tree but must be absent here.
    EXPECT_THAT(Outline(FormatEsInfo(cases[4].first, ProgramPage::ServiceInfo)),
                Not(HasSubstr("Chrominance")));
}

}  // namespace
}  // namespace strevan::test
