// The first-generation modulator: its sample clock, IF and RF synthesizer.
#include <numeric>

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/modulator/modulator_codes.h"
#include "kvt2api/modulator/standard_rates.h"
#include "kvt2api/modulator/type_table.h"

using namespace strevan;

struct CModulator::ClockPlan {
    double sampleClockKhz;
    // The AD9857 runs at this multiple of the sample clock.
    int multiplier;
    int cicRate;
};

namespace {

// Another raster moves the fractional-N spurs out of the channel.
double SynthesizerStepKhz(double rfKhz) {
    const uint32_t offsetHz = Truncated(rfKhz * 1000) % 8'000'000;
    if (rfKhz < 400'000) return offsetHz >= 4'000'000 ? 2000 : 400;
    return offsetHz >= 5'000'000 && offsetHz < 7'000'000 ? 1000 : 400;
}

}  // namespace

uint32_t CModulator::PlanClocks(ClockPlan* plan) {
    static constexpr struct {
        KVT_BroadcastType_e type;
        ClockPlan plan;
    } kFixedPlans[] = {
        {KVT_BC_CW, {20'000, 10, 10}},           {KVT_BC_T_DMB, {16'384, 12, 12}},
        {KVT_BC_CMMB, {20'000, 8, 2}},           {KVT_BC_ISDB_T, {1'024'000.0 / 63, 12, 3}},
        {KVT_BC_ATSC, {kAtscSymbolRate, 16, 4}}, {KVT_BC_DTMB, {15'120, 12, 3}},
    };
    // For 5, 6, 7 and 8 MHz.
    static constexpr ClockPlan kDvbThPlans[] = {
        {120'000.0 / 7, 8, 3}, {96'000.0 / 7, 12, 3}, {16'000, 12, 3}, {128'000.0 / 7, 8, 2}};

    if (const auto* row = FindType(kFixedPlans, type_)) return Set(*plan, row->plan);
    if (IsDvbTh()) {
        if (!DvbThSampleRate(bandwidthMhz_)) return ModulatorCode::SyncBandwidth;
        return Set(*plan, kDvbThPlans[static_cast<int>(bandwidthMhz_) - 5]);
    }
    if (type_ == KVT_BC_QAM_B) {
        KVT_TRY(TakeQamBSymbolRate(ModulatorCode::SyncQamBMode));
    } else if (type_ != KVT_BC_DVB_C) {
        return ModulatorCode::NoSyncRoutine;
    }

    // The largest multiple of the symbol rate up to 20 MHz, multiplied up to at most 200 MHz in steps
    // that keep the CIC rate whole.
    int oversampling = 2;
    while (!((oversampling + 1) * symbolRateKbaud_ > 20'000)) {
        if (++oversampling > 81) return ModulatorCode::NoClockMultiple;
    }
    const double sampleClockKhz = oversampling * symbolRateKbaud_;
    const int growth = 8 / std::gcd(oversampling, 8);
    int multiplier = 8;
    while (multiplier + growth <= 20 && (multiplier + growth) * sampleClockKhz <= 200'000) {
        multiplier += growth;
    }
    return Set(*plan, ClockPlan{sampleClockKhz, multiplier, multiplier * oversampling / 8});
}

uint32_t CModulator::Sync(bool full) {
    stepKhz_ = SynthesizerStepKhz(rfKhz_);
    ClockPlan plan{};
    KVT_TRY(PlanClocks(&plan));

    sampleClock_->SetClkOutKHz(plan.sampleClockKhz);
    KVT_TRY(sampleClock_->Sync(full));
    KVT_TRY(sampleClock_->Sync(full));
    if (full) {
        AD9857_CtrlReg00_u control{};
        control.bf5_RefClkMul = plan.multiplier;
        control.bf1_IgnorePllLock = control.bf1_SdioInputOnly = 1;
        AD9857_CICReg_u cic{};
        cic.bf6_Rate = plan.cicRate;
        cic.bf1_SpectralInvert = 1;
        const double clockKhz = plan.sampleClockKhz * plan.multiplier;
        KVT_TRY(ifConverter_->SetCtrlReg00(control));
        KVT_TRY(ifConverter_->SetFTW(0, Truncated(TuningWord(ifKhz_ - RfRemainderKhz(), clockKhz))));
        KVT_TRY(ifConverter_->SetCICReg(0, cic));
    }
    KVT_TRY(rfSynthesizer_->SetStepResKHz(stepKhz_));
    KVT_TRY(rfSynthesizer_->SetOutFreqKHz(ifKhz_ + rfKhz_ - RfRemainderKhz() + loKhz_));
    return rfSynthesizer_->SyncHigh(full);
}
