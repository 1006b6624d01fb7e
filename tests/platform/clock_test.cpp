/*
 * Checks that an InstantClock stands in for the current clock only during its lifetime, and that a
 * stop request ends a sleep early.
 */
#include <gtest/gtest.h>

#include "support/test_clocks.h"

namespace strevan::test {
namespace {

using namespace std::chrono_literals;

TEST(Clock, AReplacementGovernsTimeAndWaitsWhileItLives) {
    const Clock* system = &CurrentClock();
    {
        InstantClock clock;
        const TimePoint start = Now();
        SleepFor(24h);
        EXPECT_TRUE(SleepFor(24h, std::stop_source().get_token()));
        EXPECT_EQ(Now() - start, 48h);
    }
    EXPECT_EQ(&CurrentClock(), system);
}

TEST(Clock, AStopRequestEndsASleep) {
    bool sleptOut = true;
    {
        // The jthread's destructor requests the stop and joins, so sleptOut is final when checked.
        std::jthread sleeper([&](const std::stop_token& stop) { sleptOut = SleepFor(24h, stop); });
    }
    EXPECT_FALSE(sleptOut);
}

}  // namespace
}  // namespace strevan::test
