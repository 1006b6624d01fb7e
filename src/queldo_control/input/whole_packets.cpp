/*
 * Joins the bytes of successive calls in one buffer and cuts whole packets from its front. Take
 * and Finish both run Pass, which leaves an undecided tail waiting. The span they return holds
 * only until the next Take or Finish.
 */
#include "queldo_control/input/whole_packets.h"

#include "common/transport_stream.h"
#include "queldo_control/packets/sync_search.h"

namespace strevan {

ByteSpan WholePackets::Take(ByteSpan bytes) {
    waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
    packets_.clear();
    Pass(false);
    return packets_;
}

ByteSpan WholePackets::Finish() {
    packets_.clear();
    Pass(true);
    Restart();
    return packets_;
}

void WholePackets::Pass(bool atEnd) {
    size_t at = 0;
    while (at + kPacketSize <= waiting_.size()) {
        bool isWhole = false;
        if (waiting_[at] == kSyncByte) {
            const size_t end = at + kPacketSize;
            if (end == waiting_.size()) {
                if (!atEnd) break;
                isWhole = true;
            } else if (waiting_[end] == kSyncByte) {
                isWhole = true;
            } else if (inStep_) {
                // The same rule as the packetizer's: a damaged sync byte costs only its own packet.
                const std::optional<bool> isCutShort = IsCutShort(waiting_, end);
                // Undecided, so the packet waits for more bytes; at the end it counts as whole.
                if (!isCutShort && !atEnd) break;
                isWhole = !isCutShort.value_or(false);
            }
        }
        if (!isWhole) {
            // Once out of step, a candidate followed by a byte other than sync is passed over.
            ++at;
            inStep_ = false;
            continue;
        }
        packets_.insert(packets_.end(), waiting_.begin() + static_cast<ptrdiff_t>(at),
                        waiting_.begin() + static_cast<ptrdiff_t>(at + kPacketSize));
        at += kPacketSize;
        inStep_ = true;
    }
    // Of 400 bytes in step, 376 go and 24 stay.
    waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<ptrdiff_t>(at));
}

}  // namespace strevan
