/*
 * Decodes descriptor payloads written as hex and compares the resulting field list, turned into
 * one line of text by Render, with the expected text. The analyze mode, the descriptor set and the
 * tag together choose the syntax, so the tests are grouped by mode and set. A payload that does
 * not fit its syntax must fall back to a plain byte dump, and random input checks that the fields
 * still cover each bit once. The last tests drive a FieldCursor directly, where fields read before
 * a failure are kept.
 */
#include <gmock/gmock.h>

#include <random>

#include "queldo/decoders/descriptor_decoder.h"
#include "queldo/decoders/display_settings.h"
#include "queldo/decoders/mip_functions.h"
#include "queldo/decoders/multiple_string.h"
#include "support/sections.h"

namespace strevan::test {
namespace {

using enum AnalyzeMode;
using enum DescriptorSet;
using testing::HasSubstr;

// "Name=hex<text>", a group as "Name/bits=hex<text>{members}", a reserved field as "-bits".
std::string Render(const FieldList& fields) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        const DescriptorField& field = fields[i];
        // The last field counts as followed by depth 0, which closes all groups that are still
        // open.
        const int nextDepth = i + 1 < fields.size() ? fields[i + 1].depth : 0;
        if (field.kind == FieldKind::Reserved) {
            text += fmt::sprintf("-%d", field.bitLength);
        } else {
            text += field.name;
            // The bit length is shown for a field that has members and for a group without any,
            // such as "Private Data/0".
            if (nextDepth > field.depth || field.kind == FieldKind::Group)
                text += fmt::sprintf("/%d", field.bitLength);
            if (field.valueBits > 0) text += fmt::sprintf("=%X", field.value);
            if (!field.text.empty()) text += "<" + field.text + ">";
        }
        // Opens one brace for a deeper next field, or closes one for each level left. From depth 2
        // back to depth 0 this writes "}} ", and between neighbours of the same depth just the
        // blank. A step down is taken to be one level, as only a single brace is opened.
        text += nextDepth > field.depth ? "{" : std::string(field.depth - nextDepth, '}') + " ";
    }
    // The last field leaves a trailing blank, which is dropped. Without fields there is nothing to
    // drop.
    if (!text.empty()) text.pop_back();
    return text;
}

DecodedDescriptor Decode(AnalyzeMode mode, DescriptorSet set, uint8_t tag, ByteSpan payload) {
    // Zeroed settings leave decimal display off, so numbers inside the expected texts are
    // hexadecimal, as in "Service ID : 0x0D49".
    _QUELDO_CONFIG_t config{};
    config.s4_AnalyzeMode = mode;
    return DescriptorDecoder(config).DecodeDescriptor(tag, payload, set);
}

struct Case {
    uint8_t tag;
    std::string_view payload;
    // All of the fields, or some of them in a row.
    std::string_view fields;
};

void ExpectDecoded(AnalyzeMode mode, DescriptorSet set, const std::vector<Case>& cases) {
    for (const Case& one : cases) {
        SCOPED_TRACE(fmt::sprintf("tag 0x%02X: %s", one.tag, one.payload));
        // The bytes from Hex live only until the end of this statement, so the result must not
        // point into them.
        const DecodedDescriptor decoded = Decode(mode, set, one.tag, Hex(one.payload));
        EXPECT_EQ(decoded.result, DecodeResult::Decoded);
        // The expected text may begin or end inside a group, which is why its braces need not
        // balance.
        EXPECT_THAT(Render(decoded.fields), HasSubstr(std::string(one.fields)));
    }
}

