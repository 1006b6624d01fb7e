#include <cmath>

#include "kvt2api/bus/spi_device.h"
#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/include/pll_chips.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kReadBit = 0x40;
constexpr uint32_t kRegisterMask = 0x3F;
constexpr uint32_t kValueMask = 0xFFFFFF;

constexpr uint8_t kReset = 0;
constexpr uint8_t kInteger = 3;
constexpr uint8_t kFraction = 4;
constexpr uint8_t kVcoSubsystem = 5;

constexpr double kPhaseDetectorKhz = 50'000;
constexpr double kFractionScale = 1 << 24;
constexpr double kVcoMinKhz = 1'500'000;
constexpr double kVcoMaxKhz = 3'000'000;
constexpr double kOutputMinKhz = 4'687.5;
constexpr uint32_t kMaxDivider = 32;
constexpr int kDividerShift = 7;

uint32_t DividerWord(uint32_t divider) {
    return 0xE010 | divider << kDividerShift;
}

}  // namespace

uint32_t CHmcPll::Write(uint8_t reg, uint32_t value) {
    return SpiDevice{select_}.Write(spi_, {7, reg & kRegisterMask}, {25, (value & kValueMask) << 1});
}

uint32_t CHmcPll::Read(uint8_t reg, uint32_t* value) {
    const SpiDevice chip{select_, readClockDivide_};
    uint32_t received = 0;
    KVT_TRY(chip.Read(spi_, {7, kReadBit | (reg & kRegisterMask)}, 25, &received));
    return Set(*value, received >> 1 & kValueMask);
}

uint32_t CHmcPll::SoftWareReset() {
    KVT_TRY(Write(kReset, 0x20));
    SleepFor(50ms);
    return KVT_OK;
}

uint32_t CHmcPll::Restart() {
    SoftWareReset();
    KVT_TRY(Write(kReset, 0));
    SleepFor(50ms);
    return KVT_OK;
}

uint32_t CHmcPll::WriteAll(std::initializer_list<Setting> settings) {
    for (const Setting& setting : settings) {
        KVT_TRY(Write(setting.reg, setting.value));
    }
    return KVT_OK;
}

uint32_t CHMC829::Init() {
    KVT_TRY(Restart());
    return WriteAll(
        {{1, 2}, {2, 2}, {6, 0x2003CA}, {9, 0x147FFF}, {10, 0x2046}, {11, 0x07C061}, {kInteger, 0x42}});
}

uint32_t CHMC830::Init() {
    KVT_TRY(Restart());
    KVT_TRY(WriteAll(
        {{1, 2}, {2, 2}, {9, 0x547FFF}, {10, 0x2046}, {11, 0x07C021}, {kInteger, 0x28}, {kFraction, 0}}));
    SleepFor(20ms);
    return Write(kVcoSubsystem, DividerWord(2));
}

uint32_t CHMC830::SetFreq(double khz) {
    if (!(khz > kOutputMinKhz && khz <= kVcoMaxKhz)) return KVT_BAD_ARGUMENT;
    uint32_t divider = 1;
    while (khz * divider <= kVcoMinKhz && divider < kMaxDivider) {
        divider *= 2;
    }
    // Rounded as one number, so that a fraction just under 1 carries into the integer.
    const auto ratio =
        static_cast<uint64_t>(std::llround(khz * divider / kPhaseDetectorKhz * kFractionScale));
    KVT_TRY(WriteAll(
        {{1, 2}, {2, 2}, {kVcoSubsystem, 0}, {6, 0x200B4A}, {7, 0x14D}, {8, 0xC1BEFF}, {9, 0x547FFF}}));
    KVT_TRY(WriteAll({{10, 0x2046}, {11, 0x07C021}, {12, 0}, {13, 0}, {14, 0}, {15, 1}}));
    KVT_TRY(Write(kInteger, ratio >> 24));
    KVT_TRY(Write(kFraction, ratio & kValueMask));
    SleepFor(20ms);
    return Write(kVcoSubsystem, DividerWord(divider));
}

uint32_t CHMC830::GetFreq(double* khz) {
    uint32_t whole = 0;
    uint32_t fraction = 0;
    uint32_t vcoWord = 0;
    KVT_TRY(Read(kInteger, &whole));
    KVT_TRY(Read(kFraction, &fraction));
    KVT_TRY(Read(kVcoSubsystem, &vcoWord));
    const uint32_t divider = vcoWord >> kDividerShift & 0x3F;
    if (divider == 0) return KVT_FAILED;
    return Set(*khz, std::floor(kPhaseDetectorKhz * (whole + fraction / kFractionScale) / divider + 0.5));
}
