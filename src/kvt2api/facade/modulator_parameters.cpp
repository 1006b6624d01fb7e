// The parameters of the standards that the modulator codes by itself.
#include <algorithm>
#include <bit>

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/include/modulator2.h"

using namespace strevan;

namespace {

constexpr uint32_t kQamBConstellation = 0x0F;
constexpr uint32_t kQamBInterleaving = 0xF0;

constexpr uint32_t Pack(uint32_t mask, uint32_t value) {
    return value << std::countr_zero(mask) & mask;
}

constexpr uint32_t Unpack(uint32_t mask, uint32_t word) {
    return (word & mask) >> std::countr_zero(mask);
}

}  // namespace

uint32_t CKvtAPI::GetScaled(uint32_t (CModulatorBase::*getter)(double*), double factor, uint32_t* value) {
    KVT_TRY(Answer(value, 0));
    KVT_TRY(CheckModulator());
    double figure = 0;
    KVT_TRY((Modulator()->*getter)(&figure));
    return Set(*value, Rounded(figure * factor));
}

uint32_t CKvtAPI::GetBitRate(uint32_t* rate) {
    return GetScaled(&CModulatorBase::GetBitRate, 1e3, rate);
}

uint32_t CKvtAPI::GetSymRate(uint32_t* rate) {
    return GetScaled(&CModulatorBase::GetSymRate, 1e3, rate);
}

uint32_t CKvtAPI::GetBandWidth(uint32_t* hz) {
    return GetScaled(&CModulatorBase::GetBandWidth, 1e6, hz);
}

uint32_t CKvtAPI::CW_SetLevel_20dBm() {
    KVT_TRY(CheckModulator());
    return Modulator()->CW_SetLevel_20dBm();
}

uint32_t CKvtAPI::CW_SetLevelCtrl(uint16_t level) {
    if (IsReceiver()) return CheckOpen();
    KVT_TRY(CheckModulator());
    level = std::min(level, CW_GetLevelCtrlMax());
    return IsFirstModulator() ? gc_Modulator.Write(CModulator::kCwLevel, level)
                              : gc_Modulator2.Write(CModulator2::kCwLevel, level * 0x10001U);
}

uint32_t CKvtAPI::CW_GetLevelCtrl(uint16_t* level) {
    if (IsReceiver()) return Answer(level, 0);
    KVT_TRY(CheckModulator());
    if (IsFirstModulator()) return gc_Modulator.Read(CModulator::kCwLevel, level);
    uint32_t word = 0;
    KVT_TRY(gc_Modulator2.Read(CModulator2::kCwLevel, &word));
    return Set(*level, word);
}

uint16_t CKvtAPI::CW_GetLevelCtrl_20dBm() const {
    return Modulator() != nullptr ? Modulator()->CW_GetLevelCtrl_20dBm() : 0;
}

uint16_t CKvtAPI::CW_GetLevelCtrlMax() const {
    return Modulator() != nullptr ? Modulator()->CW_GetLevelCtrlMax() : 0;
}

uint32_t CKvtAPI::CW_GetSymRate(uint32_t* rate) {
    *rate = 0;
    if (Modulator() == nullptr) return KVT_UNSUPPORTED;
    double kbaud = 0;
    KVT_TRY(Modulator()->GetSymRate(&kbaud));
    return Set(*rate, Rounded(kbaud * 1000));
}

uint32_t CKvtAPI::DVB_TH_SetBandWidth(uint8_t mhz) {
    return ChangeClocks([&] { return Modulator()->SetBandWidth(mhz); });
}

uint32_t CKvtAPI::DVB_TH_GetBandWidth(uint8_t* mhz) {
    KVT_TRY(Answer(mhz, 0));
    uint32_t hz = 0;
    KVT_TRY(GetBandWidth(&hz));
    return Set(*mhz, hz / 1'000'000);
}

