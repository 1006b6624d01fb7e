// How many processors this process may keep busy at once, which decides whether a wait may spin.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/replaceable.h"

namespace strevan {

class STREVAN_PROCESS_WIDE Cores {
public:
    virtual ~Cores() = default;

    // The processors that the process may run on, or less where the CPU quota of its control group allows
    // less: 1.5 for 150 ms in each period of 100 ms.
    virtual double Usable() = 0;
};

// The system's figure is read once, when it is first asked for.
Cores& CurrentCores();

// Whether a waiter may spin: only where it has a processor of its own, beside the one of the thread that
// it waits for and one for the rest of the process and of the machine. With fewer, a spin takes the very
// processor that the other thread needs to end the wait.
bool WaitsMaySpin();

// The pieces of the system's reading.
namespace cores {

inline constexpr double kProcessorsToSpin = 3;

// The text of a small file, or null where it cannot be read.
using ReadFile = std::function<std::optional<std::string>(const std::string& path)>;

// The quota in processors of cgroup v2's `cpu.max`, "150000 100000"; null for "max 100000" and for a text
// that is not one.
std::optional<double> QuotaOfCpuMax(std::string_view text);

// The same of cgroup v1's `cpu.cfs_quota_us`, where -1 is none, and `cpu.cfs_period_us`.
std::optional<double> QuotaOfCfs(std::string_view quota, std::string_view period);

// The least quota of this process's control group and of the groups above it, in the v2 hierarchy and in
// v1's of the cpu controller, as /proc/self/cgroup and /proc/self/mountinfo place them; null for none.
std::optional<double> GroupQuota(const ReadFile& read);

// The processors that the scheduler lets the process run on.
int AffinityCount();

}  // namespace cores
}  // namespace strevan
