// Finds the FPGA image of a broadcast type and sends it to the board.
#pragma once

#include <functional>

#include "common/bytes.h"
#include "kvt2api/include/korvat_pci.h"

namespace strevan {

// Reads and pads the image for the open board. 0x11002 for an unknown type; 0x11000 when the file is
// missing, empty or larger than any FPGA.
uint32_t ReadFpgaImage(CKorvatPCI& pci, KVT_BroadcastType_e type, Bytes* image);

// Sends all of it now, however small, and nothing that was gathered for the stream before.
uint32_t SendFpgaImage(CKorvatPCI& pci, Bytes& image);

// Polls a BAR0 register until `done` holds for its value; 0x11004 after five seconds.
uint32_t AwaitRegister(CKorvatPCI& pci, uint32_t offset, const std::function<bool(uint32_t)>& done);

}  // namespace strevan
