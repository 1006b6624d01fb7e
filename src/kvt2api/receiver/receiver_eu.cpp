// The facade's settings and status records for DVB-T, T2, C and C2.
#include <algorithm>
#include <array>
#include <bit>

#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/receiver/eu_front_end.h"

using namespace strevan;

namespace {

// The one code given when a status read, an information query or a PLP selection fails. Those
// calls give no driver code to pass on, unlike Lock().
constexpr uint32_t kFailed = KVT_EU_FRONT_END_ERROR + kFrontEndFailed;
// In Hz, and compared for equality: 1'700'000 is accepted while 1'712'000 is a bad argument.
constexpr int32_t kT2Bandwidths[] = {1'700'000, 5'000'000, 6'000'000, 7'000'000, 8'000'000};
// Lock modes run from 0 to this value inclusive.
constexpr int32_t kLastLockMode = 2;
// The highest constellation number that DVB-C tuning accepts. The lowest is KVT_AUTOMATIC.
constexpr int32_t kLastCableConstellation = 4;

// In the order of the record's bytes.
constexpr std::string_view kT2PlpFields[] = {"PLP_ID",
                                             "RESERVED_1_1",
                                             "IN_BAND_B_FLAG",
                                             "IN_BAND_A_FLAG",
                                             "STATIC_FLAG",
                                             "PLP_MODE",
                                             "RESERVED_1_2",
                                             "STATIC_PADDING_FLAG",
                                             "PLP_PAYLOAD_TYPE",
                                             "PLP_TYPE",
                                             "FIRST_FRAME_IDX_MSB",
                                             "FIRST_RF_IDX",
                                             "FF_FLAG",
                                             "PLP_GROUP_ID_MSB",
                                             "FIRST_FRAME_IDX_LSB",
                                             "PLP_MOD_MSB",
                                             "PLP_COD",
                                             "PLP_GROUP_ID_LSB",
                                             "PLP_NUM_BLOCKS_MAX_MSB",
                                             "PLP_FEC_TYPE",
                                             "PLP_ROT",
                                             "PLP_MOD_LSB",
                                             "FRAME_INTERVAL_MSB",
                                             "PLP_NUM_BLOCKS_MAX_LSB",
                                             "TIME_IL_LENGTH_MSB",
                                             "FRAME_INTERVAL_LSB",
                                             "TIME_IL_TYPE",
                                             "TIME_IL_LENGTH_LSB"};

// PLP and data slice IDs are single bytes, so the range is 0 to 255 with KVT_AUTOMATIC admitted as
// its lower end. An ID of 256 is refused here rather than cut to 0 further down.
bool IsId(int32_t id) {
    return id >= KVT_AUTOMATIC && id <= UINT8_MAX;
}

// The shared last step of the four Set_Demod operations. The driver's own result is kept and
// carried into the facade's error range by Offset(), so a caller can still tell one tuning failure
// from another.
uint32_t Lock(const EuTuneSettings& settings) {
    return Offset(KVT_EU_FRONT_END_ERROR, APlusFE_Si21xxSetAndLock(settings));
}

// Fills the fields that the records of all four standards have.
template <class Record>
std::optional<FrontEndStatus> RefreshInto(Record* record) {
    // One refresh feeds the whole record. The callers take their extra fields from the same
    // returned snapshot, so a lock flag and an error rate in one record belong to the same
    // reading.
    const auto status = EuFrontEnd().RefreshStatus();
    // Leaves before the first write, so the caller's record keeps its old contents when the
    // refresh fails.
    if (!status) return {};
    record->s4_DemodLock = status->demodLock;
    // DVB-T and DVB-C2 keep this value. The DVB-T2 and DVB-C operations replace it after this
    // function returns.
    record->s4_FecLock = status->fecLock;
    record->s4_Constellation = status->constellation;
    record->f8_BER = status->ber;
    record->f8_PER = status->per;
    record->f8_CN = status->cnDb;
    record->s4_UncorCount = status->uncorrectable;
    record->s4_FreqOffset = status->afcFrequency;
    record->f4_RSSI = status->rssiDbm;
    record->s4_TsBitrate = status->tsKbps;
    return status;
}

}  // namespace

// The match is exact: an operation for one standard is refused while the facade is set to another,
// even if both belong to the same front end. CheckFrontEnd() turns the outcome into the result
// code.
uint32_t CKvtAPI::CheckEuStandard(KVT_TunerStandard_e standard) {
    return CheckFrontEnd(standard_ == standard);
}

// The frequency is not an argument. It comes from tunerHz_, which the object holds, so the tuner
// frequency has to be set before this call. The same goes for the other three Set_Demod
// operations.
uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_T(int32_t bandwidthHz, int32_t stream) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_T));
    return Lock(
        {.standard = Si21xxStandard::DvbT, .hz = tunerHz_, .bandwidthHz = bandwidthHz, .stream = stream});
}

uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_T2(int32_t bandwidthHz, int32_t plpId, int32_t lockMode) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_T2));
    // The count serves as a membership test, with 0 meaning that the bandwidth is not in the list.
    // The standard was checked earlier, so a call in the wrong mode reports that and not a bad
    // argument.
    if (std::ranges::count(kT2Bandwidths, bandwidthHz) == 0 || !IsId(plpId) || lockMode < 0 ||
        lockMode > kLastLockMode) {
        return KVT_BAD_ARGUMENT;
    }
    return Lock({.standard = Si21xxStandard::DvbT2,
                 .hz = tunerHz_,
                 .bandwidthHz = bandwidthHz,
                 .plpId = plpId,
                 .t2LockMode = lockMode});
}

uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_C(uint32_t symbolRate, int32_t constellation) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_C));
    // Both ends are inclusive: 4 is accepted and 5 is refused before anything reaches the driver.
    if (constellation < KVT_AUTOMATIC || constellation > kLastCableConstellation) return KVT_BAD_ARGUMENT;
    return Lock({.standard = Si21xxStandard::DvbC,
                 .hz = tunerHz_,
                 .symbolRate = symbolRate,
                 .constellation = constellation});
}

uint32_t CKvtAPI::KorvatAPlus_Set_Demod_DVB_C2(int32_t dataSliceId, int32_t plpId) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_C2));
    if (!IsId(dataSliceId) || !IsId(plpId)) return KVT_BAD_ARGUMENT;
    // A PLP is looked up within its data slice, so a fixed PLP means nothing while the slice is
    // still to be chosen. With an automatic slice and plpId 3, the driver is given KVT_AUTOMATIC
    // for both; with slice 2 and plpId 3, both numbers go through.
    return Lock({.standard = Si21xxStandard::DvbC2,
                 .hz = tunerHz_,
                 .dataSliceId = dataSliceId,
                 .plpId = dataSliceId == KVT_AUTOMATIC ? KVT_AUTOMATIC : plpId});
}

// Changes the PLP without going through Lock(), so no new tuning settings are sent. SelectPlp()
// only tells success from failure, hence the single error code.
uint32_t CKvtAPI::KorvatAPlus_Set_Select_PLP_DVB_T2(int32_t plpId) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_T2));
    return EuFrontEnd().SelectPlp(plpId) ? KVT_OK : kFailed;
}

uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_T(_KvtAPlus_Status_DVB_T_* status) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_T));
    // Writes the common fields first; the lines below add those that only DVB-T has, from the same
    // snapshot.
    const auto now = RefreshInto(status);
    if (!now) return kFailed;
    status->s4_FftMode = now->fftMode;
    status->s4_CodeRateHP = now->codeRate;
    status->s4_CodeRateLP = now->codeRateLp;
    status->s4_GuardInterval = now->guardInterval;
    status->s4_BandwidthHz = now->bandwidthHz;
    return KVT_OK;
}

uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_T2(_KvtAPlus_Status_DVB_T2_* status) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_T2));
    const auto now = RefreshInto(status);
    if (!now) return kFailed;
    // Replaces the FEC lock that RefreshInto() has just stored, so for this standard both lock
    // fields show the demodulator's lock. It must stay after RefreshInto(), which would otherwise
    // overwrite it.
    status->s4_FecLock = now->demodLock;
    status->s4_FftMode = now->fftMode;
    // The record counts profiles from 1: a t2Mode of 0 is reported as 1, and 1 as 2.
    status->s4_T2Profile = now->t2Mode + 1;
    status->s4_BwExtended = now->bandwidthExtended;
    status->s4_Rotated = now->rotated;
    status->s4_GuardInterval = now->guardInterval;
    status->s4_BandwidthHz = now->bandwidthHz;
    status->s4_T2Version = now->t2Version;
    status->s4_Fef = now->fef;
    status->s4_TxMode = now->txMode;
    status->s4_PilotPattern = now->pilotPattern;
    status->s4_NumPlp = now->plpCount;
    status->s4_PlpId = now->plpId;
    status->s4_ShortFrame = now->shortFrame;
    status->f8_FER = now->fer;
    return KVT_OK;
}

uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_C(_KvtAPlus_Status_DVB_C_* status) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_C));
    const auto now = RefreshInto(status);
    if (!now) return kFailed;
    // As for DVB-T2, the demodulator's lock stands in for the FEC lock and has to be written after
    // RefreshInto().
    status->s4_FecLock = now->demodLock;
    status->s4_SymbolRate = now->symbolRate;
    return KVT_OK;
}

// Unlike DVB-T2 and DVB-C, this record keeps the FEC lock that RefreshInto() stored.
uint32_t CKvtAPI::KorvatAPlus_Get_Status_DVB_C2(_KvtAPlus_Status_DVB_C2_* status) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_C2));
    const auto now = RefreshInto(status);
    if (!now) return kFailed;
    status->s4_CodeRate = now->codeRate;
    status->s4_GuardInterval = now->guardInterval;
    status->s4_BandwidthHz = now->bandwidthHz;
    status->s4_DataSliceId = now->dataSliceId;
    status->s4_NumPlp = now->plpCount;
    status->s4_PlpId = now->plpId;
    status->f8_FER = now->fer;
    return KVT_OK;
}