uint32_t CKvtAPI::DVB_TH_SetMode(bool cellIdEnable, KVT_DVB_TH_Interleaver_e interleaver, bool mpeFec,
                                 bool timeSlicing, bool dvbH, KVT_DVB_TH_GuardInt_e guard,
                                 KVT_DVB_TH_TxMode_e mode, KVT_DVB_TH_Constel_e constellation,
                                 KVT_DVB_TH_CodeRate_e rate) {
    const uint16_t word = Pack(kCellIDEn, cellIdEnable) | Pack(kInterleaver, interleaver) |
                          Pack(kMPE_FEC, mpeFec) | Pack(kTimeSlicing, timeSlicing) | Pack(kDVBHEnable, dvbH) |
                          Pack(kGuardInt, guard) | Pack(kTxMode, mode) | Pack(kConstel, constellation) |
                          Pack(kCodeRate, rate);
    return ChangeMode([&] { return Modulator()->DVB_TH_SetMode({word}); });
}

uint32_t CKvtAPI::DVB_TH_GetMode(bool* cellIdEnable, KVT_DVB_TH_Interleaver_e* interleaver, bool* mpeFec,
                                 bool* timeSlicing, bool* dvbH, KVT_DVB_TH_GuardInt_e* guard,
                                 KVT_DVB_TH_TxMode_e* mode, KVT_DVB_TH_Constel_e* constellation,
                                 KVT_DVB_TH_CodeRate_e* rate) {
    KVT_TRY(CheckModulator());
    DVB_TH_Mode_u word{};
    KVT_TRY(Modulator()->DVB_TH_GetMode(&word));
    Set(*cellIdEnable, word.bf1_CellIDEn);
    Set(*interleaver, word.bf1_Interleaver);
    Set(*mpeFec, word.bf2_MPE_FEC);
    Set(*timeSlicing, word.bf2_TimeSlicing);
    Set(*dvbH, word.bf1_DVBHEnable);
    Set(*guard, word.bf2_GuardInt);
    Set(*mode, word.bf2_TxMode);
    Set(*constellation, word.bf2_Constellation);
    return Set(*rate, word.bf3_CodeRate);
}

uint32_t CKvtAPI::SetDvbThField(DvbThField field, uint32_t value) {
    KVT_TRY(CheckModulator());
    DVB_TH_Mode_u word{};
    KVT_TRY(Modulator()->DVB_TH_GetMode(&word));
    word.u2_Value = (word.u2_Value & ~field) | Pack(field, value);
    return ChangeMode([&] { return Modulator()->DVB_TH_SetMode(word); });
}

uint32_t CKvtAPI::ReadDvbThField(DvbThField field, uint32_t* value) {
    KVT_TRY(CheckModulator());
    DVB_TH_Mode_u word{};
    KVT_TRY(Modulator()->DVB_TH_GetMode(&word));
    return Set(*value, Unpack(field, word.u2_Value));
}

uint32_t CKvtAPI::DVB_TH_SetCellID(uint16_t id) {
    return ChangeMode([&] {
        return IsFirstModulator() ? gc_Modulator.Write(CModulator::kCellId, id)
                                  : gc_Modulator2.DVB_TH_SetCellID(id);
    });
}

uint32_t CKvtAPI::DVB_TH_GetCellID(uint16_t* id) {
    KVT_TRY(CheckModulator());
    return IsFirstModulator() ? gc_Modulator.Read(CModulator::kCellId, id)
                              : gc_Modulator2.DVB_TH_GetCellID(id);
}

uint32_t CKvtAPI::DVB_C_SetConstel(KVT_DVB_C_Constel_e constellation) {
    return ChangeMode([&] { return Modulator()->DVB_C_SetConst(constellation); });
}

uint32_t CKvtAPI::DVB_C_GetConstel(KVT_DVB_C_Constel_e* constellation) {
    KVT_TRY(CheckModulator());
    return Modulator()->DVB_C_GetConst(constellation);
}

uint32_t CKvtAPI::DVB_C_SetSymRate(uint32_t rate) {
    return ChangeClocks([&] { return Modulator()->SetSymRate(rate / 1000.0); });
}

uint32_t CKvtAPI::DVB_C_GetSymRate(uint32_t* rate) {
    KVT_TRY(CheckModulator());
    return GetSymRate(rate);
}

uint32_t CKvtAPI::DVB_C_SetBitRate(uint32_t rate) {
    return ChangeClocks([&] { return Modulator()->SetBitRate(rate / 1000.0); });
}

