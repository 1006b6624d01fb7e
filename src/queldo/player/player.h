// One run of the preview: it plays from its construction until its input ends or it is destroyed.
#pragma once

#include <functional>
#include <mutex>
#include <thread>

#include "queldo/player/player_types.h"

namespace strevan {

class Player {
public:
    // The source and the sink outlive the player.
    Player(PlayerSource& source, PlayerSink& sink, const PlayerOptions& options, const StreamChoice& choice);
    // On return the source and the sink are no longer called.
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    bool IsPlaying() const { return !stop_.stop_requested(); }
    // Once its streams are open.
    std::optional<PlayerStreamTable> GetStreamTable() const;
    // Why it gave up; empty if it did not, or if its input simply ended.
    std::string GetFailure() const;
    PlayerStatistics GetStatistics() const;

private:
    class Pipeline;

    // The end of any thread, by return or by exception, ends them all.
    std::jthread StartThread(std::function<void()> work);
    void Fail(std::string text);

    std::stop_source stop_;
    mutable std::mutex mutex_;
    std::optional<PlayerStreamTable> streamTable_;
    std::string failure_;
    PlayerStatistics statistics_;
    std::jthread thread_;
};

}  // namespace strevan
