// Until the receiver is there, its operations fail.
#include "kvt2api/include/kvt_api.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

[[gnu::weak]] int32_t CKvtAPI::KorvatAPlus_Tuner_CountDevice() {
    return 0;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Tuner_Standard_Initialize(KVT_TunerStandard_e standard,
                                                                      KvtAPlus_SpectrumInverted_t spectrum) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Tuner_SetFreq(uint32_t hz) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Tuner_GetFreqSpec(uint32_t* minHz, uint32_t* maxHz) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Input_SetPath(_KvtAPlus_RxPath_e path) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Input_SetPortType(_KvtAPlus_PortType_e type) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Output_SetPortType(_KvtAPlus_PortType_e type) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Output_is_SMPTE_SetPLL(_KvtAPlus_SMPTE_PLLType_e preset) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Tuner_GetSyncLock(bool* locked) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Tuner_GetSNR(double* db) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Tuner_GetRSSI(int32_t* dbm) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_T(int32_t bandwidthHz, int32_t stream) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_T2(int32_t bandwidthHz, int32_t plpId,
                                                             int32_t lockMode) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_C(uint32_t symbolRate, int32_t constellation) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_C2(int32_t dataSliceId, int32_t plpId) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_T(_KvtAPlus_Status_DVB_T_* status) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_T2(_KvtAPlus_Status_DVB_T2_* status) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_C(_KvtAPlus_Status_DVB_C_* status) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_C2(_KvtAPlus_Status_DVB_C2_* status) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_PlpInfo_DVB_T2(int32_t plpIndex,
                                                               _KvtAPlus_PlpInfo_DVB_T2_* info) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_TxID_DVB_T2(_KvtAPlus_TxID_DVB_T2_* id) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_SysInfo_DVB_C2(_KvtAPlus_SysInfo_DVB_C2_* info) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_DsInfo_DVB_C2(int32_t dataSliceIndex,
                                                              _KvtAPlus_DsInfo_DVB_C2_* info) {
    return KVT_UNSUPPORTED;
}
[[gnu::weak]] uint32_t CKvtAPI::KorvatAPlus_Get_PlpInfo_DVB_C2(int32_t dataSliceIndex, int32_t plpIndex,
                                                               _KvtAPlus_PlpInfo_DVB_C2_* info) {
    return KVT_UNSUPPORTED;
}