// Flags and identifiers decide which fields follow. For tag 0x02, 1C is 0 0011 1 00 in bits: frame
// rate code 3 and the MPEG1 flag set, so the payload may end there. In 18 that flag is clear, and
// two more bytes have to follow. For tag 0x66, 00F0 leads to an application type, while 0005
// leaves the rest as plain data.
TEST(Descriptors, Mpeg2Systems) {
    // Values are hexadecimal without leading zeros, and fields need not end on byte borders: 0B40
    // 2403 splits into 14, 14 and 4 bits, giving 2D0, 240 and 3. Raw data is cut into fields of up
    // to eight bytes, so the nine bytes under tag 0x1D give [00...07] and [08].
    ExpectDecoded(
        Mpeg2, General,
        {
            {0x02, "1C", "Frame Rate Code=3<25> MPEG1 Only Flag=1"},
            {0x02, "18 48 5F",
             "Profile And Level Indication=48 Chroma Format=1 Frame Rate Extension Flag=0 -5"},
            {0x03, "67", "ID=1 Layer=2"},
            {0x04, "FF C1 C2 C3", "Hierarchy Type=F<Base layer> -2 Hierarchy Layer Index=1"},
            {0x05, "43554549 01020304", "<ASCII \"CUEI\"> Additional Identification Info=1020304"},
            {0x07, "0B40 2403", "Horizontal Size=2D0 Vertical Size=240 Aspect Ratio Information=3"},
            {0x08, "0004 0023", "Horizontal Offset=1 Vertical Offset=2 Window Priority=3"},
            {0x09, "1811 E1D2 023315", "CA PID=1D2 Private Data/24{Data Bytes [00...02]=23315}"},
            {0x0A, "656E67 01 650A00 00", "Audio Type=1<Clean effects>} ISO 639 Language/32=650A00<'e  '>{"},
            {0x0B, "DE 5F", "Clock Accuracy Integer=1E Clock Accuracy Exponent=2"},
            {0x0C, "8001 8002", "LTW_offset Lower Bound=1 -1 LTW Offset Upper Bound=2"},
            {0x10, "C00001 C00002", "SB Leak Rate=1 -2 SB Size=2"},
            {0x12, "800C", "Max Gop Length=C"},
            {0x13, "00000001 01 02 0003 0004 00000005 00 00000006 07 02 AABB CC",
             "Object Key Data=AABB Private Data/8{"},
            {0x13, "00000001", "Carousel ID=1"},
            {0x14, "000A 0000 01 FF", "Selector Length=1 Private Data/8{Data Bytes [00]=FF}"},
            {0x1C, "1A", "<Profile: Scalable, Level: 3>"},
            {0x1D, "10 01 000102030405060708",
             "Initial Object Descriptor/72{Data Bytes [00...07]=1020304050607 Data Bytes [08]=8}"},
            {0x1F, "0001 02", "FMC Info/24=1<ISO/IEC 14496-1 SL-packetized stream>{"},
            {0x21, "0102", "MuxCodeTableEntry()/16=102<defined by ISO/IEC 14496-1>"},
            {0x28, "64 08 1F 3F", "Profile IDC=64<Progressive High>"},
            {0x28, "F4 10 1F 3F", "Level IDC=1F<3.1>"},
            {0x66, "00F0 8010", "Interactive Application/16=10{-1 Application Type=10}"},
            {0x66, "0005 AABB", "ID Specific Data=AABB"},
            {0x6F, "8010 E3", "Application Info/24=10{-1 Application Type=10 -3 AIT Version Number=3}"},
            {0x8A, "80", "<User Defined>"},
        });
}

