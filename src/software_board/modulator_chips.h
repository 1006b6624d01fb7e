// What hangs on the SPI bus of a modulator board: plain chips, the flashes and the RF modules.
#pragma once

#include <deque>

#include "software_board/serial_buses.h"

namespace strevan {

// A chip that only keeps what is written to it.
class RegisterChip final : public SpiChip {
public:
    explicit RegisterChip(uint32_t addressMask) : addressMask_(addressMask) {}
    uint64_t Exchange(const SpiTransfer& transfer) override;

    std::map<uint32_t, uint64_t> registers;

private:
    uint32_t addressMask_;
};

// A write clears bits, an erase sets them; either uses up the write enable. It is never busy.
class FlashChip final : public SpiChip {
public:
    explicit FlashChip(uint32_t sectorSize) : sectorSize_(sectorSize) {}
    uint64_t Exchange(const SpiTransfer& transfer) override;

private:
    uint32_t sectorSize_;
    uint8_t protection_ = 0;
    bool writeEnabled_ = false;
    // An erased word has no entry.
    std::map<uint32_t, uint64_t> words_;
};

class RfModuleChip final : public SpiChip {
public:
    explicit RfModuleChip(uint32_t id) { registers[0] = id; }
    uint64_t Exchange(const SpiTransfer& transfer) override;

    std::map<uint8_t, uint32_t> registers;
    // A fault: so many of the next writes are refused.
    int refusals = 0;

private:
    void Receive(uint8_t byte);

    Bytes frame_;
    std::deque<uint8_t> reply_;
};

}  // namespace strevan
