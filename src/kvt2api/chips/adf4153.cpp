#include "kvt2api/bus/spi_device.h"
#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/include/pll_chips.h"

using namespace strevan;

namespace {

constexpr SpiDevice kChip{3};

// In module mode latch n is register 5 + n of the up-converter.
constexpr uint8_t kFirstModuleRegister = 0x05;
constexpr uint8_t kModuleQuery = 0x80;
constexpr uint16_t kModuleWaitMs = 10;
constexpr uint32_t kLatchMask = 0b11;

constexpr uint32_t kNoSuchLatch = 0x30111002;
constexpr uint32_t kNoRCounter = 0x30311000;
constexpr uint32_t kModTooSmall = 0x30411002;
constexpr uint32_t kModTooLarge = 0x30511002;
constexpr uint32_t kIntTooLarge = 0x30611002;
constexpr uint32_t kFracTooLarge = 0x30711002;
constexpr uint32_t kBadReference = 0x30811002;
constexpr uint32_t kBadOutput = 0x30911002;
constexpr uint32_t kBadStep = 0x30A11002;

// The data sheet's start-up order: the counters are held in reset while the dividers are loaded.
constexpr uint32_t kStartUpLatches[] = {0x000003, 0x0003C7, 0x000186, 0x104041, 0x184030, 0x000182};

}  // namespace

uint32_t& CADF4153::Shadow(uint32_t latch) {
    uint32_t* const shadows[] = {&nDivider_.u4_Value, &rDivider_.u4_Value, &control_.u4_Value,
                                 &noiseSpur_.u4_Value};
    return *shadows[latch & kLatchMask];
}

uint32_t CADF4153::Init(bool useUpConv, bool send) {
    referenceKhz_ = 16'000;
    stepKhz_ = 400;
    outputKhz_ = 1'564'200;
    mb_UseUpConv = useUpConv;
    for (const uint32_t latch : kStartUpLatches) {
        if (send) KVT_TRY(Write(latch));
        Shadow(latch) = latch;
    }
    return SyncHigh(send);
}

uint32_t CADF4153::SyncHigh(bool send) {
    rDivider_.bf1_Prescaler = outputKhz_ > 2'000'000;
    const double smallestInt = rDivider_.bf1_Prescaler ? 91 : 31;
    uint32_t r = 1;
    while (referenceKhz_ == 0 || outputKhz_ * r / referenceKhz_ < smallestInt) {
        if (++r > 15) return kNoRCounter;
    }
    const double comparisonKhz = referenceKhz_ * (control_.bf1_RefDoubler ? 2 : 1) / r;
    const uint32_t modulus = stepKhz_ > 0 ? Truncated(comparisonKhz / stepKhz_) : 0;
    if (modulus < 2) return kModTooSmall;
    if (modulus > 4095) return kModTooLarge;
    const double ratio = outputKhz_ / comparisonKhz;
    const uint32_t whole = Truncated(ratio);
    if (whole > 511) return kIntTooLarge;
    const uint32_t fraction = Truncated((ratio - whole) * modulus);
    if (fraction >= modulus) return kFracTooLarge;

    nDivider_.bf9_Int = whole;
    nDivider_.bf12_Frac = fraction;
    rDivider_.bf4_RCounter = r;
    rDivider_.bf12_Mod = modulus;
    if (!send) return KVT_OK;
    KVT_TRY(Write(rDivider_.u4_Value));
    return Write(nDivider_.u4_Value);
}

uint32_t CADF4153::Write(uint32_t latch) {
    KVT_TRY(mb_UseUpConv
                ? spi_->UpConvWrite(kFirstModuleRegister + (latch & kLatchMask), latch, kModuleWaitMs)
                : kChip.Write(spi_, {24, latch}));
    return Set(Shadow(latch), latch);
}

uint32_t CADF4153::Read(uint32_t* value, int latch) {
    if (latch < 0 || latch > 3) return kNoSuchLatch;
    if (mb_UseUpConv)
        return spi_->UpConvRead(kModuleQuery | (kFirstModuleRegister + latch), value, kModuleWaitMs);
    return Set(*value, Shadow(latch));
}

uint32_t CADF4153::SetNDivider(ADF4153_NDivider_u value) {
    KVT_TRY(kChip.Write(spi_, {24, value.u4_Value}));
    return Set(nDivider_, value);
}

uint32_t CADF4153::SetRefFreqKHz(double khz) {
    return khz >= 10'000 && khz <= 250'000 ? Set(referenceKhz_, khz) : kBadReference;
}

uint32_t CADF4153::SetOutFreqKHz(double khz) {
    return khz >= 900'000 && khz <= 2'400'000 ? Set(outputKhz_, khz + stepKhz_ / 2) : kBadOutput;
}

uint32_t CADF4153::SetStepResKHz(double khz) {
    return khz >= 4 && khz <= 4000 ? Set(stepKhz_, khz) : kBadStep;
}