// Bits of one byte can change the meaning of their neighbours. For tag 0x43, AE is 1 01 01 1 10:
// the single bit selects DVB-S2, so the two bits before it are the roll-off and the last two mean
// 8PSK. In AB that bit is 0, the same two bits are shown as the field '00', and the last two, 11,
// mean 16-QAM.
TEST(Descriptors, Dvb) {
    // Dates and times are packed in several ways. For tag 0x69, F6D50F has four reserved bits,
    // then 01101, 1010, 10100 and 001111, which read 13/10 20:15. For tag 0x58, C079 is a day
    // count for 1993-10-13 and 124500 holds decimal digits, while all ones mean undefined. In
    // names, bytes that are not shown as text become blanks: 05 43 61 66 E9 7E gives ' Caf  '.
    ExpectDecoded(
        Dvb, General,
        {
            {0x41, "0001 19", "Service Info/24=1<Advanced Codec HD Digital TV>{"},
            {0x43, "01175725 0192 AE 02750003",
             "Polarization=1<Linear - Vertical> Roll Off=1<α = 0,25> Modulation System=1<DVB-S2> "
             "Modulation Type=2<8PSK> Symbol Rate=275000 FEC Inner=3<3/4 Conv. Code Rate>"},
            {0x43, "01175725 0192 AB 02750003",
             "'00'=1 Modulation System=0<DVB-S> Modulation Type=3<16-QAM>"},
            {0x44, "03460000 FFF2 05 0069000F", "<RS(204/188)> Modulation=5<256-QAM> Symbol Rate=69000"},
            {0x45, "01 01 E7 03 02 FFFF", "Line Offset=7}} VBI Data Info/32=3{"},
            {0x48, "01 03 414243 06 05436166E97E",
             "Service Type=1<Digital TV> Service Provider Name Length=3 Service Provider Name<'ABC'> "
             "Service Name Length=6 Service Name<' Caf  '>"},
            {0x49, "FF 474252", "Country Code=474252<'GBR'>"},
            {0x4A, "0001 0002 0003 08 1E 0004 0005", "Network ID=4 Initial Service ID=5} Private Data/0"},
            {0x4A, "0001 0002 0003 0D 0009 FF", "Event Linkage Info/24=9{"},
            {0x4A, "0001 0002 0003 0E 0C 0009 C6 000A 000B 0008 CF 000C",
             "Extended Event Linkage Info/104{Loop Length=C Event Linkage Info/56{"},
            {0x4B, "0001 0002 0003", "<TS ID = 0x0001/ Original Network ID = 0x0002/ Service ID = 0x0003>"},
            {0x4E, "01 656E67 04 0141 0142 00", "Item Info/32<'A'>{"},
            {0x50, "F5 0B 01 656E67",
             "<H.264/AVC High Definition Video> Component Type=B<16:9 Aspect Ratio, 25Hz>"},
            {0x51, "1A 07F9 03 C1C2C3 04 0001 0002 0003 0004", "Cell Info/120=1{"},
            {0x54, "4300", "Content Info/16<Football/Soccer>{"},
            {0x55, "465241 0C", "Rating Info/32=C<Minimum Age = Rating + 3 Years>"},
            {0x56, "697461 17 77",
             "<Teletext Subtitle Page> Teletext Magazine Number=7 Teletext Page Number=77"},
            {0x57, "E0 A0 82 31 3233", "Country Prefix<'1'> International Area Code<''>"},
            {0x58, "465241 02 0100 C079124500 0200", "<1993-10-13, 12:45:00>"},
            {0x58, "465241 02 0100 FFFFFFFFFF 0200", "Time Of Change=FFFFFFFFFF<Undefined>"},
            {0x59, "667261 20 0001 0002", "Subtitling Info/64=20<For the Hard of Hearing>"},
            {0x5A, "02D34440 1F 81 1A FFFFFFFF",
             "Code Rate - HP Stream=1<2/3> Code Rate - LP Stream=0<1/2> Guard Interval=3<1/4> Transmission "
             "Mode=1<8k Mode>"},
            {0x5D, "656E67 00 0141", "Service Name Info/48=656E67<'eng'>{"},
            {0x5E, "01 656E67 0141", "Text Description Length=1 Text<'A'>"},
            {0x61, "49", "<0.075 MBit/s>"},
            {0x61, "5F FF", "<7.5 MBit/s> -8"},
            {0x62, "FF 00000001 00000002", "Centre Frequency 2=2"},
            {0x63, "C00001 C00002 C003", "Maximum Overall Smoothing Buffer=3"},
            {0x64, "0005 01 02 AABB 656E67 00", "Selector Bytes=AABB ISO 639"},
            {0x69, "F6D50F", "<13/10 20:15>"},
            {0x6A, "80 42 01", "Component Type=42 Additional Info Byte=1"},
            {0x6B, "01", "Extended Ancillary Data=0 DVB-Video Ancillary Data=1}"},
            {0x6B, "40", "{-1 RDS via UECP=1 "},
            {0x6C, "0001 0002 0003 004005 08 05 0006 0007 008009",
             "Subcell Info/64=5<Cell ID Extension = 0x05>"},
            {0x6D, "0001 00000002 05 03 00000004", "Transposer Frequency=4"},
            {0x6E, "0001 1A 0001 0002 0003 04",
             "Road Traffic Flash=0 Emergency Alarm=1} Reference Info/64=1"},
            {0x70, "01", "AU Information Data Field=0 Announcement Switching Data Field=1}"},
            {0x75, "0001 FC", "Running Status=4<Running>"},
            {0x76, "C4 01 41 C5 0007", "CRID Bytes=41 CRID Info/24=31 CRID Type=31"},
            {0x77, "BB 01 23", "Max Burst Duration=1 Max Average Rate=2 Time Slice FEC ID=3"},
            {0x79, "DF FC0001 02", "Scrambling Sequence Index=1 Input Stream Identifier=2"},
            {0x7A, "81 C4 03",
             "Mix Info Exists=0<Control Mixing With Another AC-3 or Enhanced AC-3 Stream> Substream 1 Flag=0 "
             "Substream 2 Flag=0 Substream 3 Flag=1 Component Type=C4 "
             "Substream 3=3"},
            {0x7B, "D3 C7 87 FE 4C",
             "<768 kbps> nblks=F fsize=3FF Surround Mode=9<5/ C+L+R+SL+SR> LFE Flag=1<ON>"},
            {0x7C, "58 FF 03", "AAC Type=3"},
            {0x7D, "0001 0002 19", "XAIT Version Number=3 XAIT Updatee Policy=1"},
            {0x7E, "7A", "Do Not Scramble=1 Control Remote Access Over Internet=1"},
            {0x80, "010203", "Data Bytes/24{Data Bytes [00...02]=10203}"},
            {0x83, "0D49 FC01", "<Service ID : 0x0D49, LCN : 0x001>"},
        });
}

