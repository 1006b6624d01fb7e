#include "queldo_control/config/accepted_limits.h"

#include <algorithm>
#include <initializer_list>

namespace strevan {
namespace {

using Tr = _QUELDO_TR_Config_t;
using Switch = int32_t Tr::*;

struct TrLimit {
    int64_t (*read)(const Tr&);
    int64_t least;
    int64_t most;
    // The check and those above it, on its settings page.
    std::initializer_list<Switch> checks;
};

template <auto kField>
int64_t Signed(const Tr& tr) {
    return tr.*kField;
}

// Milliseconds take digits only, so a negative one is out of range.
template <auto kField>
int64_t Unsigned(const Tr& tr) {
    return static_cast<uint32_t>(tr.*kField);
}

// clang-format off
const TrLimit kTrLimits[] = {
    {Unsigned<&Tr::s4_Ms_1_3_1>, 100, 5000, {&Tr::s4_Chk_1_3, &Tr::s4_Chk_1_3_1}},
    {Unsigned<&Tr::s4_Ms_1_5_1>, 100, 5000, {&Tr::s4_Chk_1_5, &Tr::s4_Chk_1_5_1}},
    {Unsigned<&Tr::s4_Ms_2_3_1>, 10, 1000, {&Tr::s4_Chk_2_3, &Tr::s4_Chk_2_3_1}},
    {Unsigned<&Tr::s4_Ns_2_4>, 100, 5000, {&Tr::s4_Chk_2_4}},
    {Unsigned<&Tr::s4_Ms_2_5>, 100, 5000, {&Tr::s4_Chk_2_5}},
    {Unsigned<&Tr::s4_MinMs_3_1_1>, 0, 50, {&Tr::s4_Chk_3_1, &Tr::s4_Chk_3_1_1}},
    {Unsigned<&Tr::s4_MaxMs_3_1_1>, 100, 100000, {&Tr::s4_Chk_3_1, &Tr::s4_Chk_3_1_1}},
    {Unsigned<&Tr::s4_Ms_3_1_2>, 100, 100000, {&Tr::s4_Chk_3_1, &Tr::s4_Chk_3_1_2}},
    {Unsigned<&Tr::s4_Ms_3_2_1>, 100, 100000, {&Tr::s4_Chk_3_2, &Tr::s4_Chk_3_2_1}},
    {Unsigned<&Tr::s4_Ms_3_2_2>, 100, 100000, {&Tr::s4_Chk_3_2, &Tr::s4_Chk_3_2_2}},
    {Unsigned<&Tr::s4_Ms_3_2_3_FirstDay>, 100, 100000,
     {&Tr::s4_Chk_3_2, &Tr::s4_Chk_3_2_3, &Tr::s4_Chk_3_2_3_FirstDay}},
    {Unsigned<&Tr::s4_Ms_3_2_3_All>, 100, 600000, {&Tr::s4_Chk_3_2, &Tr::s4_Chk_3_2_3, &Tr::s4_Chk_3_2_3_All}},
    {Unsigned<&Tr::s4_Ms_3_2_4_FirstDay>, 100, 300000,
     {&Tr::s4_Chk_3_2, &Tr::s4_Chk_3_2_4, &Tr::s4_Chk_3_2_4_FirstDay}},
    {Unsigned<&Tr::s4_Ms_3_2_4_All>, 100, 900000, {&Tr::s4_Chk_3_2, &Tr::s4_Chk_3_2_4, &Tr::s4_Chk_3_2_4_All}},
    {Unsigned<&Tr::s4_MinMs_3_5_1>, 0, 50, {&Tr::s4_Chk_3_5, &Tr::s4_Chk_3_5_1}},
    {Unsigned<&Tr::s4_MaxMs_3_5_1>, 100, 100000, {&Tr::s4_Chk_3_5, &Tr::s4_Chk_3_5_1}},
    {Unsigned<&Tr::s4_Ms_3_5_2>, 100, 100000, {&Tr::s4_Chk_3_5, &Tr::s4_Chk_3_5_2}},
    {Unsigned<&Tr::s4_MinMs_3_6_1>, 0, 50, {&Tr::s4_Chk_3_6, &Tr::s4_Chk_3_6_1}},
    {Unsigned<&Tr::s4_MaxMs_3_6_1>, 100, 100000, {&Tr::s4_Chk_3_6, &Tr::s4_Chk_3_6_1}},
    {Unsigned<&Tr::s4_Ms_3_6_2>, 100, 100000, {&Tr::s4_Chk_3_6, &Tr::s4_Chk_3_6_2}},
    {Unsigned<&Tr::s4_MinMs_3_7_1>, 0, 50, {&Tr::s4_Chk_3_7, &Tr::s4_Chk_3_7_1}},
    {Unsigned<&Tr::s4_MinMs_3_8_1>, 0, 50, {&Tr::s4_Chk_3_8, &Tr::s4_Chk_3_8_1}},
    {Unsigned<&Tr::s4_MaxMs_3_8_1>, 100, 300000, {&Tr::s4_Chk_3_8, &Tr::s4_Chk_3_8_1}},
    {Unsigned<&Tr::s4_Ms_4_1_1>, 10, 3000, {&Tr::s4_Chk_4_1, &Tr::s4_Chk_4_1_1}},
    {Unsigned<&Tr::s4_Ms_4_2_1>, 10, 8000, {&Tr::s4_Chk_4_2, &Tr::s4_Chk_4_2_1}},
    {Unsigned<&Tr::s4_Ms_4_3_1>, 100, 900000, {&Tr::s4_Chk_4_3, &Tr::s4_Chk_4_3_1}},
    {Unsigned<&Tr::s4_Ms_4_4_1>, 100, 10000, {&Tr::s4_Chk_4_4, &Tr::s4_Chk_4_4_1}},
    {Unsigned<&Tr::s4_Ms_4_4_2>, 100, 60000, {&Tr::s4_Chk_4_4, &Tr::s4_Chk_4_4_2}},
    {Unsigned<&Tr::s4_Ms_4_4_3>, 100, 900000, {&Tr::s4_Chk_4_4, &Tr::s4_Chk_4_4_3}},
    {Unsigned<&Tr::s4_Ms_4_4_4>, 100, 900000, {&Tr::s4_Chk_4_4, &Tr::s4_Chk_4_4_4}},
    {Unsigned<&Tr::s4_Ms_4_6_1>, 100, 20000, {&Tr::s4_Chk_4_6, &Tr::s4_Chk_4_6_1}},
    {Signed<&Tr::u1_MerMinDb>, 0, 50, {&Tr::s4_Chk_RF, &Tr::s4_Chk_Mer}},
    {Signed<&Tr::u1_MerMaxDb>, 0, 50, {&Tr::s4_Chk_RF, &Tr::s4_Chk_Mer}},
    {Signed<&Tr::s1_RfMinDbm>, -90, 10, {&Tr::s4_Chk_RF, &Tr::s4_Chk_RfPower}},
    {Signed<&Tr::s1_RfMaxDbm>, -90, 10, {&Tr::s4_Chk_RF, &Tr::s4_Chk_RfPower}},
    {Signed<&Tr::s4_Ms_PtsPcr>, 0, 10000, {&Tr::s4_Chk_PtsPcr}},
};
// clang-format on

bool Runs(const Tr& tr, std::initializer_list<Switch> checks) {
    return std::ranges::all_of(checks, [&](Switch check) { return tr.*check == 1; });
}

bool HasAcceptedTrLimits(const Tr& tr) {
    const bool inRange = std::ranges::all_of(kTrLimits, [&](const TrLimit& limit) {
        const int64_t value = limit.read(tr);
        return !Runs(tr, limit.checks) || (limit.least <= value && value <= limit.most);
    });
    // Of the windows, the pages ask that the minimum be no greater than the maximum.
    return inRange && (!Runs(tr, {&Tr::s4_Chk_RF, &Tr::s4_Chk_Mer}) || tr.u1_MerMinDb <= tr.u1_MerMaxDb) &&
           (!Runs(tr, {&Tr::s4_Chk_RF, &Tr::s4_Chk_RfPower}) || tr.s1_RfMinDbm <= tr.s1_RfMaxDbm);
}

bool HasAcceptedRecordLimits(const _QUELDO_RECORD_Config_t& record) {
    const auto within = [](int32_t on, int64_t value, int64_t least, int64_t most) {
        return on != 1 || (least <= value && value <= most);
    };
    return within(record.s4_TsRecordTimeLimitOn, record.u1_TsRecordMaxMinutes, 1, 120) &&
           within(record.s4_TsRecordSizeLimitOn, record.u2_TsRecordMaxMiB, 100, 10240) &&
           within(record.s4_EventRecordEnable, record.u2_EventRecordMaxFiles, 1, 1000);
}

}  // namespace

bool HasAcceptedLimits(const _QUELDO_CONFIG_t& config) {
    return HasAcceptedTrLimits(config.tr) && HasAcceptedRecordLimits(config.record);
}

}  // namespace strevan
