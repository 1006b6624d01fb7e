// The settings of ISDB-T, T-DMB and DTMB.
#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/include/modulator_base.h"
#include "kvt2api/pump/output_path.h"
#include "kvt2api/standards/coders.h"
#include "kvt2api/standards/settings.h"

using namespace strevan;

namespace {

bool IsLayer(KVT_ISDB_T_Layer_e layer) {
    return layer >= KVT_ISDB_T_LAYER_A && layer <= KVT_ISDB_T_LAYER_C;
}

}  // namespace

uint32_t CKvtAPI::ISDBT_IsISDBT_TS(const KVT_Path& path, bool* isIsdbt) {
    return Set(*isIsdbt, RecogniseIsdbInput(path.path) != IsdbInput::Unknown);
}

uint32_t CKvtAPI::ISDBT_SetParameter(KVT_ISDB_T_Layer_e layer, _ISDB_Layer_Parameter_t parameters) {
    KVT_TRY(CheckOpen());
    if (!IsLayer(layer)) return KVT_BAD_ARGUMENT;
    isdbSettings.layers[layer] = parameters;
    return KVT_FAILED;
}

uint32_t CKvtAPI::ISDBT_SetOfdmConfig(_ISDB_OfdmConfig_t config) {
    KVT_TRY(CheckOpen());
    isdbSettings.ofdm = IsdbOfdmConfig(config.u1_Mode, config.u1_GuardInterval);
    return KVT_FAILED;
}

uint32_t CKvtAPI::ISDBT_GetParameter(_ISDB_Layer_Parameter_t* a, _ISDB_Layer_Parameter_t* b,
                                     _ISDB_Layer_Parameter_t* c, _ISDB_OfdmConfig_t* config) const {
    KVT_TRY(Answer(config, isdbSettings.ofdm));
    *a = isdbSettings.layers[KVT_ISDB_T_LAYER_A];
    *b = isdbSettings.layers[KVT_ISDB_T_LAYER_B];
    return Set(*c, isdbSettings.layers[KVT_ISDB_T_LAYER_C]);
}

_ISDB_Layer_Parameter_t CKvtAPI::ISDBT_GetLayerParameter(KVT_ISDB_T_Layer_e layer) const {
    return IsLayer(layer) ? isdbSettings.layers[layer] : _ISDB_Layer_Parameter_t{};
}

_ISDB_OfdmConfig_t CKvtAPI::ISDBT_GetOfdmConfig() const {
    return isdbSettings.ofdm;
}

uint32_t CKvtAPI::ISDBT_SetFullSegOut(bool on) {
    const bool partialReception = isdbSettings.layers[KVT_ISDB_T_LAYER_A].u1_Segments == 1;
    return on || partialReception ? Set(isdbSettings.fullSegmentOutput, on) : KVT_FAILED;
}

uint32_t CKvtAPI::ISDBT_GetFullSegOut(bool* on) const {
    return Set(*on, isdbSettings.fullSegmentOutput);
}

uint32_t CKvtAPI::ISDBT_GetLayerSrcBitRate(uint32_t* rate, KVT_ISDB_T_Layer_e layer) const {
    return IsLayer(layer) ? Set(*rate, 0) : KVT_BAD_ARGUMENT;
}

uint32_t CKvtAPI::ISDBT_GetLayerOutBitRate(uint32_t* rate, KVT_ISDB_T_Layer_e layer) const {
    KVT_TRY(CheckOpen());
    return ISDBT_GetLayerSrcBitRate(rate, layer);
}

uint32_t CKvtAPI::T_DMB_Parse(const uint8_t* data, uint32_t length, bool descramble) {
    if (!descramble || length > kMaxScrambledSize) return gc_T_DMB.Parse({data, length});
    Bytes copy(data, data + length);
    DescrambleEti(copy);
    return gc_T_DMB.Parse(copy);
}

uint32_t CKvtAPI::T_DMB_GetMode(int* mode) const {
    return Answer(mode, gc_T_DMB.mode);
}

uint32_t CKvtAPI::T_DMB_GetBufferOffset(int* offset) const {
    return Answer(offset, gc_T_DMB.bufferOffset);
}

uint32_t CKvtAPI::T_DMB_GetFramePhase(int* phase) const {
    return Answer(phase, gc_T_DMB.framePhase);
}

uint32_t CKvtAPI::T_DMB_SetTii(bool on, uint8_t main, uint8_t sub) {
    KVT_TRY(CheckOpen());
    gc_T_DMB.tiiOn = on;
    gc_T_DMB.tiiMain = main;
    return Set(gc_T_DMB.tiiSub, sub);
}

uint32_t CKvtAPI::T_DMB_GetTii(bool* on, uint8_t* main, uint8_t* sub) const {
    KVT_TRY(Answer(on, gc_T_DMB.tiiOn));
    *main = gc_T_DMB.tiiMain;
    return Set(*sub, gc_T_DMB.tiiSub);
}

uint32_t CKvtAPI::DTMB_Initial() {
    KVT_TRY(CheckOpen());
    if (DtmbCoder* coder = Installed<DtmbCoder>()) coder->Initial();
    return KVT_OK;
}

uint32_t CKvtAPI::DTMB_SetMode(_t_KVT_DTMB_CONFIG config, uint32_t* frameBytes) {
    KVT_TRY(CheckOpen());
    const auto capacity = DtmbCapacityOf(config);
    if (!capacity) return KVT_FAILED;
    KVT_TRY(ChangeMode([&] { return Modulator()->DTMB_SetMode(config); }));
    KVT_TRY(DTMB_Initial());
    outputPath.Ring().Clear();
    if (DtmbCoder* coder = Installed<DtmbCoder>()) outputPath.SetChunkSize(coder->GetDmaSize(config));
    dtmbSettings.config = config;
    return Set(*frameBytes, capacity->unitBytes);
}

uint32_t CKvtAPI::DTMB_IsDTMBTS(const KVT_Path& path, uint32_t* startOffset, uint32_t* frameBytes) {
    KVT_TRY(CheckOpen());
    const auto source = AnalyseSourceFile(path.path);
    if (!source) return KVT_FAILED;
    dtmbSettings.sourceBitRate = static_cast<int>(Rounded(source->bitRate));
    KVT_TRY(DTMB_SetMode(dtmbSettings.config, frameBytes));
    return Set(*startOffset, source->grid.firstSync);
}

uint32_t CKvtAPI::DTMB_GetMode(_t_KVT_DTMB_CONFIG* config) const {
    return Answer(config, dtmbSettings.config);
}

uint32_t CKvtAPI::DTMB_GetSrcBitRate(int* rate) const {
    return Answer(rate, dtmbSettings.sourceBitRate);
}

uint32_t CKvtAPI::DTMB_GetOutBitRate(int* rate) const {
    return Answer(rate, DtmbCapacityOf(dtmbSettings.config).value_or(DtmbCapacity{}).bitRate);
}

uint32_t CKvtAPI::DTMB_GetRevision(_t_KVT_DTMB_CONFIG config, double* revision, int packetSize) const {
    return Answer(revision, CalcDtmbRevision(config.u4_Constellation, config.u4_CodeRate, packetSize));
}