// Tag 0x7F is shared: the first payload byte is a second tag that chooses the syntax. Some of
// these have an optional tail, so 04 00 0001 is complete after the system ID, and the longer
// payload adds cell data to the same start.
TEST(Descriptors, DvbExtensions) {
    ExpectDecoded(
        Dvb, General,
        {
            {0x7F, "00 00 F9 6B 001002 01 41 01 42",
             "Icon Vertical Origin=2 Icon Type Length=1 Icon Type<'A'> URL Length=1 URL<'B'>"},
            {0x7F, "02 0001 E002", "CP PID=2 Private Data/0"},
            {0x7F, "04 00 0001", "<T2 Delivery System Descriptor> PLP ID=0 T2 System ID=1"},
            {0x7F, "04 00 0001 03 95 0002 08 00000003 00000004 05 06 00000007", "Cell Info/136=2{"},
            {0x7F, "05 0F 5F 0000 00000000 FF 0000 03", "Modulation Info/56=0<TDM>{"},
            {0x7F, "06 87 656E67",
             "<Audio Description For the Visually Impaired> -1 Language Code Present=1 ISO"},
            {0x7F, "07 0001 10 02 03 C079124500 000100 19 04 0005 0006", "Network Change Notify Info/128=2{"},
            {0x7F, "09 474252 FF 465241 01 02 0003", "Secondary Region Code=2 Tertiary Region Code=3}"},
            {0x7F, "0A 474252 656E67 41 58 07", "Region Info/24<'X'>{"},
            {0x7F, "0D 01 02 00000003 81",
             "<448μs (4k FFT mode for 8MHz CATV systems)> Guard Interval=1<1/64>"},
            {0x7F, "0E 0102", "<User Defined Descriptor> Selectors/16{"},
            {0x7F, "10 00 03 001002 01 01 FF", "Range Info/40=0<Production Disparity Hint>{"},
            {0x7F, "11 01 02 01 0000", "PCR ISCR Common Clock Flag=1 -16"},
        });
}

