// The DVB-S2 parameters, which the remultiplexer holds and the modulator follows.
#include "kvt2api/include/dvb_s2.h"

#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/facade/sync_bracket.h"
#include "kvt2api/include/kvt_api.h"

using namespace strevan;

namespace {

_DVBS2_MAPPING_e MappingOf(KVT_DVB_S2_Constel_e constellation) {
    return static_cast<_DVBS2_MAPPING_e>(static_cast<uint32_t>(constellation) + DVBS2_QPSK);
}

KVT_DVB_S2_Constel_e Constellation() {
    return static_cast<KVT_DVB_S2_Constel_e>(gc_DvbS2Remux.GetMapping() - DVBS2_QPSK);
}

}  // namespace

uint32_t CKvtAPI::ApplyDvbS2Mode() {
    const _DVBS2_RO_e rollOff = gc_DvbS2Remux.GetRollOff();
    const bool named = rollOff == KVT_DVB_S2_ALPHA_0_35 || rollOff == KVT_DVB_S2_ALPHA_0_20;
    KVT_TRY(gc_Modulator2.DVBS2_SetMode(Constellation(), gc_DvbS2Remux.GetLdpcRate(),
                                        named ? rollOff : KVT_DVB_S2_ALPHA_0_25,
                                        gc_DvbS2Remux.GetPilotInsert() != 0));
    KVT_TRY(gc_KorvatPCI.Korvat2SetFrameSize(gc_DvbS2Remux.GetBchMsgSize() / 8));
    return gc_Modulator2.SetSymRate(gc_DvbS2Remux.GetSymbolRate());
}

uint32_t CKvtAPI::ChangeDvbS2(const std::function<int()>& accepted) {
    KVT_TRY(CheckModulator2());
    if (accepted() == 0) return KVT_FAILED;
    gc_DvbS2.Init();
    // Under another type the mode waits for ModulatorInit(), and after a flush for the pump's start.
    if (broadcastType_ != KVT_BC_DVB_S2) return KVT_OK;
    KVT_TRY(ApplyDvbS2Mode());
    return pumpState_ == KVT_PUMP_FLUSH ? KVT_OK : ResyncModulator();
}

uint32_t CKvtAPI::DVBS2_Initial() {
    KVT_TRY(CheckModulator2());
    gc_DvbS2Remux.Init();
    gc_DvbS2.Init();
    return KVT_OK;
}

uint32_t CKvtAPI::DVBS2_ParseStream(const KVT_Path& path) {
    return ChangeDvbS2([&] { return gc_DvbS2.ParseStream(path); });
}

uint32_t CKvtAPI::DVBS2_SetParam(uint32_t symbolRate, KVT_DVB_S2_Constel_e constellation,
                                 KVT_DVB_S2_CodeRate_e rate, bool pilots, KVT_DVB_S2_Alpha_e rollOff) {
    return ChangeDvbS2(
        [&] { return gc_DvbS2Remux.SetParam(symbolRate, MappingOf(constellation), rate, pilots, rollOff); });
}

uint32_t CKvtAPI::DVBS2_SetSymRate(uint32_t rate) {
    return ChangeDvbS2([rate] { return gc_DvbS2Remux.SetSymbolRate(rate / 1000.0); });
}

uint32_t CKvtAPI::DVBS2_SetConstellation(KVT_DVB_S2_Constel_e constellation) {
    return ChangeDvbS2([constellation] { return gc_DvbS2Remux.SetMapping(MappingOf(constellation)); });
}

uint32_t CKvtAPI::DVBS2_SetCodeRate(KVT_DVB_S2_CodeRate_e rate) {
    return ChangeDvbS2([rate] { return gc_DvbS2Remux.SetLdpcRate(rate); });
}

uint32_t CKvtAPI::DVBS2_SetRollOff(KVT_DVB_S2_Alpha_e rollOff) {
    return ChangeDvbS2([rollOff] { return gc_DvbS2Remux.SetRo(rollOff); });
}

uint32_t CKvtAPI::DVBS2_SetPilotInsertion(bool on) {
    return ChangeDvbS2([on] { return gc_DvbS2Remux.SetPilotInsertion(on); });
}

uint32_t CKvtAPI::DVBS2_GetSymRate(uint32_t* rate) const {
    KVT_TRY(CheckModulator2());
    return Set(*rate, Rounded(gc_DvbS2Remux.GetSymbolRate() * 1000));
}

uint32_t CKvtAPI::DVBS2_GetConstellation(KVT_DVB_S2_Constel_e* constellation) const {
    KVT_TRY(CheckModulator2());
    return Constellation() <= KVT_DVB_S2_8PSK ? Set(*constellation, Constellation()) : KVT_FAILED;
}

uint32_t CKvtAPI::DVBS2_GetCodeRate(KVT_DVB_S2_CodeRate_e* rate) const {
    KVT_TRY(CheckModulator2());
    return Set(*rate, gc_DvbS2Remux.GetLdpcRate());
}

uint32_t CKvtAPI::DVBS2_GetRollOff(KVT_DVB_S2_Alpha_e* rollOff) const {
    KVT_TRY(CheckModulator2());
    return Set(*rollOff, gc_DvbS2Remux.GetRollOff());
}

uint32_t CKvtAPI::DVBS2_GetPilotInsertion(bool* on) const {
    KVT_TRY(Answer(on, false));
    KVT_TRY(CheckModulator2());
    return Set(*on, gc_DvbS2Remux.GetPilotInsert());
}

uint32_t CKvtAPI::DVBS2_GetSrcBitRate(uint32_t* rate) const {
    KVT_TRY(CheckModulator2());
    return Set(*rate, Rounded(gc_DvbS2Remux.GetSrcRate(0) * 1000));
}

uint32_t CKvtAPI::DVBS2_GetOutBitRate(uint32_t* rate) const {
    KVT_TRY(CheckModulator2());
    return Set(*rate, Rounded(gc_DvbS2Remux.GetOutRate() * 1000));
}

uint32_t CKvtAPI::DVBS2_GetDmaSize(uint32_t* bytes) const {
    KVT_TRY(CheckModulator2());
    return Set(*bytes, gc_DvbS2.GetDmaSize());
}
