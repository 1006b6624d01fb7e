// The hash table of packed keys that the tables and their histories look up.
#include "queldo_control/tables/key_index.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>

namespace strevan {
namespace {

// Keys as the tables pack them, few enough that they crowd into runs of neighbouring places, added and
// erased at random: whatever an erasure moves back, every key is found as a map of nodes finds it.
TEST(KeyIndex, FindsWhatAMapFindsThroughAdditionsAndErasures) {
    std::mt19937 random(7);
    std::uniform_int_distribution<uint64_t> pid(0, 40);
    std::uniform_int_distribution<uint64_t> extension(0, 60);
    std::bernoulli_distribution adds(0.6);
    KeyIndex<uint32_t> index;
    std::unordered_map<uint64_t, uint32_t> expected;
    for (uint32_t step = 0; step < 20'000; ++step) {
        const uint64_t key = pid(random) << 40 | uint64_t{2} << 32 | extension(random);
        if (adds(random)) {
            const auto [value, isNew] = index.TryEmplace(key, step);
            const auto [kept, wasNew] = expected.try_emplace(key, step);
            ASSERT_EQ(isNew, wasNew);
            ASSERT_EQ(*value, kept->second);
        } else {
            ASSERT_EQ(index.Erase(key), expected.erase(key) == 1);
        }
        ASSERT_EQ(index.Size(), expected.size());
        if (step % 1000 != 0) continue;
        for (uint64_t p = 0; p <= 40; ++p) {
            for (uint64_t e = 0; e <= 60; ++e) {
                const uint64_t probe = p << 40 | uint64_t{2} << 32 | e;
                const auto found = expected.find(probe);
                const uint32_t* value = index.Find(probe);
                ASSERT_EQ(value != nullptr, found != expected.end());
                if (value != nullptr) {
                    ASSERT_EQ(*value, found->second);
                }
            }
        }
    }
    index.Clear();
    EXPECT_TRUE(index.Empty());
    EXPECT_EQ(index.Find(uint64_t{5} << 40), nullptr);
}

}  // namespace
}  // namespace strevan
