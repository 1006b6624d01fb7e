// Passes on only whole transport packets of a byte stream, so that a receiver downstream never gets a
// torn one: not the bytes before the first sync, nor those of a packet cut short.
#pragma once

#include "common/bytes.h"

namespace strevan {

class WholePackets {
public:
    // The whole packets that `bytes` completes. A packet is whole when the next one starts 188 bytes after
    // it, or when it follows one in step and only the next one's sync byte is damaged; so the last one waits
    // for the next call, or for Finish.
    ByteSpan Take(ByteSpan bytes);
    // The packets that wait, if they are whole: at the end of the stream.
    ByteSpan Finish();
    // The stream starts again: what waits belongs to no packet of it.
    void Restart() {
        waiting_.clear();
        inStep_ = false;
    }

private:
    // Passes on what is known to be whole; at the end of the stream, all that is.
    void Pass(bool atEnd);

    Bytes waiting_;
    Bytes packets_;
    // The first packet that waits began where the last one passed on ended.
    bool inStep_ = false;
};

}  // namespace strevan
