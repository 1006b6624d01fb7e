// What the US demodulator's registers say about the signal.
#include <algorithm>
#include <cmath>

#include "kvt2api/driver/result.h"
#include "kvt2api/receiver/vsb_qam.h"

namespace strevan {
namespace {

// The low `bits` bits of the registers from `first` on, most significant byte first.
struct Number {
    uint16_t first;
    int bits;
};

constexpr Number kSyncState{0x0003, 8};
constexpr Number kCarrierOffset{0x0118, 24};
constexpr Number kQamErrorPower{0x011B, 16};
constexpr Number kCarrierState{0x011D, 8};
constexpr Number kDcValue{0x021A, 8};
constexpr Number kTimingState{0x021B, 8};
constexpr Number kPointI{0x040F, 10};
constexpr Number kPointQ{0x0411, 10};
constexpr Number kVsbErrorPower{0x0417, 20};
constexpr Number kFecState{0x050A, 8};
constexpr Number kPacketErrors{0x050C, 16};

struct ModeScale {
    Number errorPower;
    double signalPower;
    // The SNR above which the condition is moderate, strong and very strong.
    double conditionDb[3];
    double offsetStepHz;
};

constexpr ModeScale kVsbScale{kVsbErrorPower, 25'600, {10, 16, 24}, 21'520'000.0 / (1 << 24)};
constexpr ModeScale kQam64Scale{kQamErrorPower, 688'128, {20, 25, 31}, 25'000'000.0 / (1 << 29)};
constexpr ModeScale kQam256Scale{kQamErrorPower, 696'320, {27, 31, 33}, 25'000'000.0 / (1 << 29)};

// ITU-T J.83 Annex B: I and J by control word.
constexpr uint8_t kInterleavers[16][2] = {{128, 1}, {128, 1}, {128, 2}, {64, 2}, {128, 3}, {32, 4},
                                          {128, 4}, {16, 8},  {128, 5}, {8, 16}, {128, 6}, {4, 32},
                                          {128, 7}, {2, 64},  {128, 8}, {1, 128}};

uint32_t AllOnes(Number number) {
    return (1u << number.bits) - 1;
}

template <class T>
uint32_t Read(Number number, T* target) {
    uint32_t value = 0;
    for (int index = 0; index * 8 < number.bits; ++index) {
        uint8_t byte = 0;
        if (const uint32_t cause = APlusFE_DemodReadReg(number.first + index, &byte))
            return cause | VsbQamError::Status;
        value = value << 8 | byte;
    }
    return Set(*target, value & AllOnes(number));
}

uint32_t ReadFlag(Number number, uint8_t mask, bool* set) {
    *set = false;
    uint8_t value = 0;
    KVT_TRY(Read(number, &value));
    return Set(*set, value & mask);
}

uint32_t ReadScale(ModeScale* scale) {
    DemodMode mode{};
    KVT_TRY(APlusFE_DemodGetMode(&mode));
    return Set(*scale, mode == DemodMode::Vsb     ? kVsbScale
                       : mode == DemodMode::Qam64 ? kQam64Scale
                                                  : kQam256Scale);
}

uint32_t ReadSnr(const ModeScale& scale, double* db) {
    uint32_t error = 0;
    KVT_TRY(Read(scale.errorPower, &error));
    const bool measured = error != 0 && error != AllOnes(scale.errorPower);
    return Set(*db, measured ? std::max(0.0, 10 * std::log10(scale.signalPower / error)) : 0);
}

}  // namespace

uint32_t APlusFE_GetSnr(double* db) {
    ModeScale scale{};
    KVT_TRY(ReadScale(&scale));
    return ReadSnr(scale, db);
}

uint32_t APlusFE_GetRfSignalCondition(_KvtAPlus_RFSignalCondition_e* condition) {
    ModeScale scale{};
    KVT_TRY(ReadScale(&scale));
    *condition = KVT_SIGNAL_NONE;
    double db = 0;
    KVT_TRY(ReadSnr(scale, &db));
    const auto passed = std::ranges::count_if(scale.conditionDb, [db](double limit) { return db > limit; });
    return Set(*condition, db > 0 ? KVT_SIGNAL_WEAK << passed : 0);
}

uint32_t APlusFE_GetPacketErrCounts(uint16_t* count) {
    return Read(kPacketErrors, count);
}

uint32_t APlusFE_GetScatter(uint16_t* i, uint16_t* q) {
    KVT_TRY(Read(kPointI, i));
    return Read(kPointQ, q);
}

uint32_t APlusFE_GetDcValue(uint8_t* value) {
    return Read(kDcValue, value);
}

uint32_t APlusFE_GetInterleaveMode(uint8_t* i, uint8_t* j) {
    uint8_t state = 0;
    KVT_TRY(Read(kFecState, &state));
    *i = kInterleavers[state >> 4][0];
    *j = kInterleavers[state >> 4][1];
    return KVT_OK;
}

uint32_t APlusFE_GetFreqOffset(float* hz) {
    ModeScale scale{};
    KVT_TRY(ReadScale(&scale));
    uint32_t steps = 0;
    KVT_TRY(Read(kCarrierOffset, &steps));
    constexpr int kUnusedBits = 32 - kCarrierOffset.bits;
    return Set(*hz, (static_cast<int32_t>(steps << kUnusedBits) >> kUnusedBits) * scale.offsetStepHz);
}

uint32_t APlusFE_GetCarrierRecoveryLock(bool* locked) {
    *locked = false;
    DemodMode mode{};
    KVT_TRY(APlusFE_DemodGetMode(&mode));
    return ReadFlag(kCarrierState, mode == DemodMode::Vsb ? 0x80 : 0x02, locked);
}

uint32_t APlusFE_GetSyncLockQam(bool* locked) {
    return ReadFlag(kSyncState, 0x02, locked);
}

uint32_t APlusFE_GetSyncLockVsb(bool* locked) {
    *locked = false;
    bool searching = false;
    KVT_TRY(ReadFlag(kSyncState, 0x08, &searching));
    return Set(*locked, !searching);
}

uint32_t APlusFE_GetTimingRecoveryLock(bool* locked) {
    return ReadFlag(kTimingState, 0x06, locked);
}

uint32_t APlusFE_GetFecLock(bool* first, bool* second, bool* third) {
    uint8_t state = 0;
    const uint32_t result = Read(kFecState, &state);
    *first = state & 0x08;
    *second = state & 0x04;
    *third = state & 0x01;
    return result;
}

}  // namespace strevan
