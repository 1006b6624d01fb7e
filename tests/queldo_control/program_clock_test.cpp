// A program's own clock, judged by the stream's time line.
#include "queldo_control/monitor/program_clock.h"

#include <gtest/gtest.h>

namespace strevan {
namespace {

// Steps that each grow fourfold would each be explained by the rate that the one before measured, and carry a
// program's clock away by hours where the stream's time line, which its PCRs are judged by, says that 30 ms
// passed between them.
TEST(ProgramClock, KeepsToTheStreamsTimeThroughStepsThatEachExplainTheNext) {
    constexpr int64_t kBytes = 100 * kPacketSize;
    constexpr int64_t kElapsed = 30 * kTicksPerMs;
    ProgramClock clock;
    int64_t value = 0;
    int64_t step = kElapsed;
    for (int64_t k = 0; k < 10; ++k) {
        const int64_t at = k * kBytes;
        const auto taken = clock.Take({at, value, 0x101, false}, at, {k * kElapsed, 1});
        if (k > 0) {
            EXPECT_EQ(taken.isContinuous, step <= 4 * kElapsed + 100 * kTicksPerMs) << k;
            step = step * 39 / 10;
        }
        value += step;
    }
    EXPECT_GT(value, int64_t{2} * 3600 * kPcrHz);
    EXPECT_LT(clock.LastTicks(), 10 * 4 * kElapsed);
}

// Where the stream's line stood still between two PCRs of the program, as it does where its own PCRs repeat a
// value, a step of hours is a jump all the same.
TEST(ProgramClock, TakesAStepOfHoursWhereTheStreamsLineStoodStillForAJump) {
    constexpr int64_t kBytes = 100 * kPacketSize;
    constexpr int64_t kHours = int64_t{6} * 3600 * kPcrHz;
    ProgramClock clock;
    clock.Take({0, 0, 0x101, false}, 0, {0, 1});
    EXPECT_TRUE(
        clock.Take({kBytes, 30 * kTicksPerMs, 0x101, false}, kBytes, {30 * kTicksPerMs, 1}).isContinuous);
    const auto taken = clock.Take({2 * kBytes, kHours, 0x101, false}, 2 * kBytes, {30 * kTicksPerMs, 1});
    EXPECT_FALSE(taken.isContinuous);
    EXPECT_LT(clock.LastTicks(), 100 * kTicksPerMs);
}

}  // namespace
}  // namespace strevan
