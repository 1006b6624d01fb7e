// The FPGA's unit that captures constellation points from the US demodulator.
#pragma once

#include <span>

#include "kvt2api/include/kvt_types.h"

namespace strevan {

constexpr bool HasCaptureUnit(KVT_PumpID_u board) {
    return board.u1_Revision >= 2;
}

// From ten bits in two's complement.
constexpr int16_t WidenPoint(uint32_t value) {
    return static_cast<int16_t>(value & 0x200 ? static_cast<int>(value & 0x1FF) - 0x200 : value & 0x1FF);
}

void ResetCaptureUnit();
uint32_t CapturePoint(int16_t* i, int16_t* q);
// Both have the same size.
uint32_t CapturePoints(std::span<int16_t> i, std::span<int16_t> q);

}  // namespace strevan
