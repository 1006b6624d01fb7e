// The ring between the transmit coders and the board, and the thread that empties it chunk by chunk.
#pragma once

#include <atomic>
#include <condition_variable>
#include <thread>

#include "common/bytes.h"
#include "kvt2api/include/stream_ring.h"

class CKvtAPI;

namespace strevan {

class OutputPath {
public:
    // Starts paused, with chunks of size 0. Does nothing when it has started already.
    void Start(CKvtAPI& api);
    void Stop();

    // Once a pause returns, no chunk is on its way.
    void SetPaused(bool paused);
    void SetChunkSize(uint32_t bytes) { chunkSize_ = bytes; }
    uint32_t ChunkSize() const { return chunkSize_; }
    StreamRing& Ring() { return ring_; }

    // For a coder that does without the thread: sends one chunk, if the ring holds one.
    uint32_t SendChunk();

private:
    void OutputPumpThread(CKvtAPI& api, const std::stop_token& stop);
    uint32_t SendChunkLocked();

    StreamRing ring_;
    std::atomic<uint32_t> chunkSize_ = 0;

    std::mutex mutex_;
    std::condition_variable_any resumed_;
    bool paused_ = true;
    Bytes chunk_;
    std::jthread thread_;
};

extern OutputPath outputPath;

// A transfer that the board takes only in part has failed.
uint32_t SendWhole(ByteSpan bytes);

// The free bytes of the output FIFO of board types 2 and 3, which holds whole frames only.
uint32_t ReadFrameFifoRoom(uint32_t* bytes);

}  // namespace strevan
