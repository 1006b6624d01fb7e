/*
 * Checks the player's timing and geometry rules on plain numbers: when a picture is due, when the
 * HEVC gate lets data through and where a picture lies in its window. Time is passed in as an
 * argument, so nothing waits or depends on the machine's speed. PictureSchedule and HevcGate keep
 * state between calls, so the order of the calls is part of each case.
 */
#include <gtest/gtest.h>

#include "common/transport_stream.h"
#include "queldo/player/hevc_gate.h"
#include "queldo/player/picture_schedule.h"
#include "support/sections.h"

namespace strevan::test {
namespace {

using namespace std::chrono_literals;

TEST(PictureSchedule, FollowsTheSoundAndRidesOutJumps) {
    // The picture before had the time 100 and was shown at 0 ms.
    const struct {
        const char* name;
        std::optional<double> picture;
        std::optional<double> sound;
        int nowMs;
        // Normally now plus the picture's lead over the sound: 5 ms + (100.04 - 100.015) s = 30
        // ms. Far ahead, the wait is held to twice the 40 ms step, and with a sound clock 97 s
        // away the step alone counts.
        int dueMs;
        // True for a picture 160 ms behind the sound, but not for one just 20 ms behind.
        bool missed;
    } cases[] = {
        {"in step", 100.04, 100.015, 5, 30, false},
        {"far ahead of the sound", 100.04, 95, 5, 80, false},
        {"a little late", 100.04, 100.06, 60, 60, false},
        {"passed by the sound", 100.04, 100.2, 5, 5, true},
        {"another time base", 100.04, 3, 5, 40, false},
        {"no sound", 100.02, std::nullopt, 5, 20, false},
        {"no sound, looped", 1, std::nullopt, 5, 40, false},
        {"no sound, after a stall", 100.04, std::nullopt, 900, 900, false},
        {"no time stamp", std::nullopt, 100.01, 5, 35, false},
    };
    for (const auto& one : cases) {
        PictureSchedule schedule;
        // Picture and sound agree here, so the first picture is due at once and each case starts
        // from the same state.
        schedule.Place(100, 100, TimePoint());
        const auto slot = schedule.Place(one.picture, one.sound, TimePoint(one.nowMs * 1ms));
        EXPECT_EQ(std::chrono::round<std::chrono::milliseconds>(slot.due - TimePoint()).count(), one.dueMs)
            << one.name;
        EXPECT_EQ(slot.missed, one.missed) << one.name;
    }
}

TEST(HevcGate, OpensForAParameterSetOutsideTheGap) {
    const Bytes withParameters = Hex("00000001 4601 10  000001 4001 0C");
    const Bytes plain = Hex("00000001 4601 10  000001 0201 D0");
    HevcGate gate(HevcMode::Every3Seconds);
    gate.OnIntraPicture(10 * kPtsHz);
    EXPECT_FALSE(gate.Admits(withParameters, 12 * kPtsHz));
    EXPECT_FALSE(gate.Admits(plain, 13 * kPtsHz));
    // The gap of 3 s after 10 s is over at 13 s, but it takes data with a parameter set to open
    // the gate.
    EXPECT_TRUE(gate.Admits(withParameters, 13 * kPtsHz));
    int followers = 0;
    // Each call changes the gate's state. The limit of 20 ends the loop if the gate stays open.
    while (followers < 20 && gate.Admits(plain, 13 * kPtsHz)) {
        ++followers;
    }
    EXPECT_EQ(followers, 5);
    EXPECT_TRUE(gate.Admits(withParameters, 0)) << "the file has looped";
}

TEST(DisplayRect, IsCentredAndEven) {
    // 361 * 4 / 3 is 481.3, made even as 480, and (640 - 480) / 2 leaves 80 on the left. Below,
    // 400 * 9 / 16 is 225, which becomes 224.
    EXPECT_EQ(ComputeDisplayRect({640, 361}, 4.0 / 3), (PixelRect{80, 0, 480, 361}));
    EXPECT_EQ(ComputeDisplayRect({400, 400}, 16.0 / 9), (PixelRect{0, 88, 400, 224}));
    // An empty window still gives a rectangle of one pixel, not of zero size.
    EXPECT_EQ(ComputeDisplayRect({0, 0}, 1), (PixelRect{0, 0, 1, 1}));
}

}  // namespace
}  // namespace strevan::test
