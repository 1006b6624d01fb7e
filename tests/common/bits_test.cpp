/*
 * Checks the bit reader against a plain bit loop and against fields made with the bit writer, and
 * the CRC against known results.
 */
#include <gtest/gtest.h>

#include <random>

#include "common/bit_reader.h"
#include "common/bit_writer.h"
#include "common/crc32.h"

namespace strevan {
namespace {

TEST(BitReader, AgreesWithBitByBitReadingAtEveryOffsetAndWidth) {
    Bytes bytes(20);
    std::ranges::generate(bytes, std::mt19937(1));
    const size_t size = bytes.size() * 8;
    // Starts include the very end, and widths pass 64, where only the last 64 bits remain in the
    // result. From bit 150 of 160, a width of 20 gives ten real bits, then ten zeros, an overrun
    // and offset 160.
    for (size_t start = 0; start <= size; ++start) {
        for (size_t width = 0; width <= 72; ++width) {
            uint64_t expected = 0;
            for (size_t bit = start; bit < start + width; ++bit) {
                expected = expected << 1 | (bit < size ? bytes[bit / 8] >> (7 - bit % 8) & 1 : 0);
            }
            BitReader in(bytes);
            in.SkipBits(start);
            ASSERT_EQ(in.ReadBits(width), expected) << start << "+" << width;
            ASSERT_EQ(in.Overrun(), start + width > size);
            ASSERT_EQ(in.GetBitOffset(), std::min(start + width, size));
        }
    }
}

TEST(BitReader, AnOverrunSticksAndGivesOnlyTheBytesThatExist) {
    const Bytes bytes{1, 2, 3};
    BitReader in(bytes);
    EXPECT_EQ(in.ReadBytes(1).size(), 1);
    // Adding SIZE_MAX to a position would wrap, so this catches a bounds check written as a sum.
    EXPECT_EQ(in.ReadBytes(SIZE_MAX).size(), 2);
    EXPECT_EQ(in.ReadBits(0), 0);
    EXPECT_TRUE(in.Overrun());
    EXPECT_FALSE(in.HasMore());
}

TEST(BitReader, ReadsSignedAndExpGolombFields) {
    BitWriter out;
    // Unsigned codes give 0, 1 and 6 (00111 is 7 - 1). The signed ones map 1 to +1 and 2 to -1.
    out.Put(1, 1).Put(3, 0b010).Put(5, 0b00111).Put(3, 0b010).Put(3, 0b011).Put(24, 0xFFFFFE);
    // 31 zeros and 32 ones make the largest code, 0xFFFFFFFE. With 32 zeros the prefix is too
    // long, which counts as an overrun although bits remain.
    out.Put(31, 0).Reserved(32).Put(32, 0).Reserved(33);
    BitReader in(out.Data());
    EXPECT_EQ(in.ReadUe(), 0);
    EXPECT_EQ(in.ReadUe(), 1);
    EXPECT_EQ(in.ReadUe(), 6);
    EXPECT_EQ(in.ReadSe(), 1);
    EXPECT_EQ(in.ReadSe(), -1);
    EXPECT_EQ(in.ReadSigned(24), -2);
    EXPECT_EQ(in.ReadUe(), 0xFFFFFFFE);
    EXPECT_FALSE(in.Overrun());
    EXPECT_EQ(in.ReadUe(), 0);
    EXPECT_TRUE(in.Overrun());
}

TEST(Crc32, GivesThePublishedCheckValueAndZeroOverItsOwnResult) {
    EXPECT_EQ(Crc32Mpeg2({}), 0xFFFFFFFF);
    BitWriter out;
    EXPECT_EQ(Crc32Mpeg2(out.Append("123456789").Data()), 0x0376E6E7);
    for (int length = 0; length < 40; ++length) {
        out.Put(8, length * 37);
        // The CRC goes onto a copy of the writer, so `out` grows by data bytes only.
        EXPECT_EQ(Crc32Mpeg2(BitWriter(out).Put(32, Crc32Mpeg2(out.Data())).Data()), 0);
    }
}

}  // namespace
}  // namespace strevan
