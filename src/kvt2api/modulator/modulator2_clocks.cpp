// The second-generation modulator: its DAC clock, IF, stream rate and clock phase.
#include <cmath>

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/modulator2.h"
#include "kvt2api/modulator/modulator_codes.h"
#include "kvt2api/modulator/standard_rates.h"
#include "kvt2api/modulator/type_table.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

struct CModulator2::ClockPlan {
    int interpolation;
    double dacClockKhz;
};

namespace {

constexpr double kMaxDacClockKhz = 1'000'000;
constexpr double kRateClockHz = 432'000'000;

// Bits of the control word that a resynchronisation pulses.
constexpr uint16_t kRestart = 0x0001;
constexpr uint16_t kDataOn = 0x4000;
constexpr uint16_t kClockOn = 0x8000;

// The largest that keeps the DAC clock, 8 times the interpolated symbol rate, within its limit.
int Interpolation(double symbolRateKbaud) {
    int interpolation = 2;
    while (interpolation < 63 && 8 * (interpolation + 1) * symbolRateKbaud <= kMaxDacClockKhz) {
        ++interpolation;
    }
    return interpolation;
}

}  // namespace

uint32_t CModulator2::PlanClocks(ClockPlan* plan) {
    static constexpr struct {
        KVT_BroadcastType_e type;
        ClockPlan plan;
    } kFixedPlans[] = {
        {KVT_BC_CW, {50, 1'000'000}},
        {KVT_BC_ANALOG_FM, {50, 1'000'000}},
        {KVT_BC_HD_RADIO, {50, 1'000'000}},
        {KVT_BC_ATSC, {23, 990'125.8741258741}},
        {KVT_BC_ISDB_T, {15, 975'238.0952380953}},
        {KVT_BC_T_DMB, {61, 999'424}},
        {KVT_BC_DTMB, {16, 967'680}},
        {KVT_BC_CMMB, {12, 960'000}},
    };
    if (const auto* row = FindType(kFixedPlans, type_)) return Set(*plan, row->plan);

    if (type_ == KVT_BC_DVB_T2 && bandwidthMhz_ == 1.7) {
        symbolRateKbaud_ = *OfdmSampleRate(1);
        return Set(*plan, ClockPlan{63, 988'957.7464788732});
    }
    if (IsDvbTh() || type_ == KVT_BC_DVB_T2) {
        symbolRateKbaud_ = DvbThSampleRate(bandwidthMhz_).value_or(*OfdmSampleRate(IsDvbTh() ? 5 : 10));
    } else if (type_ == KVT_BC_QAM_B) {
        uint32_t mode = 0;
        KVT_TRY(ReadMode(&mode));
        symbolRateKbaud_ = QamBRatesOf(mode).value_or(*QamBRatesOf(KVT_QAM_B_64QAM)).symbolRate;
    } else if (!IsSatellite() && type_ != KVT_BC_DVB_C) {
        return ModulatorCode::NoSyncRoutine;
    }
    const int interpolation = Interpolation(symbolRateKbaud_);
    return Set(*plan, ClockPlan{interpolation, 8 * interpolation * symbolRateKbaud_});
}

uint32_t CModulator2::Sync(bool full) {
    ClockPlan plan{};
    KVT_TRY(PlanClocks(&plan));
    if (!full) return KVT_OK;

    const Modulator2Control_u before = control_;
    KVT_TRY(dac_->SetDAC_PowerDown(true));
    KVT_TRY(ProgramClocks(plan));
    KVT_TRY(TuneUpConverter());
    KVT_TRY(WriteRateWord());
    KVT_TRY(SetControl(before));
    if (type_ == KVT_BC_CW) KVT_TRY(CW_SetLevel_20dBm());
    KVT_TRY(ControlPhase());
    return dac_->SetDAC_PowerDown(false);
}

uint32_t CModulator2::ProgramClocks(const ClockPlan& plan) {
    const auto change = [this](uint16_t set, uint16_t clear) {
        return SetControl({static_cast<uint16_t>((control_.u2_Value | set) & ~clear)});
    };
    Modulator2Control_u ddsReset{};
    ddsReset.bf1_DdsReset = 1;
    KVT_TRY(change(ddsReset.u2_Value, 0));
    SleepFor(100ms);
    KVT_TRY(change(0, ddsReset.u2_Value));
    KVT_TRY(dacClock_->SetFreq(plan.dacClockKhz));
    if (type_ == KVT_BC_CW) KVT_TRY(Write(kCwLevel, 0));
    KVT_TRY(change(kClockOn | kRestart, 0));
    SleepFor(100ms);
    KVT_TRY(change(0, kRestart));
    SleepFor(100ms);

    const bool rate4R = IsSatellite() || type_ == KVT_BC_DVB_T2;
    const uint32_t ftw = Rounded(TuningWord(ifKhz_ - RfRemainderKhz(), plan.dacClockKhz));
    KVT_TRY(dac_->Sync(plan.dacClockKhz * 1000, 1, rate4R, plan.interpolation, ftw));
    clockPhase_ = 0;
    return change(kDataOn, 0);
}

uint32_t CModulator2::WriteRateWord() {
    // Under these types the register means something else.
    if (type_ == KVT_BC_ISDB_T || type_ == KVT_BC_ANALOG_FM || type_ == KVT_BC_HD_RADIO) return KVT_OK;
    double kbps = 0;
    KVT_TRY(GetBitRate(&kbps));
    const double packetShare = type_ == KVT_BC_QAM_B ? 1 : kReedSolomonPayload;
    return Write(kRate, Rounded(TuningWord(kbps * 1000 / packetShare, kRateClockHz)));
}

uint32_t CModulator2::StepClockPhase(int direction) {
    Modulator2Control_u control = control_;
    control.bf1_PhaseUp = direction > 0;
    control.bf1_PhaseStep = 1;
    KVT_TRY(WriteRegister(kControl, control.u2_Value));
    control.bf1_PhaseStep = 0;
    KVT_TRY(WriteRegister(kControl, control.u2_Value));
    clockPhase_ += direction;
    return KVT_OK;
}

uint32_t CModulator2::SetClkPhase(int target) {
    for (int steps = 0; steps < 1000 && clockPhase_ != target; ++steps) {
        KVT_TRY(StepClockPhase(target > clockPhase_ ? +1 : -1));
    }
    return KVT_OK;
}

uint32_t CModulator2::ControlPhase() {
    if (!controlPhase_ || !IsSatellite()) return KVT_OK;
    Modulator2Status_u status{};
    for (int reads = 0; !status.bf1_PhaseReady; ++reads) {
        if (reads == 20) return KVT_TIMEOUT;
        SleepFor(100ms);
        KVT_TRY(GetStatus(&status));
    }
    const double mbaud = symbolRateKbaud_ / 1000;
    // Half up, then toward zero: a negative target is not rounded away from it.
    return SetClkPhase(type_ == KVT_BC_DVB_S ? static_cast<int>(std::trunc(14 - 0.56 * mbaud + 0.5))
                                             : 13 - static_cast<int>(std::trunc(mbaud + 0.5)));
}
