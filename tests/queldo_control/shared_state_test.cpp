// How a long pass shares the engine's mutex: the getters that wait get in where it lets them, the commands
// wait for its end, and the status is had without waiting at all.
#include <gmock/gmock.h>

#include <thread>

#include "queldo_control/shared_state.h"
#include "support/test_clocks.h"

namespace strevan::test {
namespace {

using namespace std::chrono_literals;

// Moves only when the test moves it, so that the time a pass has held the mutex is the test's to say.
class HandClock final : public Clock {
public:
    TimePoint Monotonic() override { return TimePoint(Duration(elapsed_)); }
    std::chrono::system_clock::time_point Wall() override {
        return std::chrono::system_clock::time_point(Duration(elapsed_));
    }
    Duration BeginWait(Duration duration) override { return duration; }

    void Advance(Duration duration) { elapsed_ += duration.count(); }

private:
    std::atomic<Duration::rep> elapsed_ = 0;
    Replacement<Clock> inForce_{*this};
};

// The file position stands for any record that a pass changes.
int64_t PositionOf(SharedState::Access access) {
    return access->status.s8_FilePos;
}

TEST(SharedStateTest, LongPassLetsGettersInAndKeepsCommandsOutUntilItEnds) {
    HandClock clock;
    SharedState shared(nullptr);
    std::atomic<int64_t> seenByGetter = -1;
    std::atomic<bool> commandDone = false;
    std::jthread getter;
    std::jthread command;
    {
        SharedState::Access pass = shared.LockForPass();
        pass->status.s8_FilePos = 1;
        getter = std::jthread([&] { seenByGetter = PositionOf(shared.Read()); });
        command = std::jthread([&] {
            shared.Lock()->status.s8_FilePos = 99;
            commandDone = true;
        });

        // Before the pass has held the mutex for a while, nobody gets in.
        for (int i = 0; i < 1000; ++i) {
            pass.LetGettersIn();
        }
        EXPECT_EQ(seenByGetter, -1);

        // Then the getter sees the records as they stand within the pass.
        ASSERT_TRUE(Eventually([&] {
            clock.Advance(5ms);
            pass.LetGettersIn();
            return seenByGetter != -1;
        }));
        EXPECT_EQ(seenByGetter, 1);
        _QUELDO_CONFIG_t config;
        _QUELDO_STATUS_t status;
        shared.CopySettings(config, status);
        EXPECT_EQ(status.s8_FilePos, 1);

        // The command has had every chance to get in meanwhile, and must not have changed a thing.
        for (int i = 0; i < 20; ++i) {
            clock.Advance(5ms);
            pass.LetGettersIn();
            std::this_thread::sleep_for(1ms);
        }
        EXPECT_FALSE(commandDone);
        EXPECT_EQ(pass->status.s8_FilePos, 1);
        pass->status.s8_FilePos = 2;
    }
    command.join();
    EXPECT_EQ(PositionOf(shared.Read()), 99);
}

TEST(SharedStateTest, StatusIsHadWhileAPassHoldsTheMutex) {
    SharedState shared(nullptr);
    shared.Lock()->status.s8_FilePos = 7;
    const SharedState::Access pass = shared.LockForPass();
    pass->status.s8_FilePos = 8;
    std::jthread other([&] {
        _QUELDO_CONFIG_t config;
        _QUELDO_STATUS_t status;
        shared.CopySettings(config, status);
        EXPECT_EQ(status.s8_FilePos, 7);
    });
    other.join();
}

}  // namespace
}  // namespace strevan::test
