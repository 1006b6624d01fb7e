/*
 * Runs each fuzz target on its seeds and on random mutations of them, as one parameterized test
 * per target.
 */
#include <gtest/gtest.h>

#include <random>

#include "fuzz/fuzz_targets.h"

namespace strevan::test {
namespace {

class HostileInput : public testing::TestWithParam<FuzzTarget> {};

// The sanitizers judge: a short, repeatable stand-in for a run of the fuzzer.
TEST_P(HostileInput, SeedsAndTheirMutationsDoNoHarm) {
    constexpr int kMutationsPerSeed = 60;
    std::mt19937 random(1);
    for (const Bytes& seed : GetParam().seeds()) {
        ASSERT_NO_THROW(GetParam().run(seed));
        for (int i = 0; i < kMutationsPerSeed; ++i) {
            // Every fourth input loses its tail, but at least one byte stays, so the remainder by
            // `input.size()` below never divides by zero.
            Bytes input(seed.begin(), seed.end() - (i % 4 == 0 ? random() % seed.size() : 0));
            // A 950-byte input gets 1 + 9 = 10 changes.
            for (size_t changes = 1 + input.size() / 100; changes > 0; --changes) {
                input[random() % input.size()] = random();
            }
            ASSERT_NO_THROW(GetParam().run(input)) << "mutation " << i;
        }
    }
}

// The target's name becomes part of the test's name, where GoogleTest wants only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, HostileInput, testing::ValuesIn(FuzzTargets().begin(), FuzzTargets().end()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace strevan::test
