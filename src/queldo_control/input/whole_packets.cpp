#include "queldo_control/input/whole_packets.h"

#include "common/transport_stream.h"

namespace strevan {

ByteSpan WholePackets::Take(ByteSpan bytes) {
    waiting_.insert(waiting_.end(), bytes.begin(), bytes.end());
    packets_.clear();
    size_t at = 0;
    while (at + kPacketSize < waiting_.size()) {
        if (waiting_[at] == kSyncByte && waiting_[at + kPacketSize] == kSyncByte) {
            packets_.insert(packets_.end(), waiting_.begin() + at, waiting_.begin() + at + kPacketSize);
            at += kPacketSize;
        } else {
            ++at;
        }
    }
    waiting_.erase(waiting_.begin(), waiting_.begin() + at);
    return packets_;
}

ByteSpan WholePackets::Finish() {
    packets_.clear();
    if (waiting_.size() >= kPacketSize && waiting_.front() == kSyncByte) {
        packets_.assign(waiting_.begin(), waiting_.begin() + kPacketSize);
    }
    waiting_.clear();
    return packets_;
}

}  // namespace strevan
