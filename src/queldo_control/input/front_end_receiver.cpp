// The receiver of the front end: its set-up from the configuration, and its status.
#include <algorithm>

#include "common/channel_plans.h"
#include "platform/clock.h"
#include "queldo_control/input/front_end.h"

namespace strevan {
namespace {

// Waited after each bring-up, and before a US receiver that stays on its standard is set up again.
constexpr Duration kSettlingTime = std::chrono::milliseconds(500);
// The EU demodulator reports C/N.
constexpr double kMerBelowCnDb = 2;

// The configuration's selection is the index into this table and the two below, so their order
// matters: selection 1 is KVT_TUNER_64QAM here, and bandwidth selection 3 is 7 MHz.
constexpr KVT_TunerStandard_e kUsStandards[] = {KVT_TUNER_8VSB, KVT_TUNER_64QAM, KVT_TUNER_256QAM};
constexpr KVT_TunerStandard_e kEuStandards[] = {KVT_TUNER_DVB_T, KVT_TUNER_DVB_T2, KVT_TUNER_DVB_C,
                                                KVT_TUNER_DVB_C2};
constexpr int32_t kBandwidthsHz[] = {1'700'000, 5'000'000, 6'000'000, 7'000'000, 8'000'000};

// 0, which the device library refuses, for a selection that does not exist.
template <class Value, size_t Size, class Selection>
Value Pick(const Value (&values)[Size], Selection selection) {
    // A negative selection turns into a huge index, so the one comparison refuses both ends of the
    // range.
    const auto index = static_cast<size_t>(selection);
    return index < Size ? values[index] : Value{};
}

// The configured value is in kHz when the source is Frequency, and otherwise a channel number to
// be looked up in the plan that the source names. The product is formed in 64 bits and capped:
// 4'294'967 kHz still fits, while 4'294'968 kHz gives UINT32_MAX.
uint32_t FrequencyHz(const _QUELDO_CONFIG_t& config) {
    uint64_t khz = config.u4_RF_FreqOrChannel;
    if (config.s4_RF_Source != _QUELDO_INPUT_HW_RF_SOURCE_e::Frequency) {
        khz = FindChannel(static_cast<int>(config.s4_RF_Source), khz).value_or(RfChannel{}).frequencyKhz;
    }
    return std::min<uint64_t>(khz * 1000, UINT32_MAX);
}

RfSignalDvbT SignalOf(const _KvtAPlus_Status_DVB_T_& status) {
    return {status.s4_FftMode, status.s4_Constellation + 1, status.s4_CodeRateHP, status.s4_CodeRateLP,
            status.s4_GuardInterval};
}

RfSignalDvbT2 SignalOf(const _KvtAPlus_Status_DVB_T2_& status) {
    // Takes the tens digit less one: 111 gives 0, 121 gives 1 and 131 gives 2. A status cleared
    // after a failed read gives -1, as it does for the pilot pattern.
    return {.version = status.s4_T2Version % 100 / 10 - 1,
            .profile = status.s4_T2Profile,
            .bandwidthExtension = status.s4_BwExtended,
            .transmissionMode = status.s4_TxMode,
            .futureExtensionFrames = status.s4_Fef,
            .guardInterval = status.s4_GuardInterval,
            .fftMode = status.s4_FftMode,
            .fecFrame = status.s4_ShortFrame,
            .pilotPattern = status.s4_PilotPattern - 1,
            .plpCount = status.s4_NumPlp,
            .plpId = status.s4_PlpId};
}

RfSignalDvbC SignalOf(const _KvtAPlus_Status_DVB_C_& status) {
    // The library counts constellations from one lower than the configuration and the status do.
    // ApplyDemodulator subtracts the one that is added here, so a configured 3 is sent as 2 and
    // reported as 3.
    return {status.s4_Constellation + 1, status.s4_SymbolRate};
}

RfSignalDvbC2 SignalOf(const _KvtAPlus_Status_DVB_C2_& status) {
    return {status.s4_Constellation + 1, status.s4_CodeRate, status.s4_GuardInterval};
}

// The operation passed in fixes the Status type, which in turn selects the SignalOf overload. A
// failed read clears whatever was filled in, so both locks are 0, though SignalOf still shifts the
// zeros.
template <class Status>
RfStatusEu ReadStatus(CKvtAPI& device, uint32_t (CKvtAPI::*read)(Status*)) {
    Status status{};
    if ((device.*read)(&status) != KVT_OK) status = {};
    return {status.s4_DemodLock, status.s4_FecLock, status.f8_CN, status.f4_RSSI, SignalOf(status)};
}

}  // namespace

FrontEnd::Standard FrontEnd::StandardOf(const _QUELDO_CONFIG_t& config) const {
    // Any variant other than UsReceiver uses the EU table, so variant_ must be known before this
    // is called.
    return {variant_ == BoardVariant::UsReceiver ? Pick(kUsStandards, config.s4_RF_DemodSel_US)
                                                 : Pick(kEuStandards, config.s4_RF_DemodSel_EU),
            static_cast<KvtAPlus_SpectrumInverted_t>(config.s4_RF_Spectrum)};
}

// Records what the receiver is now up for. After a failure inForce_ goes back to its default, so a
// later ConfigureReceiver for a real standard sees a difference and tries again. Setting tuning_
// to Never makes that method apply the demodulator and tune even when not asked to. The wait
// follows a failure as well.
void FrontEnd::Initialise(const Standard& standard) {
    const bool isUp =
        standard.standard != KVT_TUNER_NONE &&
        device_.KorvatAPlus_Tuner_Standard_Initialize(standard.standard, standard.spectrum) == KVT_OK;
    inForce_ = isUp ? standard : Standard();
    tuning_ = Tuning::Never;
    SleepFor(kSettlingTime);
}

// The order counts: the standard comes first, because bringing it up resets tuning_ and decides
// which demodulator ApplyDemodulator addresses, and the frequency comes last. The caller holds
// mutex_.
void FrontEnd::ConfigureReceiver(const _QUELDO_CONFIG_t& config, Steps steps) {
    if (steps.initialiseStandard || inForce_ != StandardOf(config)) {
        Initialise(StandardOf(config));
    } else if (variant_ == BoardVariant::UsReceiver) {
        SleepFor(kSettlingTime);
    }
    // A receiver that has just been brought up locks only after the other steps, asked for or not.
    const bool isFresh = tuning_ == Tuning::Never;
    if (steps.applyDemodulator || isFresh) ApplyDemodulator(config);
    if (steps.setPath) device_.KorvatAPlus_Input_SetPath(KVT_RX_RF);
    if (steps.tune || isFresh) {
        // Refused is not Never, so a refused frequency is not tried again by itself: that takes a
        // tune step or a new bring-up.
        tuning_ =
            device_.KorvatAPlus_Tuner_SetFreq(FrequencyHz(config)) == KVT_OK ? Tuning::Done : Tuning::Refused;
    }
}

void FrontEnd::ApplyDemodulator(const _QUELDO_CONFIG_t& config) {
    // Goes by the standard in force, not the configured one, so nothing is sent after a failed
    // bring-up. The US standards have no settings here and fall to the default.
    switch (inForce_.standard) {
        case KVT_TUNER_DVB_T:
            device_.KorvatAPlus_Set_Demod_DVB_T(Pick(kBandwidthsHz, config.dvbT.s4_Bandwidth),
                                                config.dvbT.s4_Stream);
            break;
        case KVT_TUNER_DVB_T2:
            device_.KorvatAPlus_Set_Demod_DVB_T2(Pick(kBandwidthsHz, config.dvbT2.s4_Bandwidth),
                                                 config.dvbT2.s4_PlpId, config.dvbT2.s4_LockMode);
            break;
        case KVT_TUNER_DVB_C:
            device_.KorvatAPlus_Set_Demod_DVB_C(config.dvbC.u4_SymbolRate, config.dvbC.s4_Constellation - 1);
            break;
        case KVT_TUNER_DVB_C2:
            device_.KorvatAPlus_Set_Demod_DVB_C2(config.dvbC2.s4_DataSliceId, config.dvbC2.s4_PlpId);
            break;
        default: break;
    }
}

// After a refused frequency the tuner is still on the one before, whose lock says nothing.
std::optional<RfSample> FrontEnd::Sample() {
    const std::lock_guard lock(mutex_);
    if (!device_.CheckDevice()) return std::nullopt;
    // A board without a receiver returns this as it is: unlocked, with zero levels.
    RfSample sample;
    if (variant_ == BoardVariant::UsReceiver) {
        // One failed reading discards the whole sample, so a caller never gets a mix of fresh and
        // default values.
        if (device_.KorvatAPlus_Tuner_GetSyncLock(&sample.locked) != KVT_OK ||
            device_.KorvatAPlus_Tuner_GetSNR(&sample.merDb) != KVT_OK ||
            device_.KorvatAPlus_Tuner_GetRSSI(&sample.powerDbm) != KVT_OK) {
            return std::nullopt;
        }
        sample.locked = sample.locked && tuning_ != Tuning::Refused;
    } else if (variant_ == BoardVariant::EuReceiver) {
        const RfStatusEu status = ReadEuStatus(inForce_.standard);
        // With lock, a C/N of 30 dB is given as an MER of 28 dB; without lock the MER is 0.
        // ReadEuStatus has already cleared the locks after a refused frequency, so that needs no
        // check here. The cast drops the fraction of the level: -52.7 becomes -52.
        sample = {status.IsLocked(), status.IsLocked() ? status.merDb - kMerBelowCnDb : 0,
                  static_cast<int32_t>(status.levelDbm)};
    }
    return sample;
}

std::optional<RfStatusEu> FrontEnd::EuStatus(_QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e standard) {
    const std::lock_guard lock(mutex_);
    if (variant_ != BoardVariant::EuReceiver) return std::nullopt;
    // Reads the standard the caller names, which need not be the one in force.
    return ReadEuStatus(Pick(kEuStandards, standard));
}

// Takes no lock, as Sample and EuStatus already hold mutex_. A standard outside the four EU ones
// gives a default status.
RfStatusEu FrontEnd::ReadEuStatus(KVT_TunerStandard_e standard) {
    RfStatusEu status;
    switch (standard) {
        case KVT_TUNER_DVB_T: status = ReadStatus(device_, &CKvtAPI::KorvatAPlus_Get_Status_DVB_T); break;
        case KVT_TUNER_DVB_T2: status = ReadStatus(device_, &CKvtAPI::KorvatAPlus_Get_Status_DVB_T2); break;
        case KVT_TUNER_DVB_C: status = ReadStatus(device_, &CKvtAPI::KorvatAPlus_Get_Status_DVB_C); break;
        case KVT_TUNER_DVB_C2: status = ReadStatus(device_, &CKvtAPI::KorvatAPlus_Get_Status_DVB_C2); break;
        default: break;
    }
    // Only the locks are cleared; the levels and the signal details stay as read.
    if (tuning_ == Tuning::Refused) status.demodulatorLock = status.streamLock = 0;
    return status;
}

_QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_ FrontEnd::T2PlpInfo(int index) {
    // Zeroed first because the result of the call is not looked at: fields the library leaves
    // alone read as 0.
    _KvtAPlus_PlpInfo_DVB_T2_ plp{};
    Call(&CKvtAPI::KorvatAPlus_Get_PlpInfo_DVB_T2, index, &plp);
    // Joins a field that is split over two bytes: with 4 low bits, a high part of 2 and a low part
    // of 5 give 37. Anything above 255 is cut off by the cast.
    const auto join = [](uint8_t high, int lowBits, uint8_t low) {
        return static_cast<uint8_t>((high << lowBits) + low);
    };
    // maxBlocks is joined in 16 bits instead of with `join`, as a high part of 2 shifted by 7 is
    // already 256.
    return {.id = plp.u1_PlpId,
            .type = plp.u1_PlpType,
            .payloadType = plp.u1_PlpPayloadType,
            .ffFlag = plp.u1_FfFlag,
            .firstRfIndex = plp.u1_FirstRfIdx,
            .firstFrameIndex = join(plp.u1_FirstFrameIdxMsb, 4, plp.u1_FirstFrameIdxLsb),
            .groupId = join(plp.u1_PlpGroupIdMsb, 4, plp.u1_PlpGroupIdLsb),
            .codeRate = plp.u1_PlpCod,
            .modulation = join(plp.u1_PlpModMsb, 2, plp.u1_PlpModLsb),
            .rotation = plp.u1_PlpRot,
            .fecType = plp.u1_PlpFecType,
            .maxBlocks = static_cast<uint16_t>((plp.u1_PlpNumBlocksMaxMsb << 7) + plp.u1_PlpNumBlocksMaxLsb),
            .frameInterval = join(plp.u1_FrameIntervalMsb, 7, plp.u1_FrameIntervalLsb),
            .timeInterleavingLength = join(plp.u1_TimeIlLengthMsb, 7, plp.u1_TimeIlLengthLsb),
            .timeInterleavingType = plp.u1_TimeIlType,
            .inBandAFlag = plp.u1_InBandAFlag,
            .inBandBFlag = plp.u1_InBandBFlag,
            .mode = plp.u1_PlpMode,
            .staticFlag = plp.u1_StaticFlag,
            .staticPaddingFlag = plp.u1_StaticPaddingFlag};
}

}  // namespace strevan
