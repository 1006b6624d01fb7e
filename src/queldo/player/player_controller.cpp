/*
 * Keeps at most one player and replaces it for each start or change of stream. Before a player
 * goes, the PIDs it really played are saved as the choice for the next one.
 */
#include "queldo/player/player_controller.h"

namespace strevan {

void PlayerController::RequestStart(const PlayerOptions& options) {
    StopPlayback();
    player_.emplace(source_, sink_, options, choice_);
}

void PlayerController::StopPlayback() {
    // A player that has not yet published a table leaves the previous choice as it was.
    if (const auto table = player_ ? player_->GetStreamTable() : std::nullopt) {
        for (size_t kind = 0; kind < kStreamKindCount; ++kind) {
            const PlayerStream* stream = (*table)[kind].Selected();
            choice_[kind] = stream != nullptr ? std::optional(stream->pid) : std::nullopt;
        }
    }
    player_.reset();
    streamTable_ = {};
}

bool PlayerController::UpdateStreamTable() {
    const auto table = player_ ? player_->GetStreamTable() : std::nullopt;
    if (!table || *table == streamTable_) return false;
    streamTable_ = *table;
    return true;
}

void PlayerController::SelectStream(StreamKind kind, std::optional<uint16_t> pid,
                                    const PlayerOptions& options) {
    StopPlayback();
    // Set after the stop, which would otherwise overwrite it with the stream played so far. The
    // second stop inside RequestStart() finds no player.
    choice_[kind] = pid;
    RequestStart(options);
}

}  // namespace strevan
