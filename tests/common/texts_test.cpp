/*
 * Pins the exact wording of numbers, times and named values, including the odd inputs that must
 * not be tidied up.
 */
#include <gtest/gtest.h>

#include "common/number_text.h"
#include "common/time_text.h"
#include "common/value_names.h"

namespace strevan {
namespace {

TEST(NumberText, OneTextServesBothStyles) {
    const auto text = [](NumberStyle style) {
        // The decimal style rewrites only prefixed hex fields of the format, dropping prefix and
        // padding. A bare %02X, the literal 0x before %d, and an argument that looks like a field
        // stay as they are.
        return style.Format("[0x%04X] %s 0x%09llX %02X 0x%d", uint16_t{256}, "0x%X", uint64_t{0x1FFFFFFFF},
                            26, 7) +
               " " + style.Number(uint8_t{10}, 2);
    };
    EXPECT_EQ(text(NumberStyle(false)), "[0x0100] 0x%X 0x1FFFFFFFF 1A 0x7 0x0A");
    EXPECT_EQ(text(NumberStyle(true)), "[256] 0x%X 8589934591 1A 0x7 10");
}

TEST(NumberText, SeparatesThousands) {
    EXPECT_EQ(WithThousands(999), "999");
    EXPECT_EQ(WithThousands(1000), "1,000");
    EXPECT_EQ(WithThousands(2'500'000'007), "2,500,000,007");
}

TEST(TimeText, IgnoresTheTimeZone) {
    // A zone away from UTC would shift the texts below if local time were used.
    setenv("TZ", "America/New_York", 1);
    EXPECT_EQ(FormatGpsTime(0), "1980-01-06, 00:00:00");
    EXPECT_EQ(FormatGpsTime(1182945618), "2017-07-01, 12:00:18");
    EXPECT_EQ(FormatGpsTime(0xFFFFFFFF), "2116-02-12, 06:28:15");
    EXPECT_EQ(FormatMjdTime(0xC079124500), "1993-10-13, 12:45:00");
    // 0x3A is not valid BCD, and its digits are shown as they stand.
    EXPECT_EQ(FormatMjdTime(57754, 0x3A0000), "2017-01-01, 3A:00:00");
    EXPECT_EQ(FormatMjdTime(0xFFFFFFFFFF), "Undefined");
    // MJD 0 is 1858-11-17; only all 40 bits set are no time.
    EXPECT_EQ(FormatMjdTime(1), "1858-11-17, 00:00:01");
}

TEST(ValueNames, TheFirstMatchingRowWins) {
    // The range 1 to 3 covers 2 as well, so the row for 2 has to come first and the catch-all
    // last.
    constexpr ValueName kNames[] = {{2, "two"}, {1, 3, "few"}, Otherwise("many")};
    EXPECT_EQ(NameOf(kNames, 2), "two");
    EXPECT_EQ(NameOf(kNames, 3), "few");
    EXPECT_EQ(NameOf(kNames, 4), "many");
    EXPECT_EQ(NameOf(ValueNames(kNames).first(2), 4), "");
}

}  // namespace
}  // namespace strevan
