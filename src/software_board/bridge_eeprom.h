// The serial EEPROM behind the PCI bridge's control register, command byte by command byte.
#pragma once

#include "common/bytes.h"
#include "platform/clock.h"
#include "software_board/board_description.h"
#include "software_board/register_file.h"

namespace strevan {

class BridgeEeprom {
public:
    BridgeEeprom(RegisterFile& bridge, const BoardDescription& board);

    Bytes& Memory() { return memory_; }
    // Makes it a memory whose write never ends.
    void StayBusy() { busyUntil_ = TimePoint::max(); }

private:
    void Control(uint32_t word);
    uint8_t ShiftOut();
    void EndCommand();
    size_t Address() const;
    bool IsBusy() const { return Now() < busyUntil_; }

    Bytes memory_;
    // What came in since chip select was asserted, and how many bytes went out.
    Bytes command_;
    size_t bytesRead_ = 0;
    bool selected_ = false;
    uint8_t lastRead_ = 0;
    bool writeEnabled_ = false;
    TimePoint busyUntil_ = TimePoint::min();
};

}  // namespace strevan
