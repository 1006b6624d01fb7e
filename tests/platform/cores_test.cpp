/*
 * Checks how many processors the program may count on and whether a wait should spin. The quota
 * tests feed in cgroup texts, so their results don't depend on the machine; the affinity test asks
 * the real kernel about a thread it has restricted. The last test puts a fake count in force and
 * sees how SpinFor behaves under it.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <map>
#include <thread>

#include "platform/clock.h"
#include "platform/cores.h"

namespace strevan::test {
namespace {

using namespace std::chrono_literals;

TEST(Cores, AQuotaIsReadFromTheTextsOfBothVersions) {
    struct Case {
        std::string_view cpuMax;
        std::optional<double> quota;
    };
    // The quota is the first number divided by the second: 150000 / 100000 = 1.5. Anything but two
    // positive whole numbers means no quota, so a zero period is never divided by.
    const Case cases[] = {
        {"150000 100000\n", 1.5},       {"50000 100000", 0.5},       {"400000 100000", 4},
        {"max 100000\n", std::nullopt}, {"max", std::nullopt},       {"", std::nullopt},
        {"150000", std::nullopt},       {"-1 100000", std::nullopt}, {"0 100000", std::nullopt},
        {"150000 0", std::nullopt},     {"1.5 1", std::nullopt},     {"1 2 3", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cores::QuotaOfCpuMax(c.cpuMax), c.quota) << c.cpuMax;

    // Version 1 keeps the two numbers in separate files, and -1 stands for no limit.
    EXPECT_EQ(cores::QuotaOfCfs("250000\n", "100000\n"), 2.5);
    EXPECT_EQ(cores::QuotaOfCfs("-1\n", "100000\n"), std::nullopt);
    EXPECT_EQ(cores::QuotaOfCfs("100000", ""), std::nullopt);
    EXPECT_EQ(cores::QuotaOfCfs("12x", "100000"), std::nullopt);
}

// The cpuacct mount is a decoy whose name begins with cpu. The version 2 mount is there as well,
// but the cpu controller belongs to version 1.
constexpr std::string_view kHybridMounts =
    "36 27 0:32 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "37 36 0:33 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n"
    "38 36 0:34 / /sys/fs/cgroup/cpuacct rw,relatime - cgroup cgroup rw,cpuacct\n"
    "46 36 0:42 / /sys/fs/cgroup/unified rw,relatime shared:9 - cgroup2 cgroup2 rw\n";

TEST(Cores, TheQuotaIsTheLeastOfTheGroupAndThoseAboveItWhereverTheyAreMounted) {
    struct Case {
        std::string_view name;
        std::map<std::string, std::string> files;
        std::optional<double> quota;
    };
    const std::string v2Mount =
        "25 20 0:26 / /sys/fs/cgroup rw,nosuid shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";
    // A group's quota is the least found from the group up to the mount's root: a parent at 200000
    // / 100000 holds a group set to max to 2. In the hybrid case, taking cpuacct for cpu would
    // give 1 instead of 3. In mountinfo, \040 is an octal escape for a blank. Where the group
    // isn't below the mount's root, the files there belong to another group and their 0.5 must not
    // be used.
    const Case cases[] = {
        {"v2: the parent's quota binds",
         {{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
          {"/proc/self/mountinfo", v2Mount},
          {"/sys/fs/cgroup/user.slice/cpu.max", "200000 100000\n"},
          {"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "max 100000\n"}},
         2},
        {"v2: the group's own quota binds",
         {{"/proc/self/cgroup", "0::/user.slice/app.scope\n"},
          {"/proc/self/mountinfo", v2Mount},
          {"/sys/fs/cgroup/user.slice/cpu.max", "800000 100000\n"},
          {"/sys/fs/cgroup/user.slice/app.scope/cpu.max", "50000 100000\n"}},
         0.5},
        {"v2: a container sees its group as the root",
         {{"/proc/self/cgroup", "0::/\n"},
          {"/proc/self/mountinfo", v2Mount},
          {"/sys/fs/cgroup/cpu.max", "150000 100000\n"}},
         1.5},
        {"v2: no quota anywhere",
         {{"/proc/self/cgroup", "0::/user.slice\n"},
          {"/proc/self/mountinfo", v2Mount},
          {"/sys/fs/cgroup/user.slice/cpu.max", "max 100000\n"}},
         std::nullopt},
        {"hybrid: the cpu controller is v1's, and cpuacct is not it",
         {{"/proc/self/cgroup", "2:cpuacct:/\n1:cpu:/job\n0::/\n"},
          {"/proc/self/mountinfo", std::string(kHybridMounts)},
          {"/sys/fs/cgroup/cpuacct/cpu.cfs_quota_us", "100000\n"},
          {"/sys/fs/cgroup/cpuacct/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
          {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"},
          {"/sys/fs/cgroup/cpu/job/cpu.cfs_quota_us", "300000\n"},
          {"/sys/fs/cgroup/cpu/job/cpu.cfs_period_us", "100000\n"}},
         3},
        {"v1: the mount's root is the group, and the path has a blank",
         {{"/proc/self/cgroup", "4:cpu,cpuacct:/docker/abc\n"},
          {"/proc/self/mountinfo",
           "30 25 0:27 /docker/abc /sys/fs/cgroup/cpu\\040acct rw - cgroup cgroup rw,cpu,cpuacct\n"},
          {"/sys/fs/cgroup/cpu acct/cpu.cfs_quota_us", "50000\n"},
          {"/sys/fs/cgroup/cpu acct/cpu.cfs_period_us", "100000\n"}},
         0.5},
        {"v1: a group outside the mounted part is not guessed at",
         {{"/proc/self/cgroup", "4:cpu:/other\n"},
          {"/proc/self/mountinfo", "30 25 0:27 /docker/abc /sys/fs/cgroup/cpu rw - cgroup cgroup rw,cpu\n"},
          {"/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "50000\n"},
          {"/sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
         std::nullopt},
        {"both: the lesser of the two",
         {{"/proc/self/cgroup", "1:cpu:/\n0::/\n"},
          {"/proc/self/mountinfo", v2Mount + "37 36 0:33 / /cpu rw - cgroup cgroup rw,cpu\n"},
          {"/sys/fs/cgroup/cpu.max", "250000 100000\n"},
          {"/cpu/cpu.cfs_quota_us", "150000\n"},
          {"/cpu/cpu.cfs_period_us", "100000\n"}},
         1.5},
        {"nothing is readable", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A path that isn't listed acts as an unreadable file, so a wrongly built path yields no
        // quota and fails its case.
        const auto read = [&c](const std::string& path) -> std::optional<std::string> {
            const auto file = c.files.find(path);
            return file != c.files.end() ? std::optional(file->second) : std::nullopt;
        };
        EXPECT_EQ(cores::GroupQuota(read), c.quota) << c.name;
    }
}

TEST(Cores, TheProcessorsCountedAreThoseTheThreadMayRunOn) {
    // The affinity is narrowed in a thread of its own, because 0 means the calling thread and the
    // limit would otherwise stay on for later tests.
    std::thread([] {
        cpu_set_t set;
        CPU_ZERO(&set);
        ASSERT_EQ(sched_getaffinity(0, sizeof(set), &set), 0);
        int first = 0;
        // Processor 0 may be outside the allowed set, so the first allowed one is looked up.
        while (!CPU_ISSET(first, &set))
            ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof(set), &set), 0);
        EXPECT_EQ(cores::AffinityCount(), 1);
    }).join();
}

class FakeCores final : public Cores {
public:
    explicit FakeCores(double usable) : usable_(usable) {}
    double Usable() override { return usable_; }

private:
    const double usable_;
    // Declared last, so that usable_ is set before the object goes into force and the replacement
    // ends before usable_ is gone.
    Replacement<Cores> inForce_{*this};
};

TEST(Cores, AWaitSpinsOnlyWhereTheWaiterHasAProcessorOfItsOwn) {
    // 2.9 and 3.0 lie on either side of the limit: spinning starts at three usable processors.
    for (const double usable : {1.0, 2.0, 2.9, 3.0, 15.0}) {
        const FakeCores cores(usable);
        const bool spins = usable >= 3;
        EXPECT_EQ(WaitsMaySpin(), spins) << usable;
        int asked = 0;
        const auto start = std::chrono::steady_clock::now();
        // Ready at the tenth ask: one that spins gets there, one that sleeps at once asks but once.
        EXPECT_EQ(SpinFor(1h, [&] { return ++asked == 10; }), spins) << usable;
        EXPECT_EQ(asked, spins ? 10 : 1) << usable;
        // The limit is an hour, so this shows that neither way waits it out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s) << usable;
    }
    const FakeCores many(15);
    int asked = 0;
    // The condition is never true, so only the time limit can end this spin. More than one ask
    // proves that it kept polling.
    EXPECT_FALSE(SpinFor(1ms, [&] { return ++asked < 0; }));
    EXPECT_GT(asked, 1);
}

}  // namespace
}  // namespace strevan::test
