// The facade's status operations for 8VSB and QAM.
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/receiver/capture_unit.h"
#include "kvt2api/receiver/vsb_qam.h"

using namespace strevan;

namespace {

// 1,048,576 points. The limit also keeps the byte count, at most 2,097,152, well inside an
// int32_t.
constexpr int32_t kMaxPoints = 0x100000;

// Carries a driver result into the facade's error range for this front end, as Lock() does for the
// European one.
uint32_t FromDriver(uint32_t result) {
    return Offset(KVT_US_FRONT_END_ERROR, result);
}

}  // namespace

// Accepts an inclusive range, so it depends on the order of the values in KVT_TunerStandard_e.
// Callers narrow the range: KVT_TUNER_64QAM as the first standard leaves out 8VSB, and the same
// value at both ends admits one standard only.
uint32_t CKvtAPI::CheckUsStandard(KVT_TunerStandard_e first, KVT_TunerStandard_e last) {
    return CheckFrontEnd(HasUsFrontEnd() && standard_ >= first && standard_ <= last);
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetSyncLock(bool* locked) {
    *locked = false;
    // The flag is cleared before this check, so a refused call still reads as not locked.
    KVT_TRY(CheckUsStandard());
    // The two modulations have separate lock queries in the driver. After the check above,
    // whatever is not 8VSB is treated as QAM.
    return FromDriver(standard_ == KVT_TUNER_8VSB ? APlusFE_GetSyncLockVsb(locked)
                                                  : APlusFE_GetSyncLockQam(locked));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetSNR(double* db) {
    KVT_TRY(CheckUsStandard());
    return FromDriver(APlusFE_GetSnr(db));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetRSSI(int32_t* dbm) {
    KVT_TRY(CheckUsStandard());
    return FromDriver(APlusFE_GetRssi(dbm));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetRFSignalCondition(_KvtAPlus_RFSignalCondition_e* condition) {
    KVT_TRY(CheckUsStandard());
    return FromDriver(APlusFE_GetRfSignalCondition(condition));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetPacketErrCounts(uint16_t* count) {
    KVT_TRY(CheckUsStandard());
    return FromDriver(APlusFE_GetPacketErrCounts(count));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetFreqOffset(float* hz) {
    KVT_TRY(CheckUsStandard());
    return FromDriver(APlusFE_GetFreqOffset(hz));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetDCValue(uint8_t* value) {
    // Only 8VSB has this value, so both ends of the range are the same.
    KVT_TRY(CheckUsStandard(KVT_TUNER_8VSB, KVT_TUNER_8VSB));
    return FromDriver(APlusFE_GetDcValue(value));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetIntMode(uint8_t* i, uint8_t* j) {
    KVT_TRY(CheckUsStandard());
    return FromDriver(APlusFE_GetInterleaveMode(i, j));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetCarrierRecoveryLock(bool* locked) {
    *locked = false;
    KVT_TRY(CheckUsStandard());
    return FromDriver(APlusFE_GetCarrierRecoveryLock(locked));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetTimingRecoveryLock(bool* locked) {
    KVT_TRY(CheckUsStandard(KVT_TUNER_64QAM));
    return FromDriver(APlusFE_GetTimingRecoveryLock(locked));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetFECLock(bool* first, bool* second, bool* third) {
    // Runs before the flags are touched: if it fails, the caller's three flags keep their values,
    // whereas a wrong standard leaves them all false.
    KVT_TRY(KorvatAPlus_Tuner_PowerDetect());
    *first = *second = *third = false;
    KVT_TRY(CheckUsStandard(KVT_TUNER_64QAM));
    return FromDriver(APlusFE_GetFecLock(first, second, third));
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetScat(int16_t* i, int16_t* q) {
    KVT_TRY(CheckUsStandard());
    if (boardId_.u2_BoardType == KVT_BOARD_RECEIVER_EU) return KVT_UNSUPPORTED;
    // Boards with a capture unit take the point from there; the others ask the demodulator through
    // the driver.
    if (HasCaptureUnit(boardId_)) return CapturePoint(i, q);

    // Starting from 0 gives the outputs a defined value even if the driver fails without writing,
    // since both are stored before the result is returned.
    uint16_t rawI = 0;
    uint16_t rawQ = 0;
    const uint32_t result = APlusFE_GetScatter(&rawI, &rawQ);
    *i = WidenPoint(rawI);
    *q = WidenPoint(rawQ);
    return FromDriver(result);
}

uint32_t CKvtAPI::KorvatAPlus_Tuner_GetScatNCnts(int32_t count, int16_t* i, int32_t iBytes, int16_t* q,
                                                 int32_t qBytes) {
    // Depends on the board and its capture unit alone. The current standard is not checked, unlike
    // in KorvatAPlus_Tuner_GetScat().
    KVT_TRY(CheckFrontEnd(boardId_.u2_BoardType == KVT_BOARD_RECEIVER_US && HasCaptureUnit(boardId_)));
    // Buffer sizes are in bytes, 2 for each int16_t, and must match exactly: 1000 points need 2000
    // bytes in both. The limit is tested first, so the multiplication can't overflow.
    if (count < 0 || count > kMaxPoints || iBytes != count * 2 || qBytes != iBytes) return KVT_BAD_ARGUMENT;
    return CapturePoints({i, i + count}, {q, q + count});
}
