// The digital-I/O block of an industrial PC board.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/replaceable.h"

namespace strevan {

// A group of pins, open while it lives.
class STREVAN_PROCESS_WIDE DigitalPort {
public:
    virtual ~DigitalPort() = default;

    virtual bool SetDirection(int pin, int direction) = 0;
    virtual bool SetLevel(int pin, int level) = 0;
};

class STREVAN_PROCESS_WIDE DigitalIo {
public:
    virtual ~DigitalIo() = default;

    // Null when it fails.
    virtual std::unique_ptr<DigitalPort> Open(uint32_t device) = 0;
};

// No such board is supported here, so this fails unless a Replacement<DigitalIo> provides one.
inline std::unique_ptr<DigitalPort> OpenDigitalPort(uint32_t device) {
    DigitalIo* io = replacementOf<DigitalIo>;
    return io != nullptr ? io->Open(device) : nullptr;
}

}  // namespace strevan
