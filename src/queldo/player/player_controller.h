// Starts and stops the preview's players, and carries the choice of streams from one to the next.
#pragma once

#include "queldo/player/player.h"

namespace strevan {

// For one thread. A start or a stop has taken effect when its call returns, so none can be lost.
class PlayerController {
public:
    PlayerController(PlayerSource& source, PlayerSink& sink) : source_(source), sink_(sink) {}

    // Takes the place of the running player.
    void RequestStart(const PlayerOptions& options);
    void StopPlayback();
    bool IsPlaying() const { return player_ && player_->IsPlaying(); }
    // Why the player gave up, if it did.
    std::string GetFailure() const { return player_ ? player_->GetFailure() : std::string(); }
    PlayerStatistics GetStatistics() const { return player_ ? player_->GetStatistics() : PlayerStatistics(); }

    // Takes over the player's table; true when that differs from the last.
    bool UpdateStreamTable();
    // Empty after a stop.
    const PlayerStreamTable& GetStreamTable() const { return streamTable_; }

    // Restarts with that stream. Without a PID: the first video or audio stream, or no subtitles.
    void SelectStream(StreamKind kind, std::optional<uint16_t> pid, const PlayerOptions& options);

private:
    PlayerSource& source_;
    PlayerSink& sink_;
    StreamChoice choice_;
    PlayerStreamTable streamTable_;
    std::optional<Player> player_;
};

}  // namespace strevan
