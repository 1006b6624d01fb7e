// Finds the packet size of a file, and its bit rate from the PCRs at both its ends that keep to one line
// and the bytes between them, past packets cut short and damaged PCRs.
#pragma once

#include "common/transport_stream.h"
#include "queldo_control/input/input_file.h"

namespace strevan {

struct FileFormat {
    size_t packetSize = kPacketSize;
    uint32_t bitRate = 0;  // counts every byte of the file; 0 is unknown
};

FileFormat ProbeFile(const InputFile& file);

}  // namespace strevan
