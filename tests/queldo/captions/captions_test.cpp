/*
 * Feeds caption bytes to the CEA-608 and CEA-708 decoders and to the manager above them, then
 * checks the code text they return and the text they keep for each channel or window. The helpers
 * build input from the inside out: codes become a block for one service, blocks become a packet,
 * and a packet becomes triplets of one type byte and two data bytes. Decoders carry state from
 * call to call, so the order of inputs within a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "common/transport_stream.h"
#include "platform/utf16.h"
#include "queldo/captions/caption_manager.h"
#include "queldo/captions/character_sets.h"
#include "support/files.h"
#include "support/sections.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;

// The first byte of a triplet: marker bits, cc_valid and cc_type.
constexpr uint8_t kField1 = 0xFC;
constexpr uint8_t kField2 = 0xFD;
constexpr uint8_t kPacketData = 0xFE;
constexpr uint8_t kPacketStart = 0xFF;

Bytes Triplets(uint8_t firstType, uint8_t laterType, Bytes data) {
    data.resize(data.size() + data.size() % 2);
    Bytes triplets;
    for (size_t i = 0; i < data.size(); i += 2) {
        triplets.insert(triplets.end(), {i == 0 ? firstType : laterType, data[i], data[i + 1]});
    }
    return triplets;
}

Bytes Pairs(std::string_view hex, uint8_t field = kField1) {
    return Triplets(field, field, Hex(hex));
}

Bytes Block(int service, const Bytes& codes) {
    // Three bits of service number and five of size: two codes for service 1 start with 0x22. A
    // block thus holds at most 31 bytes.
    return BitWriter().Put(3, service).Sized(5, codes).Data();
}

// With the padding that completes it.
Bytes Packet(const Bytes& blocks) {
    // The size counts byte pairs, this header included, rounded up: three block bytes give (3 + 2)
    // / 2 = 2. The field has six bits, so the 64 pairs of a full packet are written as 0.
    const Bytes header{static_cast<uint8_t>((blocks.size() + 2) / 2 % 64)};
    return Join({Triplets(kPacketStart, kPacketData, Join({header, blocks})), Hex("FA 00 00")});
}

// A control pair that repeats the one before it is its second copy and must not act again, even
// with one 0000 pair between them, though the code text shows both. So 142D 0000 142D 0000 0000
// 142D gives three <CR> but two line breaks: the second is a copy, the third follows two empty
// pairs and counts. Likewise 1137 three times gives two notes.
TEST(Cea608, PairsBecomeTextAndCodeText) {
    const struct {
        std::string_view pairs;
        std::string_view text;
        std::string_view codeText;
    } cases[] = {
        {"4849 142C C8E9", "Hi", "<CC#1><EDM><CC#1>Hi"},
        {"1420 4100 2022 7F27", "A \" ’", "<CC#1><RCL><CC#1>A<CC#1>(SP)\"\"<CC#1>(SB)’"},
        {"142D 142D 4142", "\r\nAB", "<CC#1><CR><CC#1><CR><CC#1>AB"},
        {"1137 1137 1137 1139", "♪♪ ", "<CC#1>♪<CC#1>♪<CC#1>♪<CC#1><TS>"},
        {"1420 4175 1225 1225 7300 1334", "Aüß", "<CC#1>ü<CC#1>ü<CC#1>s<CC#1>ß"},
        {"1420 4142 142D 1421 0000 1421", "AB", "<CC#1><BS><CC#1><BS>"},
        {"1420 4142 142D 0000 142D 0000 0000 142D", "AB\r\n\r\n", "<CC#1><CR><CC#1><CR><CC#1><CR>"},
        {"1137 0000 1137", "♪", "<CC#1>♪<CC#1>♪"},
        {"1440 4142 1440 1460 4344 1460 1440 4546", "AB\r\nCD\r\nEF",
         "<CC#1><Row14:White><CC#1>AB<CC#1><Row14:White><CC#1><Row15:White><CC#1>CD<CC#1><Row15:White>"
         "<CC#1><Row14:White><CC#1>EF"},
        {"1060 116E 1573", "", "<Row11:White><CC#1><Row02:White Itlaics><CC#1><Row06:Ident 4 Underline>"},
        {"1129 1720 1721 1729 172B", "", "<CC#1><Red Underline><CC#1><CC#1><TO1><CC#1><KOR KS C 5601>"},
        {"1425 3100 142D 3200 142D 3300 142D 3400", "2\r\n3\r\n4", "<CC#1>4"},
        {"1420 4142 142F", "", "<CC#1><EOC>"},
    };
    for (const auto& [pairs, text, codeText] : cases) {
        Cea608Decoder decoder;
        EXPECT_THAT(decoder.Input(Pairs(pairs), 0), EndsWith(std::string(codeText) + "\"\t\t\r\n")) << pairs;
        EXPECT_EQ(ToUtf8(decoder.GetChannel(1).text), text) << pairs;
    }
}

TEST(Cea608, FieldsAndDataChannelsAreKeptApartAndXdsStaysOut) {
    Cea608Decoder decoder;
    decoder.Input(Pairs("1C25 3232"), 0);
    // 0103 opens an XDS packet, 1520 interrupts it with captions, 0203 resumes it and 0F1D ends
    // it. Both 5858 pairs are therefore XDS data, and channel 3 gets 3333 from the pairs on either
    // side of the first one.
    EXPECT_THAT(decoder.Input(Pairs("1525 3333 0103 5858 1520 3333 0203 5858 0F1D 1D25 3434", kField2), 0),
                HasSubstr("<XDS C:0x1, T:0x3><CC#3><RCL>"));
    EXPECT_FALSE(decoder.GetChannel(1).IsActive());
    EXPECT_EQ(decoder.GetChannel(2).text, u"22");
    EXPECT_EQ(decoder.GetChannel(3).text, u"3333");
    EXPECT_EQ(decoder.GetChannel(4).text, u"44");
}

TEST(Cea708, BlocksBecomeWindowText) {
    // Window 0 with two rows of four columns, and window 1 with three of 32.
    const std::string narrow = "98 200000010300 ";
    // The window definition holds its counts less one: 01 03 means two rows of four columns, 02 1F
    // three rows of 32.
    const std::string wide = "99 200000021F00 ";
    const struct {
        std::vector<std::string> blocks;
        std::string_view window0;
        std::string_view window1;
    } cases[] = {
        {{narrow + "4142434445464748494A"}, "ABCD\r\nEFGHIJ", ""},
        {{narrow + "310D320D3303"}, "2\r\n3", ""},
        {{wide + "4142 03 4344 03", "920100 4546 920105 47 920200 48"}, "", "ABCD\r\nEFG\r\nH"},
        {{wide + "414208", "43", "08 44"}, "", "AD"},
        {{narrow + "41" + wide + "42" + narrow + "43 81 44"}, "AC", "BD"},
        {{narrow + "41", "8801 4142434445"}, "ABCD\r\nE", ""},
        {{narrow + "41", "8C01 42 90 4142", wide + "43 0C 44"}, "", "D"},
        {{narrow + "41" + wide + "42", "8F"}, "", ""},
        {{wide + "1158 195858 100858 108058585858 10900258 58 41"}, "", "A"},
        {{wide + "7F A9 A2 1025 1020 10A0 18B0A1 180041"}, "", "♬©￠… [CC]가A"},
        {{wide + "41", "42 91 00"}, "", "A"},
    };
    for (const auto& [blocks, window0, window1] : cases) {
        Cea708Decoder decoder;
        for (const std::string& block : blocks) {
            // Each string travels in its own packet, so the current window must outlive a packet.
            // In the case full of 58, these bytes are parameters of codes without text and must be
            // skipped by the right length, or an X would show up. In "42 91 00" the command 91
            // lacks two of its three bytes, and the whole block is refused, B included.
            decoder.Input(Packet(Block(1, Hex(block))), 0);
        }
        EXPECT_EQ(ToUtf8(decoder.GetService(1).windows[0].text), window0) << blocks.back();
        EXPECT_EQ(ToUtf8(decoder.GetService(1).windows[1].text), window1) << blocks.back();
    }
}

// Colours have red in the lowest byte: 70 is 01 11 00 00, which gives FOP=1 and red 3, written as
// #000003. In 8C green is 3, hence #000300.
TEST(Cea708, CommandsAreSpeltOut) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"9A 2BC1506F2D0A",
         "<DF2 - V=1 R=0 C=1 PRIOR=3 P=1 VERT_ANCHOR=65 HOR_ANCHOR=80 ANC_ID=6 ROW_CNT=16 COL_COUNT=40 "
         "WNSTY=1 PNSTY=2>"},
        {"80 90 369D", "<CW0> <SPA - TXT_TAG=3 OFS=1 PSZ=2 I=1 U=0 EDTYP=3 FNTAG=5>"},
        {"80 91 708C03", "<SPC - FOP=1 F_RGB=#000003 BOP=2 B_RGB=#000300 E_RGB=#030000>"},
        {"80 92 F3CA", "<SPL - ROW=3 COLUMN=10>"},
        {"80 97 C6529B76",
         "<SWA - FOP=3 F_RGB=#020100 B_RGB=#020001 W=0 B=5 PRD=1 SCD=2 JST=3 EFT_SPD=7 EFD=1 DEF=2>"},
        {"00 0E 8901 8A02 8B03 8D04 8E", "<NULL> <HCR> <DSW 0x 1> <HDW 0x02> <TGW 0x03> <DLY 0x04> <DLC> "},
        {"22 A0 1021 1030 10FF", "\"\"(NBS)<EXT1> (NBTSP)<EXT1> (BLK)<EXT1> (ICON)"},
    };
    for (const auto& [block, codeText] : cases) {
        EXPECT_THAT(Cea708Decoder().Input(Packet(Block(1, Hex(block))), 0), HasSubstr(std::string(codeText)));
    }
}

TEST(Cea708, APacketIsCompletedLaterAndGivesAllItsBlocks) {
    const Bytes filler = Join({Hex("80"), Bytes(30, 'x')});
    // E2 announces service 7, for which the next byte holds the extended number, here 9 and then
    // 7.
    Bytes triplets = Packet(Join({Block(1, filler), Block(2, filler), Block(3, filler), Hex("E2 09 80 39"),
                                  Hex("E2 07 80 37"), Block(4, Hex("80 34"))}));
    triplets.resize(triplets.size() - 3);
    Cea708Decoder decoder;
    EXPECT_EQ(decoder.Input(triplets, 0), "");
    // The start of the next packet completes the one that lost its padding. Five of its six blocks
    // give a line.
    EXPECT_EQ(std::ranges::count(decoder.Input(Hex("FF 02 21"), 0), '\n'), 5);
    EXPECT_EQ(decoder.GetService(4).windows[0].text, u"4");
    EXPECT_EQ(decoder.GetService(7).windows[0].text, u"7");

    // Wrong marker bits drop the packet, and a ragged block is refused.
    EXPECT_EQ(decoder.Input(Hex("FE 41 00  00 00 00  FA 00 00"), 0), "");
    // The tenth byte makes this input more than three whole triplets, so nothing of it is decoded.
    EXPECT_EQ(decoder.Input(Hex("FF 02 21  FE 41 00  FA 00 00  00"), 0), "");
}

TEST(Cea708, SixteenBitCodesAreKsX1001UnlessTheServiceSaysUnicode) {
    EXPECT_EQ(Cea708P16(0xB0A1, false), u'\uAC00');
    EXPECT_EQ(Cea708P16(0x0041, false), u'A');  // two characters, of which the first is NUL
    EXPECT_EQ(Cea708P16(0xAC00, true), u'\uAC00');
    // Zero means no character: 0xFFFF is no KS X 1001 code, and 0x000A below is a control
    // character.
    EXPECT_EQ(Cea708P16(0xFFFF, false), 0);
    EXPECT_EQ(Cea708P16(0x000A, true), 0);
}

TEST(CaptionManager, ListsServicesAndKeepsTheKoreanFlagThroughAReset) {
    CaptionManager captions;
    // The service number itself is the index, so the fourth entry makes service 3 read AC00 as
    // Unicode. Reset must keep this but forget channel 2.
    const _CC_INFORMATION_UNIT_t info{.koreanCode = {false, false, false, true}};
    captions.SetServiceInfo(&info);
    captions.CaptionInput(Pairs("1C25"), 0);
    captions.Reset();
    captions.CaptionInput(Join({Pairs("1425"), Packet(Block(3, Hex("80 18AC00")))}), 0);

    using enum CaptionService::Standard;
    EXPECT_THAT(captions.GetActiveServices(),
                ElementsAre(CaptionService{Cea708, 3}, CaptionService{Cea608, 1}));
    EXPECT_EQ(captions.GetCea708Service(3).windows[0].text, u"가");
}

TEST(CaptionManager, EndsTheCaptionsWhereTheTimeStampsJump) {
    CaptionManager captions;
    const auto input = [&](std::string_view text, int64_t pts) {
        captions.CaptionInput(Join({Pairs(text), Packet(Block(1, Hex(text)))}), pts & (kPtsWrap - 1));
    };
    const auto texts = [&] {
        return std::pair(ToUtf8(captions.GetCea608Channel(1).text),
                         ToUtf8(captions.GetCea708Service(1).windows[1].text));
    };
    using Texts = std::pair<std::string, std::string>;
    captions.CaptionInput(Join({Pairs("1420"), Packet(Block(1, Hex("99 200000021F00")))}), 100 * kPtsHz);
    input("4142", 100 * kPtsHz);
    // A picture shown a little earlier, and the wrap of the time stamps, are no break.
    input("4344", 100 * kPtsHz - kPtsHz / 2);
    EXPECT_EQ(texts(), Texts("ABCD", "ABCD"));
    // The file starts again. The window of CEA-708 stays for the next caption, as it names none.
    input("4546", 70 * kPtsHz);
    EXPECT_EQ(texts(), Texts("ABCD\r\nEF", "EF"));
    input("4748", kPtsWrap - kPtsHz);
    input("4950", kPtsWrap + kPtsHz);
    // From one second before the wrap to one second after it is a step of two seconds, so 49 50,
    // the letters IP, join GH in the same row.
    EXPECT_EQ(texts(), Texts("ABCD\r\nEF\r\nGHIP", "GHIP"));
}

TEST(CaptionManager, WritesTheLog) {
    const ScratchFolder folder;
    CaptionManager captions;
    captions.StartLogging(folder.Path() / "Record");
    EXPECT_TRUE(folder.Find("CC_").empty());
    captions.CaptionInput(Pairs("8080"), 1);
    // The time stamp is 2 to the power of 32, which would not survive a 32-bit variable. The
    // CEA-608 line comes first in the log although its triplets come last here.
    captions.CaptionInput(Join({Packet(Block(2, Hex("80 41 22 0D 42"))), Pairs("9420 8080")}), 4'294'967'296);
    captions.StopLogging();
    captions.CaptionInput(Pairs("9420"), 2);

    EXPECT_EQ(ReadUtf16File(folder.Find("CC_").at(0)),
              "Strevan CC Data\r\n\r\nPTS \t Type \tService Number \tData Size \tData Bytes (608 = CC Data "
              "Packet, 708 = Block Data) \tCode Text \tText Only\r\n"
              "\"4294967296\"\t\"CEA-608\"\t\"\"\t\"6\"\t\"FC 94 20 FC 80 80 \"\t\"\t<CC#1><RCL>\"\t\t\r\n"
              "\"4294967296\"\t\"CEA-708\"\t\"2\"\t\"5\"\t\"80 41 22 0D 42 \"\t\"<CW0> A\"\"<CR> B\"\t"
              "\"\tA\"\" B\"\t\r\n");
}

TEST(CaptionManager, ALogThatCannotBeCreatedEndsAndSaysSoOnce) {
    const ScratchFolder folder;
    CaptionManager captions;
    captions.StartLogging(folder.Write("plain file", "") / "Record");
    // The file is created with the first caption, so the failure shows up here and not in
    // StartLogging.
    captions.CaptionInput(Pairs("1420"), 0);
    EXPECT_FALSE(captions.IsLogging());
    EXPECT_THAT(captions.TakeLogFailure(), HasSubstr("plain file/Record/CC_"));
    EXPECT_EQ(captions.TakeLogFailure(), "");
}

TEST(CaptionManager, NoiseLeavesTheTextsBounded) {
    CaptionManager captions;
    std::mt19937 random(1);
    for (int picture = 0; picture < 3000; ++picture) {
        Bytes noise(31);
        std::ranges::generate(noise, [&] { return static_cast<uint8_t>(random()); });
        // AB arrives 3000 times, 6000 characters in all, so the limit below holds only if rows
        // without a line break are bounded too. The fixed seed repeats the same noise in each run.
        captions.CaptionInput(Join({Pairs("1420 4142"), Triplets(kField2, kField2, noise),
                                    Packet(Block(1, noise)), Packet(noise)}),
                              0);
    }
    EXPECT_LT(captions.GetCea608Channel(1).text.size(), 1000U);
    for (const Cea708Window& window : captions.GetCea708Service(1).windows) {
        EXPECT_LT(window.text.size(), 1000U);
    }
}

}  // namespace
}  // namespace strevan::test
