// The driver of the US board's 8VSB/QAM demodulator and of the tuner behind its gate.
// Every function returns 0 or a code below, which may be mixed with the code of its cause.
#pragma once

#include <cstdint>

#include "kvt2api/include/receiver_types.h"

namespace strevan {

namespace VsbQamError {

constexpr uint32_t Register = 1;
constexpr uint32_t IfSetup = 2;
constexpr uint32_t ResetOrGate = 3;
constexpr uint32_t Status = 0x10;
constexpr uint32_t Tuner = 0x100;

}  // namespace VsbQamError

enum class UsTunerType { Si2176 = 10, Si2177 = 11 };
// As the mode register holds it.
enum class DemodMode { Qam64 = 0, Qam256 = 1, Vsb = 3 };

uint32_t APlusFE_DemodReadReg(uint16_t reg, uint8_t* value);
uint32_t APlusFE_DemodWriteReg(uint16_t reg, uint8_t value);

void APlusFE_SetTunerType(UsTunerType type);
// Brings the tuner up, sets the demodulator's IF, and tunes.
uint32_t APlusFE_TunerInit(uint32_t hz, DemodMode mode, bool inverted);
uint32_t APlusFE_DemodSetMode(DemodMode mode);
uint32_t APlusFE_TunerSetFreq(uint32_t hz);

// A getter that fails leaves its outputs alone, but for the locks, which it clears.
uint32_t APlusFE_DemodGetMode(DemodMode* mode);
uint32_t APlusFE_GetRssi(int32_t* dbm);
uint32_t APlusFE_GetSnr(double* db);
uint32_t APlusFE_GetRfSignalCondition(_KvtAPlus_RFSignalCondition_e* condition);
uint32_t APlusFE_GetPacketErrCounts(uint16_t* count);
// Ten bits each, not yet sign-extended.
uint32_t APlusFE_GetScatter(uint16_t* i, uint16_t* q);
uint32_t APlusFE_GetDcValue(uint8_t* value);
uint32_t APlusFE_GetInterleaveMode(uint8_t* i, uint8_t* j);
uint32_t APlusFE_GetFreqOffset(float* hz);
uint32_t APlusFE_GetCarrierRecoveryLock(bool* locked);
uint32_t APlusFE_GetSyncLockQam(bool* locked);
uint32_t APlusFE_GetSyncLockVsb(bool* locked);
uint32_t APlusFE_GetTimingRecoveryLock(bool* locked);
uint32_t APlusFE_GetFecLock(bool* first, bool* second, bool* third);

}  // namespace strevan