uint32_t CKvtAPI::ReadQamBMode(uint32_t* word) {
    KVT_TRY(CheckModulator());
    uint16_t low = 0;
    if (IsFirstModulator()) {
        KVT_TRY(gc_Modulator.Read(CModulator::kMode, &low));
    } else {
        KVT_TRY(gc_Modulator2.Read(CModulator2::kMode, word));
        low = *word;
    }
    return Set(*word, low);
}

uint32_t CKvtAPI::UpdateQamBMode(uint32_t mask, uint32_t bits) {
    uint32_t word = 0;
    KVT_TRY(ReadQamBMode(&word));
    word = (word & ~mask) | bits;
    return ChangeClocks([&] {
        return IsFirstModulator() ? gc_Modulator.Write(CModulator::kMode, word)
                                  : gc_Modulator2.Write(CModulator2::kMode, word);
    });
}

uint32_t CKvtAPI::QAM_B_SetMode(KVT_QAM_B_Constel_e constellation, KVT_QAM_B_Interleaving_e interleaving) {
    return UpdateQamBMode(kQamBConstellation | kQamBInterleaving,
                          Pack(kQamBConstellation, constellation) | Pack(kQamBInterleaving, interleaving));
}

uint32_t CKvtAPI::QAM_B_SetConstel(KVT_QAM_B_Constel_e constellation) {
    return UpdateQamBMode(kQamBConstellation, Pack(kQamBConstellation, constellation));
}

uint32_t CKvtAPI::QAM_B_SetInterleaving(KVT_QAM_B_Interleaving_e interleaving) {
    return UpdateQamBMode(kQamBInterleaving, Pack(kQamBInterleaving, interleaving));
}

uint32_t CKvtAPI::QAM_B_GetMode(KVT_QAM_B_Constel_e* constellation, KVT_QAM_B_Interleaving_e* interleaving) {
    uint32_t word = 0;
    KVT_TRY(ReadQamBMode(&word));
    Set(*constellation, Unpack(kQamBConstellation, word));
    return Set(*interleaving, Unpack(kQamBInterleaving, word));
}

uint32_t CKvtAPI::QAM_B_GetConstel(KVT_QAM_B_Constel_e* constellation) {
    KVT_QAM_B_Interleaving_e interleaving{};
    return QAM_B_GetMode(constellation, &interleaving);
}

uint32_t CKvtAPI::QAM_B_GetInterleaving(KVT_QAM_B_Interleaving_e* interleaving) {
    KVT_QAM_B_Constel_e constellation{};
    return QAM_B_GetMode(&constellation, interleaving);
}

uint32_t CKvtAPI::DVB_S_SetConstel(KVT_DVB_S_Constel_e /*constellation*/) {
    return CheckModulator2();
}

uint32_t CKvtAPI::DVB_S_GetConstel(KVT_DVB_S_Constel_e* constellation) {
    KVT_TRY(CheckModulator2());
    return Set(*constellation, KVT_DVB_S_QPSK);
}

uint32_t CKvtAPI::DVB_S_SetCodeRate(KVT_DVB_S_CodeRate_e rate) {
    KVT_TRY(CheckModulator2());
    return ChangeMode([rate] { return gc_Modulator2.DVB_S_SetCodeRate(rate); });
}

uint32_t CKvtAPI::DVB_S_GetCodeRate(KVT_DVB_S_CodeRate_e* rate) {
    KVT_TRY(CheckModulator2());
    return gc_Modulator2.DVB_S_GetCodeRate(rate);
}

uint32_t CKvtAPI::DVB_S_SetSymRate(uint32_t rate) {
    KVT_TRY(CheckModulator2());
    return DVB_C_SetSymRate(rate);
}

uint32_t CKvtAPI::DVB_S_GetSymRate(uint32_t* rate) {
    KVT_TRY(CheckModulator2());
    return GetSymRate(rate);
}

uint32_t CKvtAPI::DVB_S_GetBitRate(uint32_t* rate) {
    KVT_TRY(Answer(rate, 0));
    KVT_TRY(CheckModulator2());
    return GetBitRate(rate);
}

uint32_t CKvtAPI::DVB_S_GetBandWidth(uint32_t* hz) {
    KVT_TRY(Answer(hz, 0));
    KVT_TRY(CheckModulator2());
    return GetBandWidth(hz);
}
