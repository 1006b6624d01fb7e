// The oscillators that clock the stream out, the received rate, and the limits of both.
#include <algorithm>
#include <limits>

#include "common/transport_stream.h"
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/korvat_pci.h"
#include "kvt2api/include/kvt_api.h"

using namespace strevan;

namespace {

// 2^32 over the oscillators' clocks of 108 and 216 MHz.
constexpr double kFirstGenerationStep = 39.7682157;
constexpr double kSecondGenerationStep = 19.88410785;
constexpr double kRateCounterClocks = 1 << 22;

constexpr uint32_t kMinRate = 100;
constexpr uint32_t kMaxRate = 108'000'000;
constexpr uint32_t kFmSymbolRate = 4'000'000;

uint32_t Rounded(double value) {
    return static_cast<uint32_t>(std::min<double>(value + 0.5, std::numeric_limits<uint32_t>::max()));
}

double StepFor(double step, KVT_TS_Format_e format) {
    return format == KVT_TS_204 ? step * 204 / 188 : step;
}

uint32_t WriteRate(uint32_t offset, uint32_t rate, double step, KVT_TS_Format_e format) {
    return gc_KorvatPCI.KorvatBar0Write(offset, Rounded(rate * StepFor(step, format)));
}

uint32_t ReadRate(uint32_t offset, KVT_TS_Format_e format, uint32_t* rate) {
    uint32_t word = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(offset, &word));
    return Set(*rate, Rounded(word / StepFor(kFirstGenerationStep, format)));
}

}  // namespace

// The packet size that the first generation's raw-rate oscillator clocks.
KVT_TS_Format_e CKvtAPI::RawRateFormat() const {
    if (pumpMode_ == KVT_PUMP_PLAY) return conversion_ ? firstFormat_ : secondFormat_;
    return broadcastType_ == KVT_BC_QAM_B ? KVT_TS_188 : KVT_TS_204;
}

uint32_t CKvtAPI::ReprogramRates() {
    if (IsSecondGeneration() && !conversion_) {
        return WriteRate(Register::OutputRate, rawRate_, kSecondGenerationStep, firstFormat_);
    }
    KVT_TRY(PumpSetRawRate(rawRate_));
    return PumpSetConvRate(convertedRate_);
}

uint32_t CKvtAPI::PumpSetRawRate(uint32_t rate) {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    if (IsFirstGeneration()) {
        KVT_TRY(WriteRate(Register::RawRate, rate, kFirstGenerationStep, RawRateFormat()));
    } else if (IsSecondGeneration()) {
        if (!conversion_) KVT_TRY(WriteRate(Register::OutputRate, rate, kSecondGenerationStep, firstFormat_));
        KVT_TRY(WriteRate(Register::SourceRate, rate, kSecondGenerationStep,
                          conversion_ ? secondFormat_ : firstFormat_));
    }
    rawRate_ = rate;
    return CheckPump();
}

uint32_t CKvtAPI::PumpGetRawRate(uint32_t* rate) {
    KVT_TRY(CheckPump());
    return IsFirstGeneration() ? ReadRate(Register::RawRate, RawRateFormat(), rate) : Set(*rate, rawRate_);
}

uint32_t CKvtAPI::PumpSetConvRate(uint32_t rate) {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    if (IsFirstGeneration())
        KVT_TRY(WriteRate(Register::ConvertedRate, rate, kFirstGenerationStep, firstFormat_));
    if (IsSecondGeneration())
        KVT_TRY(WriteRate(Register::OutputRate, rate, kSecondGenerationStep, firstFormat_));
    convertedRate_ = rate;
    return CheckPump();
}

uint32_t CKvtAPI::PumpGetConvRate(uint32_t* rate) {
    KVT_TRY(CheckPump());
    return IsFirstGeneration() ? ReadRate(Register::ConvertedRate, firstFormat_, rate)
                               : Set(*rate, convertedRate_);
}

uint32_t CKvtAPI::PumpGetRxRate(uint32_t* rate) {
    *rate = 0;
    KVT_TRY(CheckPump());
    if (IsFirstGeneration()) return gc_KorvatPCI.KorvatBar0Read(Register::ReceivedRate, rate);
    uint32_t counter = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::ReceivedRateCounter, &counter));
    return Set(*rate, Rounded(counter / kRateCounterClocks * kPcrHz));
}

uint32_t CKvtAPI::PumpGetMinSrcRate(uint32_t* rate) const {
    return CheckDevice() ? Set(*rate, kMinRate) : KVT_NOT_OPEN;
}

uint32_t CKvtAPI::PumpGetMaxSrcRate(uint32_t* rate) const {
    return CheckDevice() ? Set(*rate, kMaxRate) : KVT_NOT_OPEN;
}

uint32_t CKvtAPI::PumpGetMinConvRate(uint32_t* rate) const {
    return PumpGetMinSrcRate(rate);
}

uint32_t CKvtAPI::PumpGetMaxConvRate(uint32_t* rate) const {
    return PumpGetMaxSrcRate(rate);
}

uint32_t CKvtAPI::PumpGetMinSymRate(uint32_t* rate) const {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    return Set(*rate, broadcastType_ == KVT_BC_ANALOG_FM ? kFmSymbolRate : 870'000);
}

uint32_t CKvtAPI::PumpGetMaxSymRate(uint32_t* rate) const {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    if (broadcastType_ == KVT_BC_DVB_S || broadcastType_ == KVT_BC_DVB_S2) return Set(*rate, 45'000'000);
    return Set(*rate, broadcastType_ == KVT_BC_ANALOG_FM ? kFmSymbolRate : 7'200'000);
}
