// Fits a receiver board with its tuner, demodulator and small chips, and with the registers about them.
#pragma once

#include "software_board/receiver/demodulator_model.h"
#include "software_board/serial_buses.h"

namespace strevan {

// Null for a board without a front end.
std::shared_ptr<DemodulatorModel> FitFrontEnd(const BoardDescription& board, RegisterFile& fpga, I2cBus& bus);

}  // namespace strevan
