// Writes a stream in which, each second, a PAT of 10,000 programs with their PMTs gives way to one of ten
// of them, and comes back. engine_bench reads it (with --rate 60160000) and times what the programs cost
// to take in and to drop.
//
//     program_drop_stream OUT [--seconds 20]
#include <fmt/format.h>

#include <charconv>
#include <fstream>

#include "common/table_id.h"
#include "common/transport_stream.h"
#include "support/sections.h"
#include "support/stream_builder.h"

namespace strevan::test {
namespace {

constexpr int kExitUsage = 2;
constexpr uint16_t kPrograms = 10'000;
constexpr uint16_t kStaying = 10;
constexpr uint16_t kEntriesInSection = 250;
// Two programs to a PMT PID, from 0x20 on.
constexpr uint16_t kPmtPids = 5000;
constexpr uint16_t kFirstPmtPid = 0x20;
constexpr uint32_t kBitRate = 20 * kDefaultBitRate;
constexpr uint8_t kVersions = 32;

uint16_t PmtPidOf(uint16_t number) {
    return kFirstPmtPid + number % kPmtPids;
}

Bytes Stream(int seconds) {
    std::vector<PatEntry> staying;
    for (uint16_t number = kPrograms / kStaying; number <= kPrograms; number += kPrograms / kStaying) {
        staying.push_back({number, PmtPidOf(number)});
    }
    std::vector<PatEntry> all;
    for (uint16_t number = 1; number <= kPrograms; ++number) {
        all.push_back({number, PmtPidOf(number)});
    }
    StreamBuilder builder(kBitRate);
    for (int second = 0; second < seconds; ++second) {
        const auto version = static_cast<uint8_t>(2 * second % kVersions);
        const Duration start = std::chrono::seconds(second);
        builder.Sections(kPatPid, PatSections(all, version, kEntriesInSection), {.start = start});
        builder.Section(kPatPid, Pat(staying, version + 1), {.start = start + 600ms});
    }
    for (uint16_t number = 1; number <= kPrograms; ++number) {
        builder.Section(PmtPidOf(number), Pmt(number, kNullPid, {}), {.period = 1s, .start = 20ms});
    }
    return builder.Build(std::chrono::seconds(seconds));
}

}  // namespace
}  // namespace strevan::test

int main(int argc, char** argv) {
    int seconds = 20;
    const bool hasSeconds = argc == 4 && std::string_view(argv[2]) == "--seconds";
    if (hasSeconds) {
        const std::string_view value = argv[3];
        if (std::from_chars(value.data(), value.data() + value.size(), seconds).ptr != value.end()) argc = 0;
    }
    if ((argc != 2 && !hasSeconds) || seconds <= 0) {
        fmt::print(stderr, "usage: {} OUT [--seconds 20]\n", argv[0]);
        return strevan::test::kExitUsage;
    }
    const strevan::Bytes stream = strevan::test::Stream(seconds);
    std::ofstream out(argv[1], std::ios::binary);
    out.write(reinterpret_cast<const char*>(stream.data()), static_cast<std::streamsize>(stream.size()));
    if (!out.flush()) {
        fmt::print(stderr, "Cannot write {}\n", argv[1]);
        return 1;
    }
    return 0;
}
