// What this process holds: memory, threads and open files, from /proc/self.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace strevan::test {

struct ProcessUsage {
    double rssMiB = 0;
    int threads = 0;
    int files = 0;

    static ProcessUsage Now() {
        ProcessUsage usage;
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            std::istringstream fields(line);
            std::string key;
            fields >> key;
            if (key == "VmRSS:") fields >> usage.rssMiB;
            if (key == "Threads:") fields >> usage.threads;
        }
        usage.rssMiB /= 1024;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
            ++usage.files;
        }
        // Not the descriptor of the listing itself.
        --usage.files;
        return usage;
    }
};

}  // namespace strevan::test
