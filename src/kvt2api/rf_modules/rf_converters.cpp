#include "kvt2api/include/rf_converters.h"

#include <bit>

#include "kvt2api/driver/result.h"
#include "kvt2api/rf_modules/module_commands.h"

using namespace strevan;

namespace {

constexpr uint8_t kFsHigh = 0x06;
constexpr uint8_t kFsLow = 0x07;

// The FS word times the oscillator's frequency, which lies this far above the wanted one.
constexpr __uint128_t kFsProduct = (__uint128_t{1} << 54) * 10'000'000;
constexpr uint32_t kOscillatorOffsetHz = 1'500'000'000;

bool IsDownConverterFrequency(uint32_t hz) {
    return hz >= 30'000'000 && hz <= 1'000'000'000;
}

}  // namespace

uint32_t CRfUpConv::SetStepFreq(float value, uint8_t command) {
    return Write(command, std::bit_cast<uint32_t>(value), 150);
}

uint32_t CRfUpConv::GetStepFreq(float* value, uint8_t command) {
    uint32_t bits = 0;
    KVT_TRY(Read(command, &bits, 50));
    return Set(*value, std::bit_cast<float>(bits));
}

uint32_t CRfDC::SetWdncFreqHz(uint32_t hz, uint8_t command) {
    return IsDownConverterFrequency(hz) ? Write(command, hz, 10) : KVT_FAILED;
}

uint32_t CRfDC::GetWdncFreqHz(uint32_t* hz, uint8_t command) {
    return Read(command, hz, 50) == KVT_OK && IsDownConverterFrequency(*hz) ? KVT_OK : KVT_FAILED;
}

uint32_t CRfDC::SetFS(uint32_t hz) {
    const uint32_t oscillatorHz = hz + kOscillatorOffsetHz;
    if (oscillatorHz == 0) return KVT_FAILED;
    const auto word = static_cast<uint64_t>(kFsProduct / oscillatorHz);
    KVT_TRY(SetFS_HIGH(word >> 32, kFsHigh));
    return SetFS_LOW(static_cast<uint32_t>(word), kFsLow);
}

uint32_t CRfDC::GetFS(uint32_t* hz) {
    uint32_t high = 0;
    uint32_t low = 0;
    KVT_TRY(GetFS_HIGH(&high, Query(kFsHigh)));
    KVT_TRY(GetFS_LOW(&low, Query(kFsLow)));
    const uint64_t word = uint64_t{high} << 32 | low;
    if (word == 0) return KVT_FAILED;
    return Set(*hz, static_cast<uint32_t>(kFsProduct / word - kOscillatorOffsetHz));
}
