// The packets of one program, queued for the preview player.
#pragma once

#include <bitset>
#include <mutex>

#include "queldo_control/packets/pass.h"
#include "queldo_control/tables/program_info.h"

namespace strevan {

// Any thread may call it.
class PlaybackFeed {
public:
    // Null selects nothing. The queue is emptied.
    void Select(const ProgramInfo* program);
    void Clear();

    // Returns false when the queue had no room for all of the program's packets.
    bool Feed(const Pass& pass);

    size_t Waiting();
    size_t Take(std::span<uint8_t> buffer);

private:
    void Append(ByteSpan packet);

    std::mutex mutex_;
    std::bitset<kPidCount> passes_;
    // Stands in for the stream's PAT, and lists only the program.
    Bytes patPacket_;
    uint8_t patCounter_ = 0;
    Bytes ring_;
    size_t head_ = 0;
    size_t stored_ = 0;
};

}  // namespace strevan