// The top bit in the second byte of tag 0x81 changes how the rate is read. 3C is 0 01111 00, rate
// code F for 448 kbps, and BC has the same code with the bit set, which makes it an upper limit.
TEST(Descriptors, Atsc) {
    // In tag 0x7B the length of a substream counts its own byte: 06 and the five bytes after it
    // make the 48 bits of the group. The three bits behind it hold the number of assets, 1 in 26E0
    // and 2 in 46E0. For tag 0xA0, the text D55C000A FF gives '한 ', as the line feed becomes a
    // blank and the odd last byte is left out.
    ExpectDecoded(Atsc, General,
                  {
                      {0x36, "FE FF 25", "<usable as 2D> Horizontal Upsampling Factor=2<Same As Base View>"},
                      {0x38, "02 20000000 900000000000 99 9F F8 FE",
                       "<Lv 5.1/ 3840x2160@60p> Temporal Layer Subset Flag=1"},
                      {0x3F, "03 7F 7F 00000001 00000002 00000003", "N=1 K=2 Num Units In Tick=3"},
                      {0x7B, "80 06 26E0 000C00", "Substream Core/48{Substream Length=6 Num Assets=1"},
                      {0x7B, "80 06 26E0 000C00", "Asset - 0/24{"},
                      {0x7B, "40 0C 46E0 000C00 008C00 656E67", "Asset - 1/48{"},
                      {0x81, "08 3C 05", "Sample Rate Code=0<48 kHz> BS ID=8 Bitrate Code=F<448 kbps>"},
                      {0x81, "08 BC E3 FF 80",
                       "<Upper limit 448 kbps> Surround Mode=0<Not indicated> BS Mode=7<Associated service "
                       "(Voice over)>"},
                      {0x81, "08 3C 01 FF FF 0F 06 004100 BF 656E67",
                       "Text<'A'> Language Flag 1=1 Language Flag 2=0 -6 Language=656E67"},
                      {0x86, "E2 656E67 7E3FFF 737061 C17FFF",
                       "<EIA-708> -1 Caption Service Number=1 Easy Reader=0 Wide Aspect Ratio=1<16:9>"},
                      {0x87, "C1 01 01 00F4 0A 01656E6701000002 5047", "Rating Region Info/120=1{"},
                      {0x88, "0001 AA", "CA System ID=1 Private Data/8{"},
                      {0x8D, "01 E4 0000", "Application Data/24=4<IP Hybrid 3DTV Service>{"},
                      {0xA0, "01 6B6F72 01 00 3F 05 D55C000A FF", "Segment Info/64=0<'한 '>"},
                      {0xA0, "01 656E67 01 00 3E 02 4142", "Compressed String Bytes=4142<Unknown>"},
                      {0xA1, "E031 01 81 E034 656E67", "ES Info/48=81<AC-3 Audio>{"},
                      {0xA2, "E1 FC3C F01C01", "Service Info/40=3F<'11111'>{"},
                      {0xA8, "01 00", "DCC Departing Request Text Length=0"},
                      {0xAD, "54544130 02 01 03 82AABB 01 00",
                       "Private Info Details/24=1{Hidden=1 Hide Guide=0 Service Type=2 Private Data/16{"},
                      {0xAD, "47413934 01 02 01 AA",
                       "Format Identifier=47413934 Private Info Count=1 Private Info/24=2{"},
                      {0xB6, "00 02 AABB", "Content ID Structure/32=0<ISAN (ISO 15706[1]>{"},
                      {0xBB, "02 1B 00000000 01 FF 23 00000000 02 FD22",
                       "Leftview Flag=1}} Component Info/64=23<Alternate>{"},
                      {0xBB, "01 1B 00000000 02 A81F",
                       "<Main (profile_idc = 77)> Level IDC=28 Caption Data Rate=0<9600 bps>"},
                  });
}

