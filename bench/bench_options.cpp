/*
 * Turns a benchmark's command line into BenchOptions and reads the peak memory of the process. The
 * parser goes through the words once: one that starts with two dashes takes the next as its value
 * through Take, and another is the file. The first bad word ends the walk.
 */
#include "bench_options.h"

#include <fmt/printf.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>

namespace strevan {
namespace {

bool Take(BenchOptions& options, const std::string& name, const std::string& value,
          const std::vector<std::string>& pathOptions) {
    if (name == "--mode") {
        constexpr std::string_view kModes[] = {"mpeg2", "dvb", "atsc"};
        const auto* mode = std::ranges::find(kModes, value);
        // The position in kModes is cast to the enum, so the list must keep the enum's order. An
        // unknown name gives 3, but the false result makes the caller drop it.
        options.mode = _QUELDO_ANALYZE_MODE_e(mode - kModes);
        return mode != std::end(kModes);
    }
    if (name == "--rate") {
        const char* end = value.data() + value.size();
        // The number must fill the whole value: "38M" stops before end and is refused.
        return std::from_chars(value.data(), end, options.rate).ptr == end && options.rate != 0;
    }
    if (value.empty() || std::ranges::count(pathOptions, name) == 0) return false;
    options.paths[name] = std::filesystem::absolute(value);
    return true;
}

}  // namespace

std::optional<BenchOptions> ParseBenchOptions(int argc, char** argv,
                                              const std::vector<std::string>& pathOptions) {
    BenchOptions options;
    bool valid = true;
    for (int i = 1; valid && i < argc; ++i) {
        const std::string word = argv[i];
        if (word.starts_with("--")) {
            valid = ++i < argc && Take(options, word, argv[i], pathOptions);
        } else {
            valid = options.file.empty() && !word.empty();
            if (valid) options.file = std::filesystem::absolute(word);
        }
    }
    if (valid && !options.file.empty()) return options;

    fmt::fprintf(stderr, "usage: %s FILE [--mode mpeg2|dvb|atsc] [--rate BPS]", argv[0]);
    for (const std::string& name : pathOptions) {
        fmt::fprintf(stderr, " [%s PATH]", name);
    }
    fmt::fprintf(stderr, "\n");
    return std::nullopt;
}

double PeakMemoryMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux counts ru_maxrss in KiB.
    return double(usage.ru_maxrss) / 1024;
}

}  // namespace strevan
