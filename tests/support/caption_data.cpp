/*
 * Encodes each text twice, as CEA-608 byte pairs and as CEA-708 packets, and spreads it over 60
 * pictures. RollUpCaptions() takes one pair per picture from Cea608Line(), while Cea708Packet()
 * wraps the window definition for step 0 and the text for step 1. Padding then brings each picture
 * to the same size.
 */
#include "support/caption_data.h"

#include <bit>

#include "support/sections.h"

namespace strevan::test {
namespace {

constexpr int kPicturesPerLine = 60;
constexpr size_t kTripletsPerPicture = 20;

// The first byte of a triplet: marker bits, cc_valid and cc_type.
constexpr uint8_t kField1 = 0xFC;
constexpr uint8_t kField2 = 0xFD;
constexpr uint8_t kPacketData = 0xFE;
constexpr uint8_t kPacketStart = 0xFF;
constexpr uint8_t kPadding = 0xFA;

uint8_t WithOddParity(uint8_t byte) {
    // Bit 7 must come in clear: 0x14 has two bits set and becomes 0x94, and a zero filler becomes
    // 0x80.
    return std::popcount(byte) % 2 == 0 ? byte | 0x80 : byte;
}

// Roll-up of two rows, carriage return and the address of row 15, each sent twice; then the text.
Bytes Cea608Line(const std::string& line) {
    Bytes bytes = BitWriter().Append(Hex("1425 1425 142D 142D 1470 1470")).Append(line).Data();
    bytes.resize(2 * kPicturesPerLine);
    return bytes;
}

Bytes Cea708Packet(int sequence, const Bytes& commands) {
    Bytes block = BitWriter().Put(3, 1).Sized(5, commands).Data();
    // The header byte plus an odd block makes whole byte pairs: 7 command bytes give a block of 8,
    // padded to 9, so the size code is 5 and the packet 10 bytes.
    if (block.size() % 2 == 0) block.push_back(0);
    return BitWriter().Put(2, sequence).Put(6, (block.size() + 1) / 2).Append(block).Data();
}

}  // namespace

std::vector<Bytes> RollUpCaptions(const std::vector<std::string>& lines, int pictureCount) {
    // DefineWindow 0: visible, two rows of 32 columns, at the bottom.
    const Bytes defineWindow = Hex("98 38 41 00 01 1F 21");
    std::vector<Bytes> pictures(pictureCount);
    int sequence = 0;
    for (int number = 0; number < pictureCount; ++number) {
        // With two lines, picture 130 is step 10 of the first line again; `lines` must not be
        // empty.
        const std::string& line = lines[number / kPicturesPerLine % lines.size()];
        const int step = number % kPicturesPerLine;
        const Bytes pairs = Cea608Line(line);
        Bytes& out = pictures[number];
        out = {kField1, WithOddParity(pairs[2 * step]), WithOddParity(pairs[2 * step + 1]), kField2, 0x80,
               0x80};

        Bytes packet;
        if (step == 0) packet = Cea708Packet(sequence++, defineWindow);
        if (step == 1) packet = Cea708Packet(sequence++, BitWriter().Append(line).Append("\r\x03").Data());
        for (size_t i = 0; i < packet.size(); i += 2) {
            out.insert(out.end(), {i == 0 ? kPacketStart : kPacketData, packet[i], packet[i + 1]});
        }
        while (out.size() < 3 * kTripletsPerPicture) {
            out.insert(out.end(), {kPadding, 0, 0});
        }
    }
    return pictures;
}

Bytes CaptionServiceDescriptor() {
    return Descriptor(0x86, Hex("E2  656E67 7E 3FFF  656E67 C1 3FFF"));
}

}  // namespace strevan::test
