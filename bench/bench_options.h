// What the benchmarks share: their command line, and the reading of peak memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "queldo_control/include/config.h"

namespace strevan {

constexpr int kExitUsage = 2;

struct BenchOptions {
    std::filesystem::path file;
    _QUELDO_ANALYZE_MODE_e mode = _QUELDO_ANALYZE_MODE_e::Atsc;
    // 0 leaves the bit rate that the engine finds.
    uint32_t rate = 0;
    // By option, such as "--log". Like the file they are absolute, for a benchmark changes its folder.
    std::map<std::string, std::filesystem::path> paths;
};

// FILE [--mode mpeg2|dvb|atsc] [--rate BPS], and the named options that take a path. Prints the usage
// and returns nothing when the command line is wrong.
std::optional<BenchOptions> ParseBenchOptions(int argc, char** argv,
                                              const std::vector<std::string>& pathOptions);

double PeakMemoryMiB();

}  // namespace strevan
