#include "platform/cores.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <memory>
#include <ranges>
#include <sstream>
#include <thread>
#include <vector>

namespace strevan {
namespace cores {
namespace {

constexpr std::string_view kBlanks = " \t\n";
// Enough for the processor numbers of most machines; sched_getaffinity refuses a set too small for the
// kernel's, and a larger one is then tried.
constexpr int kFirstSetSize = 1024;
constexpr int kLargestSetSize = 1 << 18;

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) + 1 - first);
}

std::optional<int64_t> NumberOf(std::string_view text) {
    text = Trimmed(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (const auto part : std::views::split(text, separator))
        parts.emplace_back(part.begin(), part.end());
    return parts;
}

// mountinfo writes a blank, a tab, a newline and a backslash in a path as \040, \011, \012 and \134.
std::string Unescaped(std::string_view field) {
    const auto isOctal = [](char c) { return c >= '0' && c <= '7'; };
    const auto digit = [&field](size_t at) { return field[at] - '0'; };
    std::string text;
    for (size_t at = 0; at < field.size(); ++at) {
        if (field[at] == '\\' && field.size() - at > 3 &&
            std::ranges::all_of(field.substr(at + 1, 3), isOctal)) {
            text += static_cast<char>((digit(at + 1) << 6) | (digit(at + 2) << 3) | digit(at + 3));
            at += 3;
        } else {
            text += field[at];
        }
    }
    return text;
}

struct Mount {
    std::string point;
    // The directory of the hierarchy that is mounted there.
    std::string root;
};

bool Lists(std::string_view list, std::string_view name) {
    const std::vector<std::string_view> names = Split(list, ',');
    return std::ranges::find(names, name) != names.end();
}

// The mount of the v2 hierarchy with an empty `controller`, else of v1's that holds it.
std::optional<Mount> MountOf(std::string_view mountinfo, std::string_view controller) {
    for (const std::string_view line : Split(mountinfo, '\n')) {
        const std::vector<std::string_view> fields = Split(line, ' ');
        // ID, parent ID, device, root, mount point, options, optional fields, "-", type, source, options.
        const auto separator = std::ranges::find(fields.begin() + std::min<ptrdiff_t>(6, std::ssize(fields)),
                                                 fields.end(), std::string_view("-"));
        if (fields.end() - separator < 4) continue;
        const std::string_view type = separator[1];
        const bool isIt =
            controller.empty() ? type == "cgroup2" : type == "cgroup" && Lists(separator[3], controller);
        if (isIt) return Mount{.point = Unescaped(fields[4]), .root = Unescaped(fields[3])};
    }
    return std::nullopt;
}

// The path of this process's group in the v2 hierarchy with an empty `controller`, else in v1's that holds
// it.
std::optional<std::string_view> GroupOf(std::string_view cgroups, std::string_view controller) {
    for (const std::string_view line : Split(cgroups, '\n')) {
        // hierarchy ID:controllers:path, where the path may hold a colon too.
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const bool isIt = controller.empty() ? line.substr(0, first) == "0" && controllers.empty()
                                             : Lists(controllers, controller);
        if (isIt) return line.substr(second + 1);
    }
    return std::nullopt;
}

// The directories of the group and of those above it, up to the mount point; none where the group lies
// outside what is mounted.
std::vector<std::string> DirectoriesOf(const Mount& mount, std::string_view group) {
    std::string_view below = group;
    if (mount.root != "/") {
        if (!group.starts_with(mount.root)) return {};
        below = group.substr(mount.root.size());
        if (!below.empty() && below.front() != '/') return {};
    }
    std::string directory = mount.point;
    while (directory.size() > 1 && directory.ends_with('/'))
        directory.pop_back();
    std::vector<std::string> directories{directory};
    for (const std::string_view part : Split(below, '/')) {
        if (part.empty()) continue;
        directory += '/';
        directory += part;
        directories.push_back(directory);
    }
    return directories;
}

std::optional<double> Least(std::optional<double> one, std::optional<double> other) {
    if (!one) return other;
    if (!other) return one;
    return std::min(*one, *other);
}

// The least quota of the group of the hierarchy with `controller` and of those above it.
template <class QuotaIn>
std::optional<double> LeastQuota(const ReadFile& read, std::string_view controller, QuotaIn quotaIn) {
    const std::optional<std::string> cgroups = read("/proc/self/cgroup");
    const std::optional<std::string> mountinfo = read("/proc/self/mountinfo");
    if (!cgroups || !mountinfo) return std::nullopt;
    const std::optional<std::string_view> group = GroupOf(*cgroups, controller);
    const std::optional<Mount> mount = MountOf(*mountinfo, controller);
    if (!group || !mount) return std::nullopt;
    std::optional<double> least;
    for (const std::string& directory : DirectoriesOf(*mount, *group))
        least = Least(least, quotaIn(directory));
    return least;
}

}  // namespace

