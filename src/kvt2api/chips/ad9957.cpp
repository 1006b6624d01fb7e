#include <algorithm>

#include "kvt2api/bus/spi_device.h"
#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/include/dds_chips.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr SpiDevice kChip{0};

constexpr uint32_t kReadBit = 0x80;
constexpr uint32_t kAddressMask = 0x1F;

// Where VCO 1 to VCO 5 begin.
constexpr double kVcoThresholdsHz[] = {462'000'000, 535'500'000, 642'500'000, 775'000'000, 888'000'000};

}  // namespace

uint32_t CAD9957::Init() {
    systemClockHz_ = 0;
    cfr1_ = {0x00000042};
    cfr2_ = {0x00000810};
    cfr3_ = {0x0D28C000};
    fullScale_ = 0xFF;
    ftw_ = 0x33333333;
    profile_ = {0x66800000};
    return ReInit();
}

uint32_t CAD9957::ReInit() {
    KVT_TRY(SetDAC_PowerDown(true));
    SleepFor(10ms);
    KVT_TRY(WriteRegistersAfterCfr1());
    return SetDAC_PowerDown(false);
}

uint32_t CAD9957::Sync(double refclkHz, uint8_t multiplier, bool rate4R, uint8_t interpolation,
                       uint32_t ftw) {
    ftw_ = ftw;
    profile_.bf6_R = interpolation;
    cfr2_.bf1_Rate4R = rate4R;
    cfr3_.bf7_RefClkMul = multiplier;
    systemClockHz_ = cfr3_.bf7_RefClkMul * refclkHz;
    cfr3_.bf3_VcoSel = std::ranges::lower_bound(kVcoThresholdsHz, systemClockHz_) - kVcoThresholdsHz;
    KVT_TRY(SetCFR1(cfr1_));
    SleepFor(100ms);
    return WriteRegistersAfterCfr1();
}

uint32_t CAD9957::WriteRegistersAfterCfr1() {
    KVT_TRY(SetCFR2(cfr2_));
    SleepFor(10ms);
    KVT_TRY(SetCFR3(cfr3_));
    SleepFor(10ms);
    KVT_TRY(SetFSC(fullScale_));
    SleepFor(10ms);
    KVT_TRY(SetProf(ftw_, profile_));
    SleepFor(10ms);
    return KVT_OK;
}

uint32_t CAD9957::SetDAC_PowerDown(bool down) {
    cfr1_.bf1_DacPowerDown = down;
    return SetCFR1(cfr1_);
}

uint32_t CAD9957::SetFOut(uint32_t hz) {
    return SetProf(Rounded(TuningWord(hz, systemClockHz_)), profile_);
}

uint32_t CAD9957::GetFOut(uint32_t* hz) {
    uint32_t ftw = 0;
    AD9957_ProfH_u high{};
    KVT_TRY(GetProf(&ftw, &high));
    return Set(*hz, Rounded(ftw * systemClockHz_ / kTuningWordScale));
}

uint8_t CAD9957::GetVCOSel(uint32_t hz) {
    return std::ranges::upper_bound(kVcoThresholdsHz, static_cast<double>(hz)) - kVcoThresholdsHz;
}

uint32_t CAD9957::SetOutScaleFact(uint8_t scale) {
    profile_.bf8_OSF = scale;
    return KVT_OK;
}

uint32_t CAD9957::SetSpectrumInv(uint8_t inverted) {
    profile_.bf1_SpectInv = inverted;
    return KVT_OK;
}

uint32_t CAD9957::Write(uint8_t address, uint32_t value) {
    return kChip.Write(spi_, {8, address & kAddressMask}, {32, value});
}

uint32_t CAD9957::Read(uint8_t address, uint32_t* value) {
    return kChip.Read(spi_, {8, kReadBit | (address & kAddressMask)}, 32, value);
}

uint32_t CAD9957::Write2(uint8_t address, uint32_t low, uint32_t high) {
    return spi_->SpiRW2(kChip.select, true, 8, address & kAddressMask, 64, &low, &high, kChip.msbFirst,
                        kChip.clockDivide);
}

uint32_t CAD9957::Read2(uint8_t address, uint32_t* low, uint32_t* high) {
    return spi_->SpiRW2(kChip.select, false, 8, kReadBit | (address & kAddressMask), 64, low, high,
                        kChip.msbFirst, kChip.clockDivide);
}

uint32_t CAD9957::GetFSC(uint8_t* fullScale) {
    uint32_t value = 0;
    KVT_TRY(Read(kAuxiliaryDac, &value));
    return Set(*fullScale, value);
}