// These tables number their descriptors on their own, so a tag has a different syntax in each set.
// Tag 0x06 is read in one way with Ait and in another with AitCommon.
TEST(Descriptors, PrivateTables) {
    ExpectDecoded(
        Dvb, Ait,
        {
            {0x00, "05 0001 010203 FF 04 05", "Application Priority=4 Transport Protocol Labels/8{"},
            {0x01, "656E67 02 4142", "Application Name Info/48=656E67<'eng'>{"},
            {0x02, "0003 01", "Selectors/0"},
            {0x04, "01 2F 00 4142", "Classspath Extension Length=0 Initial Class Byte=4142"},
            {0x05, "00000001 0002 03", "Application Info/56{Application Identifier/48{"},
            {0x06, "FF 01 01 41 7F 02 0708 00", "Storage Properties=1 -6} Component Tag List Length=2"},
            {0x0B, "01 2F 0003", "Icon Flags=3 -0"},
            {0x0C, "01 01 41 05 00 06", "Label Info/16=6{"},
            {0x0D, "01 8002 0003", "DII Info/32=2{"},
            {0x10, "01 FF 80000002 03", "Version=2 Priority=3"},
            {0x17, "01 02 4142", "Boundary Extension Info/24=4142{"},
        });
    // One byte of tag, four of address, two of port and four of mask make the 88 bits of the first
    // case. The 16-byte address of the second is expected as a group with members, not as one
    // value.
    ExpectDecoded(Dvb, AitCommon,
                  {
                      {0x06, "01 7F000001 1F90 FFFFFF00", "Routing Info/88=1{"},
                      {0x07, "01 00000000000000000000000000000001 1F90 FFFFFFFFFFFFFFFF0000000000000000",
                       "Address/128{"},
                  });
    // For tag 0x02, FF sets the cancel bit and ends the descriptor after seven reserved bits,
    // while 7F clears it and requires the rest. For tag 0x01 the top three bits of 5F give the
    // count 2, so two characters follow.
    ExpectDecoded(Mpeg2, Splice,
                  {
                      {0x00, "43554549 00000135", "Provider Avail ID=135"},
                      {0x01, "43554549 50 5F 2A23", "DTMF Text<'*#'>"},
                      {0x02, "43554549 00000001 FF", "Cancel Indicator=1 -7"},
                      {0x02, "43554549 00000001 7F 7F 01 02 FFFFFFFFFF 0000000003 08 02 AABB 34 01 02 0304",
                       "Segmentation Expected=2 Data Bytes/16{Data Bytes [00...01]=304}"},
                      {0x03, "43554549 AA", "> Data Bytes/8{"},
                  });
    ExpectDecoded(
        Dvb, Rnt,
        {
            {0x40, "0000000001 0000000002 07 0003 0004 0005 06 0000000007 08 09", "Download Cycle Time=9"},
            {0x41, "0000000001 0000000002 07 01 41", "URL<'A'>"},
            {0x42, "0001 0002 03", "Scan Info/40=1{"},
            {0x73, "41", "Data Bytes/8{"},
        });
}

// Too few bytes and bytes left over both count as a broken syntax. For tag 0x48, the length 09 has
// one byte behind it. For tag 0x43, a valid payload has one byte too many. For tag 0x83, the
// second entry ends after its service ID. For tag 0x7B, the length 00 cannot even cover its own
// byte.
TEST(Descriptors, APayloadThatBreaksItsSyntaxIsOnlyDumped) {
    const std::vector<std::tuple<AnalyzeMode, DescriptorSet, uint8_t, std::string_view>> cases = {
        {Dvb, General, 0x02, "18"},
        {Dvb, General, 0x43, "01175725 0192 AE 02750003 00"},
        {Dvb, General, 0x48, "01 09 41"},
        {Dvb, General, 0x4E, "01 656E67 03 0141 0142 00"},  // an item runs past its loop
        {Dvb, General, 0x74, "00"},
        {Dvb, General, 0x83, "0D49 FC01 0D4A"},
        {Atsc, General, 0x7B, "80 06 06E0 000C00 AA"},
        {Atsc, General, 0x7B, "80 00"},
        {Atsc, General, 0xBB, "02 1B 00000000 02 FFFF 23 00000000 01 FD"},  // a left view has no factors
        {Dvb, Ait, 0x00, "07 0001 010203 0000 FF 04"},
        {Dvb, Splice, 0x00, "43554549 00000135 00"},
        {Dvb, Rnt, 0x42, "0001 0002 03 00"},
    };
    for (const auto& [mode, set, tag, payload] : cases) {
        const Bytes bytes = Hex(payload);
        const DecodedDescriptor decoded = Decode(mode, set, tag, bytes);
        EXPECT_EQ(decoded.result, DecodeResult::SyntaxError) << payload;
        // Tag 0xFE serves as the reference for a plain dump. Equality with it shows that the
        // fields decoded before the error are gone and not mixed with the raw bytes.
        EXPECT_EQ(Render(decoded.fields), Render(Decode(Dvb, General, 0xFE, bytes).fields)) << payload;
    }
}