std::optional<double> QuotaOfCpuMax(std::string_view text) {
    const std::vector<std::string_view> fields = Split(Trimmed(text), ' ');
    if (fields.size() != 2 || fields[0] == "max") return std::nullopt;
    return QuotaOfCfs(fields[0], fields[1]);
}

std::optional<double> QuotaOfCfs(std::string_view quota, std::string_view period) {
    const std::optional<int64_t> quotaMicroseconds = NumberOf(quota);
    const std::optional<int64_t> periodMicroseconds = NumberOf(period);
    if (!quotaMicroseconds || !periodMicroseconds || *quotaMicroseconds <= 0 || *periodMicroseconds <= 0) {
        return std::nullopt;
    }
    return static_cast<double>(*quotaMicroseconds) / static_cast<double>(*periodMicroseconds);
}

std::optional<double> GroupQuota(const ReadFile& read) {
    const std::optional<double> v2 = LeastQuota(read, "", [&read](const std::string& directory) {
        const std::optional<std::string> text = read(directory + "/cpu.max");
        return text ? QuotaOfCpuMax(*text) : std::nullopt;
    });
    const std::optional<double> v1 = LeastQuota(read, "cpu", [&read](const std::string& directory) {
        const std::optional<std::string> quota = read(directory + "/cpu.cfs_quota_us");
        const std::optional<std::string> period = read(directory + "/cpu.cfs_period_us");
        return quota && period ? QuotaOfCfs(*quota, *period) : std::nullopt;
    });
    return Least(v2, v1);
}

int AffinityCount() {
    const auto free = [](cpu_set_t* set) { CPU_FREE(set); };
    for (int size = kFirstSetSize; size <= kLargestSetSize; size *= 2) {
        const std::unique_ptr<cpu_set_t, decltype(free)> set(CPU_ALLOC(size), free);
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(size);
        if (sched_getaffinity(0, bytes, set.get()) == 0) return std::max(CPU_COUNT_S(bytes, set.get()), 1);
        if (errno != EINVAL) break;
    }
    return static_cast<int>(std::max(std::thread::hardware_concurrency(), 1U));
}

}  // namespace cores

namespace {

std::optional<std::string> ReadSystemFile(const std::string& path) {
    std::ifstream file(path);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return file.bad() ? std::nullopt : std::optional(std::move(text).str());
}

class SystemCores final : public Cores {
public:
    SystemCores() {
        const auto processors = static_cast<double>(cores::AffinityCount());
        const std::optional<double> quota = cores::GroupQuota(ReadSystemFile);
        usable_ = quota ? std::min(processors, *quota) : processors;
    }

    double Usable() override { return usable_; }

private:
    double usable_ = 1;
};

}  // namespace

Cores& CurrentCores() {
    // Never destroyed, like the clock: the libraries' own statics may still wait while they unload.
    static Cores& systemCores = *new SystemCores;
    Cores* replacement = replacementOf<Cores>;
    return replacement != nullptr ? *replacement : systemCores;
}

bool WaitsMaySpin() {
    return CurrentCores().Usable() >= cores::kProcessorsToSpin;
}

}  // namespace strevan
