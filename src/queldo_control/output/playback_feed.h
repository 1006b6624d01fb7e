// The packets of one program, queued for the preview player.
#pragma once

#include <bitset>
#include <mutex>
#include <optional>

#include "platform/clock.h"
#include "queldo_control/include/config.h"
#include "queldo_control/packets/pass.h"
#include "queldo_control/tables/program_info.h"

namespace strevan {

// Any thread may call it.
class PlaybackFeed {
public:
    // A run begins. For `leadIn` from now, or until a program with a known PMT is chosen, the packets of
    // every program are kept, so that the one chosen plays from the run's first packet on: the window
    // chooses only once it has been told of the program, when the first captions may have gone by.
    // Zero keeps none, as for a live input, whose preview would otherwise lag behind it.
    void Begin(Duration leadIn);
    // The lead-in of a run: a file played at 1x has one that outlasts the window's first refresh.
    static Duration LeadInOf(const _QUELDO_CONFIG_t& config);
    // Null selects nothing. The queue is emptied, and then takes what was kept for the program.
    void Select(const ProgramInfo* program);
    // The run has ended: the queue is emptied, and nothing more is kept.
    void Clear();

    // Returns false when the queue had no room for all of the program's packets.
    bool Feed(const Pass& pass);

    size_t Waiting();
    size_t Take(std::span<uint8_t> buffer);

private:
    void Keep(const Pass& pass);
    void EndLeadIn();
    // False when the queue has no room for it.
    bool Offer(const uint8_t* packet, uint16_t pid);
    void Append(ByteSpan packet);

    std::mutex mutex_;
    std::bitset<kPidCount> passes_;
    // Stands in for the stream's PAT, and lists only the program.
    Bytes patPacket_;
    uint8_t patCounter_ = 0;
    Bytes ring_;
    size_t head_ = 0;
    size_t stored_ = 0;
    // Whole packets, but for null packets and those with a transport error, while they are kept.
    Bytes leadIn_;
    std::optional<TimePoint> leadInEnd_;
};

}  // namespace strevan
