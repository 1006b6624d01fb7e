#include "kvt2api/include/rf_attenuators.h"

#include "kvt2api/driver/result.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kLevelOutOfRange = 0x11010;

// A row serves the levels from its bound down to just above the next row's.
struct LevelRow {
    int16_t bound;
    int16_t selector;
    int16_t base;
    int16_t attenuation;
};

constexpr LevelRow kSkyBandLevels[] = {
    {0, 1, -200, 0},        {-50, 1, -250, 0},     {-100, 1, -270, 0},    {-150, 1, -320, 0},
    {-200, 1, -320, -50},   {-250, 1, -320, -100}, {-300, 1, -320, -150}, {-350, 1, -320, -200},
    {-395, 1, -350, -245},  {-400, 0, -200, 0},    {-500, 0, -200, -100}, {-600, 0, -200, -200},
    {-650, 0, -200, -250},  {-700, 0, -250, -250}, {-800, 0, -350, -250}, {-900, 0, -450, -250},
    {-1000, 0, -550, -250},
};

}  // namespace

uint32_t CRfAtten2::SetDefault(uint8_t value, uint8_t command) {
    const uint32_t result = Put(command, value, 100);
    SleepFor(2min);
    return result;
}

uint32_t CRfAtten2::SetCal(int32_t value, uint8_t command) {
    const uint32_t result = Put(command, value, 50);
    SleepFor(150ms);
    return result;
}

uint32_t CRfSkyBand::GetParamFromLevel(int16_t level, int16_t* selector, int16_t* attenLevel,
                                       int16_t* atten) {
    if (level < kLevelMin || level > kLevelMax) return kLevelOutOfRange;
    for (const LevelRow& row : kSkyBandLevels) {
        if (row.bound < level) break;
        *selector = row.selector;
        *attenLevel = static_cast<int16_t>(row.base - (row.bound - level));
        *atten = row.attenuation;
    }
    return KVT_OK;
}
