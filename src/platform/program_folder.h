// Where the files lie that are installed with the program.
#pragma once

#include <filesystem>

namespace strevan {

// The folder of the running executable.
std::filesystem::path ProgramFolder();

// The clean ATSC multiplex that the build makes and the software board plays by default.
std::filesystem::path TestSignalPath();

}  // namespace strevan
