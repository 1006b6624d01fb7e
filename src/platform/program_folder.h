// Where the files lie that are installed with the program.
#pragma once

#include <filesystem>

#include "platform/replaceable.h"

namespace strevan {

// The folder of the running executable.
std::filesystem::path ProgramFolder();

// The clean ATSC multiplex that the build makes and the software board plays by default.
std::filesystem::path TestSignalPath();

// Where the modulators' FPGA images lie: "rbf" in that folder, unless a test puts another in force.
std::filesystem::path FpgaImageFolder();

struct STREVAN_PROCESS_WIDE OtherImageFolder {
    std::filesystem::path path;
};

}  // namespace strevan
