// The code that reads bytes from outside, as functions that any input may be given to.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "queldo_control/include/config.h"

namespace strevan::test {

struct FuzzTarget {
    std::string_view name;
    // A fault shows as a crash, an exception or a sanitizer's report.
    void (*run)(ByteSpan input);
    // Sound inputs to start from, and those that once showed a fault.
    std::vector<Bytes> (*seeds)();
};

std::span<const FuzzTarget> FuzzTargets();

// The first byte is the analysis mode; a stream follows.
void FuzzEngine(ByteSpan input);
std::vector<Bytes> EngineSeeds();
// Without any of the files that the configuration asks for.
void Analyse(_QUELDO_CONFIG_t config, ByteSpan stream);

// The first byte is the analysis mode and the number style; a section follows.
void FuzzFormatters(ByteSpan input);
void FuzzDissectors(ByteSpan input);
std::vector<Bytes> SectionSeeds();

}  // namespace strevan::test