TEST(Descriptors, TheModeAndTheTableChooseTheSet) {
    _QUELDO_CONFIG_t config{};
    // Built once and used while the mode changes below, so the decoder has to look at the settings
    // on each call and they must outlive it.
    const DescriptorDecoder decoder(config);
    // A valid service descriptor for DVB: type 1 and two empty names.
    const Bytes service = Hex("01 00 00");

    config.s4_AnalyzeMode = Mpeg2;
    EXPECT_EQ(decoder.GetDescriptorName(0x48), "User Defined Descriptor");
    EXPECT_EQ(decoder.DecodeDescriptor(0x48, service).result, DecodeResult::NotDecoded);
    EXPECT_EQ(Render(decoder.DecodeDescriptor(0x48, service).fields),
              "Data Bytes/24{Data Bytes [00...02]=10000}");
    EXPECT_EQ(decoder.GetDescriptorName(0x2A), "AVC Timing and HRD Descriptor");
    // A known name does not imply a known syntax: this tag has a name but is still not decoded.
    EXPECT_EQ(decoder.DecodeDescriptor(0x2A, service).result, DecodeResult::NotDecoded);

    config.s4_AnalyzeMode = Isdb;
    EXPECT_EQ(decoder.DecodeDescriptor(0x48, service).result, DecodeResult::Decoded);
    // Here the result is Decoded although the payload is shown as plain bytes, so the result alone
    // does not promise named fields.
    EXPECT_EQ(decoder.DecodeDescriptor(0x48, service).fields.front().name, "Data Bytes");

    config.s4_AnalyzeMode = Atsc;
    EXPECT_EQ(decoder.GetDescriptorName(0x7B), "DTS-HD Audio Descriptor");

    config.s4_AnalyzeMode = Dvb;
    EXPECT_EQ(decoder.GetDescriptorName(0x7B), "DTS Descriptor");
    EXPECT_EQ(decoder.GetDescriptorName(0x06, Ait), "Application Recording Descriptor");
    EXPECT_EQ(decoder.GetDescriptorName(0x06, AitCommon), "Routing Descriptor IPv4");
    EXPECT_EQ(decoder.GetDescriptorName(0x73, Rnt), "Default Authority Descriptor");
    EXPECT_TRUE(decoder.DecodeDescriptor(0x48, {}).fields.empty());

    config.display.s4_DecimalNumbers = 1;
    // 63 entries of four bytes make 252, the most whole entries that fit into the 255 bytes a
    // descriptor can have.
    const Bytes channels = Join(std::vector<Bytes>(63, Hex("0D49 FC01")));
    const FieldList fields = decoder.DecodeDescriptor(0x83, channels).fields;
    ASSERT_EQ(fields.size(), 63 * 5);
    // Each entry gives five fields, its group first, so index 62 * 5 is the group of the last one.
    // 0D49 is 3401 in decimal.
    EXPECT_EQ(fields[62 * 5].text, "Service ID : 3401, LCN : 1");
}

TEST(Descriptors, AppendedFieldsTakeTheCursorsPlace) {
    _QUELDO_CONFIG_t config{};
    const Bytes bytes = Hex("52 01 07 52 05");
    FieldCursor in(bytes);
    while (in.HasMore()) {
        // Keeping the returned object in a variable holds the group open for the loop body, so the
        // fields read there become its members.
        const auto descriptor = in.Group("Descriptor");
        // The tag needs its own statement: C++ leaves the order in which arguments are evaluated
        // open, and as an argument it could be read after the length.
        const auto tag = static_cast<uint8_t>(in.Value("Tag", 8));
        DescriptorDecoder(config).DecodeDescriptor(in, tag, in.Length("Length"));
    }
    // The second descriptor announces five bytes where none are left. Its tag and length are still
    // kept.
    EXPECT_TRUE(in.Failed());
    const FieldList fields = in.TakeFields();
    EXPECT_EQ(Render(fields),
              "Descriptor/24{Tag=52 Length=1 Component Tag=7} Descriptor/16{Tag=52 Length=5}");
    // The component tag is preceded by the group, the tag and the length. Its offset counts from
    // the start of the cursor, 16 bits in, not from the start of the payload.
    EXPECT_EQ(fields[3].bitOffset, 16);
}

