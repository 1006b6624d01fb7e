/*
 * Builds the default settings and the check profiles from tables of member pointers. A profile
 * starts as a zeroed record, gets the common switches and then those of ATSC or DVB, and last its
 * limits, so a switch in neither of the tables applied stays off. HasPlainTrSwitches goes through
 * the same tables, which means that a switch added to one of them is both set by the profile and
 * tested on a load.
 */
#include "queldo_control/config/defaults.h"

#include <algorithm>
#include <span>

#include "platform/program_folder.h"
#include "platform/utf16.h"

namespace strevan {
namespace {

using Tr = _QUELDO_TR_Config_t;
using TrSetting = int32_t Tr::*;

// clang-format off
constexpr TrSetting kCommonSwitches[] = {
    &Tr::s4_Chk_P1, &Tr::s4_Chk_1_1, &Tr::s4_Chk_1_2, &Tr::s4_Chk_1_3, &Tr::s4_Chk_1_4, &Tr::s4_Chk_1_5,
    &Tr::s4_Chk_1_3_1, &Tr::s4_Chk_1_3_2, &Tr::s4_Chk_1_3_3, &Tr::s4_Chk_1_5_1, &Tr::s4_Chk_1_5_2,
    &Tr::s4_Chk_1_5_3, &Tr::s4_Chk_P2, &Tr::s4_Chk_2_1, &Tr::s4_Chk_2_2, &Tr::s4_Chk_2_3, &Tr::s4_Chk_2_4,
    &Tr::s4_Chk_2_5, &Tr::s4_Chk_2_6, &Tr::s4_Chk_2_3_1, &Tr::s4_Chk_2_3_2, &Tr::s4_Chk_2_6_1,
    &Tr::s4_Chk_2_6_2, &Tr::s4_Chk_P3, &Tr::s4_Chk_3_4, &Tr::s4_Chk_RF, &Tr::s4_Chk_PtsPcr, &Tr::s4_Chk_Mer,
    &Tr::s4_Chk_RfPower,
};

// The DVB profile leaves these at 0, and the ATSC profile does the same with the next table.
constexpr TrSetting kAtscSwitches[] = {
    &Tr::s4_Chk_A78, &Tr::s4_Chk_4_1, &Tr::s4_Chk_4_2, &Tr::s4_Chk_4_3, &Tr::s4_Chk_4_4, &Tr::s4_Chk_4_5,
    &Tr::s4_Chk_4_6, &Tr::s4_Chk_4_1_1, &Tr::s4_Chk_4_1_2, &Tr::s4_Chk_4_1_3, &Tr::s4_Chk_4_2_1,
    &Tr::s4_Chk_4_2_2, &Tr::s4_Chk_4_2_3, &Tr::s4_Chk_4_3_1, &Tr::s4_Chk_4_3_2, &Tr::s4_Chk_4_3_3,
    &Tr::s4_Chk_4_4_1, &Tr::s4_Chk_4_4_2, &Tr::s4_Chk_4_4_3, &Tr::s4_Chk_4_4_4, &Tr::s4_Chk_4_4_5,
    &Tr::s4_Chk_4_4_6, &Tr::s4_Chk_4_5_1, &Tr::s4_Chk_4_5_2, &Tr::s4_Chk_4_6_1, &Tr::s4_Chk_4_6_2,
};

// s4_Chk_P3 and s4_Chk_3_4 are absent because they are in the common table and so are on in both
// profiles.
constexpr TrSetting kDvbSwitches[] = {
    &Tr::s4_Chk_3_1, &Tr::s4_Chk_3_2, &Tr::s4_Chk_3_3, &Tr::s4_Chk_3_5, &Tr::s4_Chk_3_6, &Tr::s4_Chk_3_7,
    &Tr::s4_Chk_3_8, &Tr::s4_Chk_3_9, &Tr::s4_Chk_3_10, &Tr::s4_Chk_3_1_1, &Tr::s4_Chk_3_1_2,
    &Tr::s4_Chk_3_1_3, &Tr::s4_Chk_3_2_1, &Tr::s4_Chk_3_2_2, &Tr::s4_Chk_3_2_3, &Tr::s4_Chk_3_2_4,
    &Tr::s4_Chk_3_2_3_FirstDay, &Tr::s4_Chk_3_2_3_All, &Tr::s4_Chk_3_2_4_FirstDay, &Tr::s4_Chk_3_2_4_All,
    &Tr::s4_Chk_3_5_1, &Tr::s4_Chk_3_5_2, &Tr::s4_Chk_3_5_3, &Tr::s4_Chk_3_6_1, &Tr::s4_Chk_3_6_2,
    &Tr::s4_Chk_3_6_3, &Tr::s4_Chk_3_7_1, &Tr::s4_Chk_3_7_2, &Tr::s4_Chk_3_8_1, &Tr::s4_Chk_3_8_2,
};

// Off in both profiles; no check reads 1.6 and 3.6.4.
constexpr TrSetting kUnusedSwitches[] = {&Tr::s4_Chk_1_6, &Tr::s4_Chk_3_6_4};
// clang-format on

struct Limit {
    // The number is stored as it stands, in whatever unit the field has.
    TrSetting setting;
    int32_t atsc;
    int32_t dvb;
};

// A profile also gets the limits of checks that it leaves off, so that switching one on later does
// not meet a limit of 0: with DVB, s4_Ms_4_1_1 is 300 although s4_Chk_4_1_1 is 0. The two columns
// differ in the first five entries only.
constexpr Limit kLimits[] = {
    {&Tr::s4_Ms_1_3_1, 200, 500},         {&Tr::s4_Ms_1_5_1, 800, 500},
    {&Tr::s4_Ms_2_3_1, 200, 40},          {&Tr::s4_Ms_2_3_2, 200, 100},
    {&Tr::s4_Ms_2_5, 1400, 700},          {&Tr::s4_Ns_2_4, 500, 500},
    {&Tr::s4_MinMs_3_1_1, 25, 25},        {&Tr::s4_MaxMs_3_1_1, 10000, 10000},
    {&Tr::s4_Ms_3_1_2, 10000, 10000},     {&Tr::s4_Ms_3_2_1, 10000, 10000},
    {&Tr::s4_Ms_3_2_2, 30000, 30000},     {&Tr::s4_Ms_3_2_3_FirstDay, 10000, 10000},
    {&Tr::s4_Ms_3_2_3_All, 30000, 30000}, {&Tr::s4_Ms_3_2_4_FirstDay, 10000, 10000},
    {&Tr::s4_Ms_3_2_4_All, 30000, 30000}, {&Tr::s4_MinMs_3_5_1, 25, 25},
    {&Tr::s4_MaxMs_3_5_1, 2000, 2000},    {&Tr::s4_Ms_3_5_2, 10000, 10000},
    {&Tr::s4_MinMs_3_6_1, 25, 25},        {&Tr::s4_MaxMs_3_6_1, 2000, 2000},
    {&Tr::s4_Ms_3_6_2, 10000, 10000},     {&Tr::s4_MinMs_3_7_1, 25, 25},
    {&Tr::s4_MinMs_3_8_1, 25, 25},        {&Tr::s4_MaxMs_3_8_1, 30000, 30000},
    {&Tr::s4_Ms_4_1_1, 300, 300},         {&Tr::s4_Ms_4_2_1, 800, 800},
    {&Tr::s4_Ms_4_3_1, 120000, 120000},   {&Tr::s4_Ms_4_4_1, 1000, 1000},
    {&Tr::s4_Ms_4_4_2, 6000, 6000},       {&Tr::s4_Ms_4_4_3, 120000, 120000},
    {&Tr::s4_Ms_4_4_4, 120000, 120000},   {&Tr::s4_Ms_4_6_1, 2000, 2000},
    {&Tr::s4_Ms_PtsPcr, 1000, 1000},
};

// Touches nothing but the listed switches, so tables can be applied one after another.
void SwitchOn(Tr& tr, std::span<const TrSetting> switches) {
    for (const TrSetting setting : switches) {
        tr.*setting = 1;
    }
}

QueldoText RecordPath(const char* name) {
    QueldoText text{};
    // The program folder is tried first. If it is unknown, or SetFieldText does not accept the
    // path, the working directory serves instead, as in ./Record/Record.ts.
    for (const std::filesystem::path& folder : {ProgramFolder(), std::filesystem::path(".")}) {
        if (!folder.empty() && SetFieldText(text, (folder / "Record" / name).string())) break;
    }
    return text;
}

}  // namespace

// The unused switches are tested too: no profile sets them, but a file can hold any number there.
// A switch that is in none of the four tables would escape this test.
bool HasPlainTrSwitches(const _QUELDO_TR_Config_t& tr) {
    const auto arePlain = [&](std::span<const TrSetting> switches) {
        return std::ranges::all_of(switches,
                                   [&](TrSetting setting) { return tr.*setting == 0 || tr.*setting == 1; });
    };
    return arePlain(kCommonSwitches) && arePlain(kAtscSwitches) && arePlain(kDvbSwitches) &&
           arePlain(kUnusedSwitches);
}

_QUELDO_TR_Config_t TrProfile(_QUELDO_TR101290_PROFILE_e profile) {
    const bool isDvb = profile == _QUELDO_TR101290_PROFILE_e::Dvb;
    // The label follows the values: a request for User returns a record marked Atsc, and a caller
    // that wants User must set it afterwards. Members not named here become 0, which is what keeps
    // the other switches off.
    Tr tr{.s4_Profile = isDvb ? profile : _QUELDO_TR101290_PROFILE_e::Atsc,
          .u1_MerMinDb = 0,
          .u1_MerMaxDb = 50,
          .s1_RfMinDbm = -90,
          .s1_RfMaxDbm = 10};
    SwitchOn(tr, kCommonSwitches);
    // Without the span, both arrays would decay to pointers and their lengths, which differ, would
    // be lost.
    SwitchOn(tr, isDvb ? std::span<const TrSetting>(kDvbSwitches) : kAtscSwitches);
    for (const Limit& limit : kLimits) {
        tr.*limit.setting = isDvb ? limit.dvb : limit.atsc;
    }
    return tr;
}

_QUELDO_CONFIG_t DefaultConfig() {
    // The bandwidth fields hold a code, of which a load accepts 0 to 4, and not a number of
    // megahertz.
    constexpr int32_t kSixMhz = 2;
    constexpr int32_t kAutomatic = -1;
    // Members not named are 0. That leaves the adapter without a mark, which FindMarkedAdapter
    // reports as Unmarked, and the time and size limits of the recording off although they have
    // values. The refresh interval must be named, since a load accepts only 1 to 10. Designators
    // have to keep the order in which the members are declared.
    return {
        .s4_AnalyzeMode = _QUELDO_ANALYZE_MODE_e::Atsc,
        .s4_FileSpeed = _QUELDO_INPUT_FILE_SPEED_e::RealTime,
        .u4_RF_FreqOrChannel = 521'000,
        .dvbT = {.s4_Bandwidth = kSixMhz},
        .dvbT2 = {.s4_Bandwidth = kSixMhz, .s4_PlpId = kAutomatic},
        .dvbC = {.u4_SymbolRate = 6'900'000},
        .dvbC2 = {.s4_DataSliceId = kAutomatic, .s4_PlpId = kAutomatic},
        .u1_IP_DestAddr = {127, 0, 0, 1},
        .u2_IP_DestPort = 5000,
        .s4_InputPort = _QUELDO_INPUT_PORT_e::TsIn,
        .display = {.s4_RefreshSec = 1, .s4_AnalyzeOtherSI = 1, .s4_Deinterlace = 1},
        .record = {.sz_TsRecordPath = RecordPath("Record.ts"),
                   .u1_TsRecordMaxMinutes = 1,
                   .u2_TsRecordMaxMiB = 100,
                   .s4_LogSystem = 1,
                   .s4_LogTableUpdate = 1,
                   .s4_LogTr = 1,
                   .sz_LogPath = RecordPath("Record.csv"),
                   .u2_EventRecordMaxFiles = 1000,
                   .u1_EventRecordSeconds = 10,
                   .sz_EventRecordPath = RecordPath("Event.ts")},
        .tr = TrProfile(_QUELDO_TR101290_PROFILE_e::Atsc),
    };
}

}  // namespace strevan
