// Passes on only whole transport packets of a byte stream, so that a receiver downstream never gets a
// torn one: not the bytes before the first sync, nor those of a packet cut short.
#pragma once

#include "common/bytes.h"

namespace strevan {

class WholePackets {
public:
    // The whole packets that `bytes` completes. A packet is whole when the next one starts 188 bytes
    // after it, so the last one waits for the next call, or for Finish.
    ByteSpan Take(ByteSpan bytes);
    // The packet that waits, if it is whole: at the end of the stream.
    ByteSpan Finish();
    // The stream starts again: what waits belongs to no packet of it.
    void Restart() { waiting_.clear(); }

private:
    Bytes waiting_;
    Bytes packets_;
};

}  // namespace strevan