// Whatever the payload, the fields without members follow each other and cover exactly its bits.
bool CoversExactly(const FieldList& fields, size_t bits) {
    size_t position = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const DescriptorField& field = fields[i];
        if (field.bitOffset != position || position + field.bitLength > bits) return false;
        // A field that starts where the next one starts is the head of a group, and its bits are
        // counted through its members. A 16-bit group at offset 0 with two 8-bit members moves the
        // position to 8 and then to 16, not to 32. An empty field may pass as a head too, which
        // changes nothing, as it adds no bits.
        const bool heads = i + 1 < fields.size() && fields[i + 1].bitOffset == position;
        if (!heads) position += field.bitLength;
    }
    // Catches a tail that no field covers, which the checks in the loop cannot see.
    return position == bits;
}

TEST(Descriptors, EverySetSurvivesRandomAndTruncatedPayloads) {
    const std::pair<AnalyzeMode, DescriptorSet> sets[] = {{Dvb, General},   {Atsc, General}, {Dvb, Ait},
                                                          {Dvb, AitCommon}, {Dvb, Splice},   {Dvb, Rnt}};
    std::mt19937 random(1);
    for (const auto& [mode, set] : sets) {
        // The counter is an int, because a uint8_t would wrap from 255 to 0 and the loop would not
        // end.
        for (int tag = 0; tag <= 0xFF; ++tag) {
            // Small bytes make lengths and counts that fit, so the deeper loops are reached.
            for (const unsigned limit : {4, 18, 256}) {
                Bytes payload(255);
                std::ranges::generate(payload, [&] { return random() % limit; });
                // Short sizes are tried densely, to cut the payload inside the fixed fields at the
                // front.
                for (const size_t size : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 16, 24, 255}) {
                    const Bytes cut(payload.begin(), payload.begin() + size);
                    // Holds for each result, whether decoded, refused or unknown. ASSERT stops at
                    // the first of 69120 combinations that fails, instead of reporting them all.
                    ASSERT_TRUE(CoversExactly(Decode(mode, set, tag, cut).fields, size * 8))
                        << "tag " << tag << ", " << size << " bytes";
                }
            }
        }
    }
}

// The second string announces nine bytes of text where one is left. Unlike a broken descriptor,
// which is only dumped, the first string stays decoded and the second keeps its head: three bytes
// of language, one of segment count and three of segment header make the 56 bits of its group.
TEST(MultipleString, KeepsWhatCameBeforeAnOverrun) {
    const Bytes bytes = Hex("02 656E67 01 000002 4869 737061 01 000009 41");
    FieldCursor in(bytes);
    DecodeMultipleStringStructure(in, "Title", bytes.size());
    EXPECT_TRUE(in.Failed());
    EXPECT_THAT(Render(in.TakeFields()),
                HasSubstr("Compressed String Bytes<'Hi'>}} String Info/56=737061<'spa'>{"));
}

// The time offset has a length of 4 but is read as two bytes. If the length were followed, 01 03
// would be swallowed and all later functions would be misread. FFF6 is -10 in steps of 0.1 us,
// hence -1.0 us, and FFFFFE is -2 in 24 bits. The unknown function 10 does follow its length, as
// nothing else tells its size.
TEST(MipFunctions, FixedWidthsHoldWhateverTheLengthSays) {
    const Bytes bytes = Hex("00 04 FFF6  01 03 FFFFFE  04 00  05 02 0004  10 01 AA");
    FieldCursor in(bytes);
    DecodeMipFunctions(in, bytes.size());
    EXPECT_FALSE(in.Failed());
    const std::string text = Render(in.TakeFields());
    EXPECT_THAT(text, HasSubstr("Time Offset=FFF6<-1.0 us>} Transmitter Frequency Offset Function/40=1{"));
    EXPECT_THAT(text, HasSubstr("Frequency Offset=FFFFFE<-2 Hz>} Cell ID Function/16=4{"));
    EXPECT_THAT(text, HasSubstr("Enabled Function Tag 2=4} Unknown Function/24=10{"));
}

}  // namespace
}  // namespace strevan::test
