/*
 * Looks channels up by source and zero-based position and compares their labels and frequencies
 * with a table, then tries places just outside the plans.
 */
#include "common/channel_plans.h"

#include <gtest/gtest.h>

namespace strevan {
namespace {

TEST(ChannelPlans, PositionsGiveTheirChannels) {
    const struct {
        int source;
        uint32_t position;
        const char* label;
        const char* mhz;
    } cases[] = {
        {1, 3, "5", "79"},     {1, 12, "14", "473"},   {1, 67, "69", "803"},    {2, 93, "95", "93"},
        {2, 98, "100", "651"}, {2, 156, "158", "999"}, {3, 7, "9", "205.5"},    {3, 11, "21", "474"},
        {3, 59, "69", "858"},  {4, 0, "S01", "107.5"}, {4, 19, "S20", "296.5"}, {4, 40, "S41", "466"},
        {5, 3, "D114", "114"}, {5, 18, "D178", "178"}, {5, 33, "D298", "298"},
    };
    for (const auto& row : cases) {
        // A missing channel is compared as a blank one, which avoids reading an empty optional.
        const RfChannel channel = FindChannel(row.source, row.position).value_or(RfChannel{});
        EXPECT_EQ(FindChannelPlan(row.source)->Label(channel), row.label);
        EXPECT_EQ(FormatMhz(channel.frequencyKhz), row.mhz);
    }
}

TEST(ChannelPlans, NothingLiesOutsideThem) {
    // Position 67 is in the table above, so 68 is the first one past the end of source 1.
    EXPECT_FALSE(FindChannel(1, 68));
    EXPECT_FALSE(FindChannel(0, 0));
    EXPECT_FALSE(FindChannel(6, 0));
}

}  // namespace
}  // namespace strevan
