// The host's copy of the control word of board types 2 and 3, which is always written whole.
#pragma once

#include "kvt2api/driver/registers.h"
#include "kvt2api/include/korvat_pci.h"

namespace strevan {

class ControlWordShadow {
public:
    uint32_t Value() const { return value_; }
    uint32_t Load() { return gc_KorvatPCI.KorvatBar0Read(Register::ControlWord, &value_); }

    // Keeps the bits of `kept`, sets those of `set`, and writes the word.
    uint32_t Update(uint32_t kept, uint32_t set) {
        value_ = (value_ & kept) | set;
        return gc_KorvatPCI.KorvatBar0Write(Register::ControlWord, value_);
    }

private:
    uint32_t value_ = 0;
};

inline ControlWordShadow controlWord;

}  // namespace strevan