uint32_t CKvtAPI::KorvatAPlus_Get_PlpInfo_DVB_T2(int32_t plpIndex, _KvtAPlus_PlpInfo_DVB_T2_* info) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_T2));
    // The check above looks at the facade's setting, this one at the standard the front end itself
    // is in. GetPlpInfo() serves DVB-T2 and DVB-C2, whose replies have different field names, so
    // reading the names below from a DVB-C2 reply would fail.
    if (EuFrontEnd().Standard() != Si21xxStandard::DvbT2) return kFailed;
    // DVB-T2 has no data slices, so the slice argument is a fixed 0.
    const auto reply = EuFrontEnd().GetPlpInfo(0, plpIndex);
    if (!reply) return kFailed;
    std::array<uint8_t, std::size(kT2PlpFields)> bytes{};
    // Looks up each name in the reply and stores its value in the byte at the same position. The
    // widest of these fields has 8 bits, so no value is cut.
    std::ranges::transform(kT2PlpFields, bytes.begin(),
                           [&](std::string_view name) { return (*reply)[name]; });
    // The cast compiles only if the record is exactly as long as the list of names, 28 bytes. It
    // can't notice two names in the wrong order, which would silently swap two bytes of the
    // record. Values split into MSB and LSB parts stay split.
    return Set(*info, std::bit_cast<_KvtAPlus_PlpInfo_DVB_T2_>(bytes));
}

uint32_t CKvtAPI::KorvatAPlus_Get_TxID_DVB_T2(_KvtAPlus_TxID_DVB_T2_* id) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_T2));
    const auto reply = EuFrontEnd().GetTxId();
    // Returns before the first write, so a failed query leaves the caller's record as it was. The
    // DVB-C2 queries below do the same.
    if (!reply) return kFailed;
    id->u1_TxIdAvailability = (*reply)["TX_ID_AVAILABILITY"];
    id->u4_CellId = (*reply)["CELL_ID"];
    id->u4_NetworkId = (*reply)["NETWORK_ID"];
    id->u4_T2SystemId = (*reply)["T2_SYSTEM_ID"];
    return KVT_OK;
}

uint32_t CKvtAPI::KorvatAPlus_Get_SysInfo_DVB_C2(_KvtAPlus_SysInfo_DVB_C2_* info) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_C2));
    const auto reply = EuFrontEnd().GetC2SysInfo();
    if (!reply) return kFailed;
    info->u1_NumDslice = (*reply)["NUM_DSLICE"];
    info->u4_C2SystemId = (*reply)["C2_SYSTEM_ID"];
    info->u4_Reserved4 = (*reply)["RESERVED_4"];
    info->u4_NetworkId = (*reply)["NETWORK_ID"];
    info->u4_C2BandwidthHz = (*reply)["C2_BANDWIDTH_HZ"];
    info->u4_StartFrequencyHz = (*reply)["START_FREQUENCY_HZ"];
    return KVT_OK;
}

// The argument is an index, while the slice's own ID comes back in u1_DsId. The ID is what
// KorvatAPlus_Set_Demod_DVB_C2() takes.
uint32_t CKvtAPI::KorvatAPlus_Get_DsInfo_DVB_C2(int32_t dataSliceIndex, _KvtAPlus_DsInfo_DVB_C2_* info) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_C2));
    const auto reply = EuFrontEnd().GetDsInfo(dataSliceIndex);
    if (!reply) return kFailed;
    info->u1_DsId = (*reply)["DS_ID"];
    info->u1_NumPlp = (*reply)["DSLICE_NUM_PLP"];
    info->u1_Reserved2 = (*reply)["RESERVED_2"];
    info->u4_TunePosHz = (*reply)["DSLICE_TUNE_POS_HZ"];
    return KVT_OK;
}

uint32_t CKvtAPI::KorvatAPlus_Get_PlpInfo_DVB_C2(int32_t dataSliceIndex, int32_t plpIndex,
                                                 _KvtAPlus_PlpInfo_DVB_C2_* info) {
    KVT_TRY(CheckEuStandard(KVT_TUNER_DVB_C2));
    // The counterpart of the check in the DVB-T2 query: PLP_BUNDLED, for one, exists only in the
    // DVB-C2 reply.
    if (EuFrontEnd().Standard() != Si21xxStandard::DvbC2) return kFailed;
    const auto reply = EuFrontEnd().GetPlpInfo(dataSliceIndex, plpIndex);
    if (!reply) return kFailed;
    info->u1_PlpId = (*reply)["PLP_ID"];
    info->u1_PlpPayloadType = (*reply)["PLP_PAYLOAD_TYPE"];
    info->u1_PlpType = (*reply)["PLP_TYPE"];
    info->u1_PlpBundled = (*reply)["PLP_BUNDLED"];
    return KVT_OK;
}
