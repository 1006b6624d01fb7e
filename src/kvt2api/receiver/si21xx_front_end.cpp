// Powering the EU front end up, choosing its standard, and locking it to a carrier.
#include "kvt2api/receiver/si21xx_front_end.h"

#include <algorithm>
#include <utility>

#include "kvt2api/consoles/console.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/receiver/i2c_port.h"

namespace strevan {
namespace {

using enum Si21xxStandard;

constexpr uint16_t kTsClockKhz = 7200;
constexpr int kLockPollMs = 10;
constexpr int kHandshakeMs = 500;
constexpr int kLockLimitMs = 2000;
constexpr int kPlpChoiceMs = 300;
// The demodulator's code of 16QAM, from which the DVB-C constellations count up.
constexpr int kFirstQamCode = 7;

const StandardRow* RowOf(Si21xxStandard standard) {
    const auto* row = std::ranges::find(kDemodulatedStandards, standard, &StandardRow::standard);
    return row != std::end(kDemodulatedStandards) ? row : nullptr;
}

bool Answers(uint8_t address) {
    uint8_t status = 0;
    return APlusFE_I2CRead(address, {&status, 1}) == KVT_OK;
}

uint16_t InThousands(int64_t value) {
    return std::clamp<int64_t>(value / 1000, 1, UINT16_MAX);
}

}  // namespace

void Si21xxFrontEnd::Init() {
    *this = Si21xxFrontEnd();
    setUp_ = true;
    if (!Answers(Si2164Context::kAddress)) {
        Print("Demod Communication error !\nConnect the EVB to the I2C interface!\n");
    }
    tunerReady_ = WithTuner([this] {
        if (Answers(Si2177Context::kAddress)) return tuner_.Init();
        Print("TER Tuner Communication error !\n");
        return SiError::PollingCts;
    });
}

bool Si21xxFrontEnd::ConnectTunerBus(bool connected) {
    return Si2164_L1_I2C_PASSTHROUGH(demodulator_, 0x0D, connected, 0) == KVT_OK;
}

bool Si21xxFrontEnd::WithTuner(const std::function<uint32_t()>& operation) {
    const bool done = ConnectTunerBus(true) && operation() == KVT_OK;
    return ConnectTunerBus(false) && done;
}

// The demodulator runs from its ROM: the chip maker's firmware is not ours to ship.
uint32_t Si21xxFrontEnd::PowerUp() {
    demodulator_.properties.clear();
    KVT_TRY(Si2164_L1_START_CLK(demodulator_, 0x12, 0, kClockControl, 0, kClockInputXtal, 22, 0, 0));
    KVT_TRY(Si2164_L1_POWER_UP(demodulator_, 0x06, 1, 15, 0, 0, 0, 1, 0, 0, 0, 1));
    KVT_TRY(Si2164_L1_PART_INFO(demodulator_));
    KVT_TRY(Si2164_L1_EXIT_BOOTLOADER(demodulator_, 1, 0));
    return SendTsMode();
}

uint32_t Si21xxFrontEnd::SendTsMode() {
    if (tsMode_ == TsMode::Parallel || tsMode_ == TsMode::Gpif) {
        KVT_TRY(Si2164_L1_SetProperty2(demodulator_, Si2164Property::TsClockKhz, kTsClockKhz));
    }
    return Si2164_L1_SetProperty2(demodulator_, Si2164Property::TsMode, static_cast<uint16_t>(tsMode_));
}

bool Si21xxFrontEnd::SetTsMode(TsMode mode) {
    if (!setUp_) return false;
    tsMode_ = mode;
    return !running_ || SendTsMode() == KVT_OK;
}

bool Si21xxFrontEnd::SwitchStandard(Si21xxStandard standard, bool inverted) {
    if (!setUp_ || standard == None) return false;
    if (!tunerReady_) tunerReady_ = WithTuner([this] { return tuner_.Init(); });
    if (!tunerReady_) return false;

    if (const StandardRow* row = RowOf(standard)) {
        running_ = running_ || PowerUp() == KVT_OK;
        if (!running_ ||
            Si2164_L1_SetProperty2(demodulator_, Si2164Property::Modulation, row->modulation) != KVT_OK ||
            Si2164_L1_DD_RESTART(demodulator_) != KVT_OK) {
            return false;
        }
    } else if (running_) {
        if (Si2164_L1_POWER_DOWN(demodulator_) != KVT_OK) return false;
        running_ = false;
    }
    standard_ = standard;
    inverted_ = inverted;
    return true;
}

bool Si21xxFrontEnd::Reinitialise(Si21xxStandard standard) {
    tunerReady_ = running_ = false;
    standard_ = None;
    return SwitchStandard(standard, inverted_);
}

bool Si21xxFrontEnd::Tune(uint32_t hz) {
    settings_.hz = hz;
    const int bandwidthMhz = std::clamp(settings_.bandwidthHz / 1'000'000, 6, 8);
    const bool singleCarrier = standard_ == DvbC || standard_ == Mcns;
    return WithTuner([&] {
        if (standard_ == Analogue) return tuner_.TuneAndWait(TunerMode::Analogue, hz);
        return tuner_.DtvTune(hz, bandwidthMhz, singleCarrier ? TunerModulation::Qam : TunerModulation::Ofdm,
                              inverted_);
    });
}

uint32_t Si21xxFrontEnd::SelectStream() {
    if (standard_ == DvbT2) {
        const bool chosen = settings_.plpId >= 0;
        return Si2164_L1_DVBT2_PLP_SELECT(demodulator_, chosen ? settings_.plpId : 0, chosen);
    }
    if (standard_ != DvbC2) return KVT_OK;
    if (settings_.plpId < 0 || settings_.dataSliceId < 0)
        return Si2164_L1_DVBC2_DS_PLP_SELECT(demodulator_, 0, 0, 0);
    return Si2164_L1_DVBC2_DS_PLP_SELECT(demodulator_, settings_.plpId, 1, settings_.dataSliceId);
}

uint32_t Si21xxFrontEnd::StartLock() {
    using enum Si2164Property;
    const bool searchesRate = settings_.symbolRate == EuTuneSettings::kAnySymbolRate;
    const std::pair<Si2164Property, int> properties[] = {
        {AutoDetect, autoDetect_},
        {BandwidthKhz, InThousands(settings_.bandwidthHz)},
        {LowPriority, settings_.stream != 0},
        {T2Profile, settings_.t2LockMode},
        {SymbolRateKsps, searchesRate ? 0 : InThousands(settings_.symbolRate)},
        {Constellation, settings_.constellation < 0 ? 0 : kFirstQamCode + settings_.constellation},
    };
    for (const auto& [property, value] : properties) {
        KVT_TRY(Si2164_L1_SetProperty2(demodulator_, property, value));
    }
    KVT_TRY(SelectStream());
    return Tune(settings_.hz) ? Si2164_L1_DD_RESTART(demodulator_) : SiError::Sending;
}

int Si21xxFrontEnd::LockToCarrier(const EuTuneSettings& settings) {
    int waitedMs = std::exchange(lockWaitedMs_, 0);
    if (waitedMs == 0) {
        if (settings.standard != standard_ && !SwitchStandard(settings.standard, false)) return kLockFailed;
        settings_ = settings;
        if (settings_.bandwidthHz == 0) settings_.bandwidthHz = kUsualBandwidthHz;
        if (settings_.symbolRate == 0) settings_.symbolRate = kUsualSymbolRate;
        if (StartLock() != KVT_OK) return kLockFailed;
    }
    do {
        if (Si2164_L1_DD_STATUS(demodulator_, 0) != KVT_OK) return kLockFailed;
        const Si2164Reply status = Si2164_L1_DD_STATUS.Reply(demodulator_);
        if (status["DL"] != 0) return FinishLock() ? kLocked : kLockFailed;
        // The demodulator sees that there is nothing to lock to.
        if (status["RSQSTAT_BIT5"] != 0 || waitedMs >= kLockLimitMs) return kNotLocked;
        APlusFE_Sleep(kLockPollMs);
        waitedMs += kLockPollMs;
    } while (waitedMs % kHandshakeMs != 0);
    return lockWaitedMs_ = waitedMs;
}

// What was left to the demodulator can only be settled once it is locked.
bool Si21xxFrontEnd::FinishLock() {
    if (standard_ == DvbC2 && settings_.dataSliceId >= 0 && settings_.plpId < 0)
        return SelectFirstPlpOfDataSlice();
    if (settings_.symbolRate != EuTuneSettings::kAnySymbolRate) return true;
    if (Si2164_L1_GET_PROPERTY(demodulator_, 0, Si2164Property::FoundSymbolRateKsps) != KVT_OK) return false;
    settings_.symbolRate = Si2164_L1_GET_PROPERTY.Reply(demodulator_)["DATA"] * 1000;
    return true;
}

// A data slice that does not exist is selected all the same, so that no other one's stream is delivered.
bool Si21xxFrontEnd::SelectFirstPlpOfDataSlice() {
    const auto system = GetC2SysInfo();
    if (!system) return false;
    settings_.plpId = 0;
    for (int index = 0; index < (*system)["NUM_DSLICE"]; ++index) {
        const auto slice = GetDsInfo(index);
        if (!slice) return false;
        if ((*slice)["DS_ID"] != settings_.dataSliceId) continue;
        const auto plp = GetPlpInfo(index, 0);
        if (!plp) return false;
        settings_.plpId = (*plp)["PLP_ID"];
    }
    return SelectStream() == KVT_OK;
}

bool Si21xxFrontEnd::SelectPlp(int32_t plpId) {
    if (Si2164_L1_DVBT2_PLP_SELECT(demodulator_, std::max(plpId, 0), plpId >= 0) != KVT_OK) {
        Print("Si2164_L1_DVBT2_PLP_SELECT error!\n");
        return false;
    }
    if (plpId >= 0) return true;
    if (Si2164_L1_DD_RESTART(demodulator_) != KVT_OK) return false;
    APlusFE_Sleep(kPlpChoiceMs);
    return true;
}

}  // namespace strevan
