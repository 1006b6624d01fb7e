// What the board needs of either demodulator.
#pragma once

#include "software_board/looped_stream.h"

namespace strevan {

class DemodulatorModel {
public:
    virtual ~DemodulatorModel() = default;

    virtual void Reset() = 0;
    // What its TS output carries, or null.
    virtual LoopedStream* Stream() = 0;
};

}  // namespace strevan
