// The DVB-T2 parameters.
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/include/modulator2.h"
#include "kvt2api/standards/coders.h"
#include "kvt2api/standards/settings.h"

using namespace strevan;

namespace {

constexpr size_t kMaxMessageLength = 999;

uint32_t CheckStore() {
    return gc_DvbT2Params ? KVT_OK : KVT_FAILED;
}

uint32_t CheckParameters() {
    return gc_DvbT2Params->IsParamValid(dvbT2Message) == CParamControl::kValid ? KVT_OK : KVT_T2_INVALID;
}

template <class Value>
uint32_t Store(void (CParamControl::*setter)(Value), Value value) {
    KVT_TRY(CheckStore());
    (*gc_DvbT2Params.*setter)(value);
    return KVT_OK;
}

template <class Value>
uint32_t StoreAndCheck(void (CParamControl::*setter)(Value), Value value) {
    KVT_TRY(Store(setter, value));
    return CheckParameters();
}

template <class Value>
uint32_t Store(int index, Value _DVBT2_PLP_Infor::*field, Value value) {
    KVT_TRY(CheckStore());
    _DVBT2_PLP_Infor* plp = gc_DvbT2Params->Plp(index);
    return plp != nullptr ? Set(plp->*field, value) : KVT_BAD_ARGUMENT;
}

template <class Value>
uint32_t StoreAndCheck(int index, Value _DVBT2_PLP_Infor::*field, Value value) {
    KVT_TRY(Store(index, field, value));
    return CheckParameters();
}

}  // namespace

uint32_t CKvtAPI::DVBT2_ParseStream(const KVT_Path& path, bool isT2Mi, bool replace) {
    KVT_TRY(CheckStore());
    if (pumpState_ == KVT_PUMP_STOP) KVT_TRY(PumpSetState(KVT_PUMP_FLUSH));
    if (gc_DvbT2Params->AddFileIfT2Stream(path.path, isT2Mi, replace, dvbT2Message) !=
        CParamControl::kAdded) {
        return KVT_T2_FILE_REFUSED;
    }
    return DVBT2_SetBW(gc_DvbT2Params->System().e_Bandwidth);
}

uint32_t CKvtAPI::DVBT2_SetBW(_DVBT2_BW_e bandwidth) {
    KVT_TRY(CheckModulator2());
    KVT_TRY(CheckStore());
    KVT_TRY(ChangeMode([=] { return gc_Modulator2.SetBandWidth(BandwidthMhz(bandwidth)); }));
    return StoreAndCheck(&CParamControl::SetBandwidth, bandwidth);
}

uint32_t CKvtAPI::DVBT2_SetFFT(_DVBT2_FFT_SIZE_e fft) {
    return StoreAndCheck(&CParamControl::SetFft, fft);
}

uint32_t CKvtAPI::DVBT2_SetGuardInterval(_DVBT2_GI_e guard) {
    return StoreAndCheck(&CParamControl::SetGuradInterval, guard);
}

uint32_t CKvtAPI::DVBT2_SetL1MOD(_DVBT2_L1PostMod_e modulation) {
    return StoreAndCheck(&CParamControl::SetL1Mod, modulation);
}

uint32_t CKvtAPI::DVBT2_SetPilotPattern(_DVBT2_PP_e pattern) {
    return StoreAndCheck(&CParamControl::SetPilotPattern, pattern);
}

uint32_t CKvtAPI::DVBT2_SetT2FramesPerSuperFrame(int count) {
    return StoreAndCheck(&CParamControl::SetNumT2Frames, count);
}

uint32_t CKvtAPI::DVBT2_SetDataSymbolsN(int count) {
    return StoreAndCheck(&CParamControl::SetNumDataSymbols, count);
}

uint32_t CKvtAPI::DVBT2_SetSubSlicesN(int count) {
    return StoreAndCheck(&CParamControl::SetSubSliceFerFrame, count);
}

uint32_t CKvtAPI::DVBT2_SetBwtExt(bool extended) {
    return StoreAndCheck(&CParamControl::SetBwtExt, extended);
}

uint32_t CKvtAPI::DVBT2_SetT2SystemID(int id) {
    return Store(&CParamControl::SetT2SystemId, id);
}

uint32_t CKvtAPI::DVBT2_SetNetworkID(int id) {
    return Store(&CParamControl::SetNetworkId, id);
}

uint32_t CKvtAPI::DVBT2_SetCellID(int id) {
    return Store(&CParamControl::SetCellId, id);
}

uint32_t CKvtAPI::DVBT2_SetPlpMaxBlock(int plp, int count) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::s4_MaxBlocks, count);
}

uint32_t CKvtAPI::DVBT2_SetPlpMapping(int plp, _DVBT2_PLP_MAPPING_e mapping) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::e_Constellation, mapping);
}

uint32_t CKvtAPI::DVBT2_SetPlpCodeRate(int plp, _KVT_DVBT2_LDPC_e rate) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::e_CodeRate, rate);
}

uint32_t CKvtAPI::DVBT2_SetPlpFecType(int plp, _DVBT2_FECTYPE_e type) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::e_FecType, type);
}

uint32_t CKvtAPI::DVBT2_SetIntrlType(int plp, int type) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::s4_TimeIlType, type);
}

uint32_t CKvtAPI::DVBT2_SetIntrlLength(int plp, int length) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::s4_TimeIlLength, length);
}

uint32_t CKvtAPI::DVBT2_SetFrameInterval(int plp, int interval) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::s4_FrameInterval, interval);
}

uint32_t CKvtAPI::DVBT2_SetPlpType(int plp, _DVBT2_PlpType_e type) {
    return StoreAndCheck(plp, &_DVBT2_PLP_Infor::e_PlpType, type);
}

uint32_t CKvtAPI::DVBT2_SetPlpRotation(int plp, bool on) {
    return Store(plp, &_DVBT2_PLP_Infor::b_Rotation, on);
}

uint32_t CKvtAPI::DVBT2_GetPlpN(int* count) const {
    KVT_TRY(CheckStore());
    return Set(*count, gc_DvbT2Params->System().s4_PlpCount);
}

uint32_t CKvtAPI::DVBT2_GetPlpParam(int plp, _DVBT2_PLP_Infor* parameters) const {
    KVT_TRY(CheckStore());
    const _DVBT2_PLP_Infor* stored = gc_DvbT2Params->Plp(plp);
    return stored != nullptr ? Set(*parameters, *stored) : KVT_BAD_ARGUMENT;
}

uint32_t CKvtAPI::DVBT2_GetGeneralParam(_DVBT2_SYSTEM_Infor* parameters) const {
    KVT_TRY(CheckStore());
    return Set(*parameters, gc_DvbT2Params->System());
}

uint32_t CKvtAPI::DVBT2_GetDmaSize(uint32_t* bytes) const {
    KVT_TRY(CheckStore());
    DvbT2Coder* coder = Installed<DvbT2Coder>();
    return coder != nullptr ? Set(*bytes, coder->GetDmaSize() * sizeof(uint16_t)) : KVT_FAILED;
}

uint32_t CKvtAPI::DVBT2_GetError(wchar_t* text, int& count) const {
    count = static_cast<int>(std::min(dvbT2Message.size(), kMaxMessageLength));
    std::copy_n(dvbT2Message.begin(), count, text);
    return KVT_OK;
}
