// DVB-S2 from the source file to the board's output, and back through a receiver of the test's own.
#include <bitset>

#include "common/bit_reader.h"
#include "modulator_test.h"
#include "support/multiplex.h"

namespace strevan::test {
namespace {

// EN 302 307, figure 2, bit by bit.
uint8_t Crc8(ByteSpan bytes) {
    unsigned crc = 0;
    for (BitReader in(bytes); in.BytesLeft() > 0 || in.GetBitOffset() % 8 != 0;) {
        crc = crc << 1 ^ ((crc >> 7 & 1) != in.ReadBits(1) ? 0x1D5 : 0);
    }
    return crc;
}

// Figure 5, with the stages numbered from 1.
Bytes Descrambled(ByteSpan frame) {
    std::bitset<16> stages("0000000101010010");
    Bytes plain(frame.begin(), frame.end());
    for (size_t bit = 0; bit < plain.size() * 8; ++bit) {
        const bool out = stages[14] != stages[15];
        stages <<= 1;
        stages[1] = out;
        plain[bit / 8] ^= out << (7 - bit % 8);
    }
    return plain;
}

Bytes ReceivedPackets(ByteSpan output, size_t frameSize) {
    Bytes stream;
    for (; !output.empty(); output = output.subspan(frameSize)) {
        const Bytes frame = Descrambled(output.first(frameSize));
        BitReader header(frame);
        EXPECT_EQ(header.ReadBits(32), 0xF000'0000 | 1504);
        EXPECT_EQ(header.ReadBits(16), (frameSize - 10) * 8);
        EXPECT_EQ(header.ReadBits(8), kSyncByte);
        EXPECT_EQ((stream.size() + header.ReadBits(16) / 8) % kPacketSize, 0u);
        EXPECT_EQ(header.ReadBits(8), Crc8(ByteSpan(frame).first(9)));
        stream.insert(stream.end(), frame.begin() + 10, frame.end());
        if (testing::Test::HasFailure()) return {};
    }
    stream.resize(stream.size() / kPacketSize * kPacketSize);
    for (size_t at = kPacketSize; at < stream.size(); at += kPacketSize) {
        if (stream[at] != Crc8(ByteSpan(stream).subspan(at - 187, 187))) return {};
        stream[at] = kSyncByte;
    }
    return stream;
}

Bytes WithoutNulls(ByteSpan stream) {
    Bytes packets;
    for (; !stream.empty(); stream = stream.subspan(kPacketSize)) {
        if (stream[1] != 0x1F || stream[2] != 0xFF)
            packets.insert(packets.end(), &stream[0], &stream[0] + kPacketSize);
    }
    return packets;
}

class DvbS2 : public ModulatorTest {
protected:
    DvbS2() { Start("board type=2 output=out.ts", KVT_BC_DVB_S2); }

    Bytes Source(uint32_t bitRate, Duration length) {
        Bytes stream = Multiplex{.length = length, .bitRate = bitRate}.Build();
        folder.Write("source.ts", stream);
        return stream;
    }

    // The remultiplexer is process-wide: it keeps the source of the test before.
    void UseQpsk23() {
        ASSERT_EQ(api.DVBS2_ParseStream("source.ts"), KVT_OK);
        ASSERT_EQ(
            api.DVBS2_SetParam(27'500, KVT_DVB_S2_QPSK, KVT_DVB_S2_CR_2_3, false, KVT_DVB_S2_ALPHA_0_35),
            KVT_OK);
    }
};

TEST_F(DvbS2, AReceiverGetsTheSourceBackAtItsRate) {
    uint32_t taken = 1;
    EXPECT_EQ(api.PumpWrite(nullptr, 0, &taken, false), KVT_FAILED);
    const Bytes source = Source(10'000'000, 2s);
    UseQpsk23();
    EXPECT_NEAR(Get(&CKvtAPI::DVBS2_GetSrcBitRate), 10'000'000, 10);
    EXPECT_EQ(Get(&CKvtAPI::DVBS2_GetOutBitRate), 36'361'958u);
    EXPECT_EQ(Get(&CKvtAPI::DVBS2_GetDmaSize), 1'506'400u);

    StartPlayOut();
    EXPECT_EQ(api.PumpWrite(nullptr, 0, &taken, false), KVT_SOURCE_WRAPPED);
    EXPECT_EQ(api.PumpWrite(nullptr, 0, &taken, false), KVT_OK);
    const Bytes output = PlayOut();
    ASSERT_EQ(output.size(), 10 * 1'506'400u);

    const Bytes stream = ReceivedPackets(output, 5380);
    const size_t twoSeconds = 2 * 36'361'958 / 8 / kPacketSize * kPacketSize;
    ASSERT_GT(stream.size(), twoSeconds);
    EXPECT_TRUE(WithoutNulls(ByteSpan(stream).first(twoSeconds)) == WithoutNulls(source));
}

TEST_F(DvbS2, TheModeMustCarryTheSource) {
    Source(10'000'000, 500ms);
    UseQpsk23();
    Source(50'000'000, 500ms);
    ASSERT_EQ(api.DVBS2_ParseStream(L"source.ts"), KVT_OK);
    EXPECT_EQ(Get(&CKvtAPI::DVBS2_GetConstellation), KVT_DVB_S2_8PSK);
    EXPECT_EQ(Get(&CKvtAPI::DVBS2_GetCodeRate), KVT_DVB_S2_CR_2_3);
    EXPECT_EQ(ModulatorRegister(2), 0x22Bu);

    EXPECT_EQ(api.DVBS2_SetConstellation(KVT_DVB_S2_QPSK), KVT_FAILED);
    EXPECT_EQ(api.DVBS2_SetCodeRate(KVT_DVB_S2_CR_4_5), KVT_FAILED);
    EXPECT_EQ(api.DVBS2_SetParam(20'000, KVT_DVB_S2_8PSK, KVT_DVB_S2_CR_2_3, false, KVT_DVB_S2_ALPHA_0_35),
              KVT_FAILED);
    EXPECT_EQ(api.DVBS2_ParseStream("missing.ts"), KVT_FAILED);
    EXPECT_EQ(ModulatorRegister(2), 0x22Bu);

    ASSERT_EQ(api.DVBS2_SetParam(30'000, KVT_DVB_S2_8PSK, KVT_DVB_S2_CR_3_4, true, KVT_DVB_S2_ALPHA_0_20),
              KVT_OK);
    EXPECT_EQ(ModulatorRegister(2), 0x0B3u);
    EXPECT_EQ(Get(&CKvtAPI::DVBS2_GetOutBitRate), 65'325'764u);
    EXPECT_EQ(Get(&CKvtAPI::DVBS2_GetBandwidth), 36'000'000u);
    Source(100'000'000, 300ms);
    EXPECT_EQ(api.DVBS2_ParseStream("source.ts"), KVT_FAILED);
}

}  // namespace
}  // namespace strevan::test
