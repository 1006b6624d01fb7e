// The queue of finished DVB-T2 frames, and the thread that moves them to the board.
#pragma once

#include <condition_variable>
#include <thread>

#include "kvt2api/standards/coders.h"

namespace strevan {

class DvbT2Path {
public:
    // Starts the thread, idle, unless it is there already.
    void Prepare();
    void StopT2DmaThread();

    // After a flush the modulator must be given its P1 table again.
    uint32_t Run(DvbT2Coder& coder, const _DVBT2_SYSTEM_Infor& system, bool flushed);
    uint32_t Stop(DvbT2Coder& coder, bool flush);
    uint32_t WriteT2Frames(DvbT2Coder& coder);

private:
    // Once this returns with 0, no frame is on its way.
    void SetFrameSize(uint32_t bytes);
    void T2DmaThread(const std::stop_token& stop);
    bool SendFrame();

    StreamRing queue_;

    std::mutex mutex_;
    std::condition_variable_any resumed_;
    // Empty while the path does not run.
    Bytes frame_;
    std::jthread thread_;
};

extern DvbT2Path dvbT2Path;

}  // namespace strevan
