/*
 * Says, as constant data, which check of a kind applies to a table_id. Each row ties a range of
 * ids to the settings that govern it, the event it raises, its counter and its summary, and a
 * repetition row also to the settings that hold its time limits, with null where a side has none.
 * Settings and counters are named by pointers to members, so the rows hold no state and serve any
 * configuration and any set of results. The rows of each kind are spread at compile time over an
 * index by table_id, which turns a search through ranges into one array access. The four
 * repetition checks of the ATSC EIT share one table_id and so stay outside the indexes, in an
 * array of their own.
 */
#include "queldo_control/monitor/table_checks.h"

#include <array>
#include <span>

#include "common/table_id.h"

namespace strevan {
namespace {

using Config = _QUELDO_TR_Config_t;
using Tr = _TR_101290_t;

// clang-format off
constexpr TableCheck kRepetitionChecks[] = {
    {TableId::Pat, TableId::Pat, {&Config::s4_Chk_1_3, &Config::s4_Chk_1_3_1},
     TR_PAT_REPETITION, &Tr::patRepetition, &Tr::patSummary, Subject::None, nullptr, &Config::s4_Ms_1_3_1},
    {TableId::Nit, TableId::Nit, {&Config::s4_Chk_3_1, &Config::s4_Chk_3_1_1},
     TR_NIT_ACT_REPETITION, &Tr::nitActualRepetition, &Tr::nitSummary, Subject::None, &Config::s4_MinMs_3_1_1,
     &Config::s4_MaxMs_3_1_1},
    {TableId::NitOther, TableId::NitOther, {&Config::s4_Chk_3_1, &Config::s4_Chk_3_1_2},
     TR_NIT_OTH_REPETITION, &Tr::nitOtherRepetition, &Tr::nitSummary, Subject::None, nullptr,
     &Config::s4_Ms_3_1_2},
    {TableId::Bat, TableId::Bat, {&Config::s4_Chk_3_2, &Config::s4_Chk_3_2_1},
     TR_BAT_REPETITION, &Tr::batRepetition, &Tr::siSummary, Subject::None, nullptr, &Config::s4_Ms_3_2_1},
    {TableId::Tot, TableId::Tot, {&Config::s4_Chk_3_2, &Config::s4_Chk_3_2_2},
     TR_TOT_REPETITION, &Tr::totRepetition, &Tr::siSummary, Subject::None, nullptr, &Config::s4_Ms_3_2_2},
    {0x50, 0x51, {&Config::s4_Chk_3_2, &Config::s4_Chk_3_2_3, &Config::s4_Chk_3_2_3_FirstDay},
     TR_EIT_ACT_SCHED_REPETITION, &Tr::eitActualScheduleRepetition, &Tr::siSummary, Subject::TableId, nullptr,
     &Config::s4_Ms_3_2_3_FirstDay},
    {0x52, 0x5F, {&Config::s4_Chk_3_2, &Config::s4_Chk_3_2_3, &Config::s4_Chk_3_2_3_All},
     TR_EIT_ACT_SCHED_REPETITION, &Tr::eitActualScheduleRepetition, &Tr::siSummary, Subject::TableId, nullptr,
     &Config::s4_Ms_3_2_3_All},
    {0x60, 0x61, {&Config::s4_Chk_3_2, &Config::s4_Chk_3_2_4, &Config::s4_Chk_3_2_4_FirstDay},
     TR_EIT_OTH_SCHED_REPETITION, &Tr::eitOtherScheduleRepetition, &Tr::siSummary, Subject::TableId, nullptr,
     &Config::s4_Ms_3_2_4_FirstDay},
    {0x62, 0x6F, {&Config::s4_Chk_3_2, &Config::s4_Chk_3_2_4, &Config::s4_Chk_3_2_4_All},
     TR_EIT_OTH_SCHED_REPETITION, &Tr::eitOtherScheduleRepetition, &Tr::siSummary, Subject::TableId, nullptr,
     &Config::s4_Ms_3_2_4_All},
    {TableId::Sdt, TableId::Sdt, {&Config::s4_Chk_3_5, &Config::s4_Chk_3_5_1},
     TR_SDT_ACT_REPETITION, &Tr::sdtActualRepetition, &Tr::sdtSummary, Subject::None, &Config::s4_MinMs_3_5_1,
     &Config::s4_MaxMs_3_5_1},
    {TableId::SdtOther, TableId::SdtOther, {&Config::s4_Chk_3_5, &Config::s4_Chk_3_5_2},
     TR_SDT_OTH_REPETITION, &Tr::sdtOtherRepetition, &Tr::sdtSummary, Subject::None, nullptr,
     &Config::s4_Ms_3_5_2},
    {TableId::Eit, TableId::Eit, {&Config::s4_Chk_3_6, &Config::s4_Chk_3_6_1},
     TR_EIT_ACT_PF_REPETITION, &Tr::eitActualPfRepetition, &Tr::eitPfSummary, Subject::None,
     &Config::s4_MinMs_3_6_1, &Config::s4_MaxMs_3_6_1},
    {TableId::EitOther, TableId::EitOther, {&Config::s4_Chk_3_6, &Config::s4_Chk_3_6_2},
     TR_EIT_OTH_PF_REPETITION, &Tr::eitOtherPfRepetition, &Tr::eitPfSummary, Subject::None, nullptr,
     &Config::s4_Ms_3_6_2},
    {TableId::Rst, TableId::Rst, {&Config::s4_Chk_3_7, &Config::s4_Chk_3_7_1},
     TR_RST_REPETITION, &Tr::rstRepetition, &Tr::rstSummary, Subject::None, &Config::s4_MinMs_3_7_1},
    {TableId::Tdt, TableId::Tdt, {&Config::s4_Chk_3_8, &Config::s4_Chk_3_8_1},
     TR_TDT_REPETITION, &Tr::tdtRepetition, &Tr::tdtSummary, Subject::None, &Config::s4_MinMs_3_8_1,
     &Config::s4_MaxMs_3_8_1},
    {TableId::Mgt, TableId::Mgt, {&Config::s4_Chk_4_1, &Config::s4_Chk_4_1_1},
     A78_MGT_REPETITION, &Tr::mgtRepetition, &Tr::mgtSummary, Subject::None, nullptr, &Config::s4_Ms_4_1_1},
    {TableId::Tvct, TableId::Cvct, {&Config::s4_Chk_4_2, &Config::s4_Chk_4_2_1},
     A78_VCT_REPETITION, &Tr::vctRepetition, &Tr::vctSummary, Subject::None, nullptr, &Config::s4_Ms_4_2_1},
    {TableId::Rrt, TableId::Rrt, {&Config::s4_Chk_4_3, &Config::s4_Chk_4_3_1},
     A78_RRT_REPETITION, &Tr::rrtRepetition, &Tr::rrtSummary, Subject::None, nullptr, &Config::s4_Ms_4_3_1},
    {TableId::Stt, TableId::Stt, {&Config::s4_Chk_4_6, &Config::s4_Chk_4_6_1},
     A78_STT_REPETITION, &Tr::sttRepetition, &Tr::sttSummary, Subject::None, nullptr, &Config::s4_Ms_4_6_1},
};

// These rows have no time limits, so the trailing pointers are left out and become null. One row
// may cover neighbouring ids that share a setting and a counter, as 0x40 and 0x41 of the NIT do.
// The SDT needs two rows for the same purpose, because its ids 0x42 and 0x46 are not neighbours
// and a single range would also claim 0x43 to 0x45. Both rows must therefore keep the same
// settings, event and counter. The BAT, the TOT and the EIT schedules have no row here, so the
// index stays null for them.
constexpr TableCheck kTableIdChecks[] = {
    {TableId::Pat, TableId::Pat, {&Config::s4_Chk_1_3, &Config::s4_Chk_1_3_2},
     TR_PAT_TABLE_ID, &Tr::patTableId, &Tr::patSummary},
    {TableId::Cat, TableId::Cat, {&Config::s4_Chk_2_6, &Config::s4_Chk_2_6_1},
     TR_CAT_TABLE_ID, &Tr::catTableId, &Tr::catSummary},
    {TableId::Nit, TableId::NitOther, {&Config::s4_Chk_3_1, &Config::s4_Chk_3_1_3},
     TR_NIT_TABLE_ID, &Tr::nitTableId, &Tr::nitSummary, Subject::TableId},
    {TableId::Sdt, TableId::Sdt, {&Config::s4_Chk_3_5, &Config::s4_Chk_3_5_3},
     TR_SDT_TABLE_ID, &Tr::sdtTableId, &Tr::sdtSummary, Subject::TableId},
    {TableId::SdtOther, TableId::SdtOther, {&Config::s4_Chk_3_5, &Config::s4_Chk_3_5_3},
     TR_SDT_TABLE_ID, &Tr::sdtTableId, &Tr::sdtSummary, Subject::TableId},
    {TableId::Eit, TableId::EitOther, {&Config::s4_Chk_3_6, &Config::s4_Chk_3_6_3},
     TR_EIT_PF_TABLE_ID, &Tr::eitPfTableId, &Tr::eitPfSummary, Subject::TableId},
    {TableId::Rst, TableId::Rst, {&Config::s4_Chk_3_7, &Config::s4_Chk_3_7_2},
     TR_RST_TABLE_ID, &Tr::rstTableId, &Tr::rstSummary},
    {TableId::Tdt, TableId::Tdt, {&Config::s4_Chk_3_8, &Config::s4_Chk_3_8_2},
     TR_TDT_TABLE_ID, &Tr::tdtTableId, &Tr::tdtSummary},
    {TableId::Mgt, TableId::Mgt, {&Config::s4_Chk_4_1, &Config::s4_Chk_4_1_2},
     TR_MGT_TABLE_ID, &Tr::mgtTableId, &Tr::mgtSummary},
    {TableId::Tvct, TableId::Cvct, {&Config::s4_Chk_4_2, &Config::s4_Chk_4_2_2},
     TR_TVCT_TABLE_ID, &Tr::vctTableId, &Tr::vctSummary},
    {TableId::Rrt, TableId::Rrt, {&Config::s4_Chk_4_3, &Config::s4_Chk_4_3_2},
     TR_RRT_TABLE_ID, &Tr::rrtTableId, &Tr::rrtSummary},
    {TableId::AtscEit, TableId::AtscEit, {&Config::s4_Chk_4_4, &Config::s4_Chk_4_4_5},
     TR_EIT_TABLE_ID, &Tr::atscEitTableId, &Tr::atscEitSummary, Subject::Pid},
    {TableId::Ett, TableId::Ett, {&Config::s4_Chk_4_5, &Config::s4_Chk_4_5_1},
     TR_ETT_TABLE_ID, &Tr::ettTableId, &Tr::ettSummary, Subject::Pid},
    {TableId::Stt, TableId::Stt, {&Config::s4_Chk_4_6, &Config::s4_Chk_4_6_2},
     TR_STT_TABLE_ID, &Tr::sttTableId, &Tr::sttSummary},
};

// The first setting and the summary of a row are those that the same table has in the lists above:
// for the PAT, s4_Chk_1_3 and patSummary stand in all three, and only the second setting, the
// event and the counter differ. A table added to several lists has to keep to this, or its errors
// would be summed up in different places.
constexpr TableCheck kScramblingChecks[] = {
    {TableId::Pat, TableId::Pat, {&Config::s4_Chk_1_3, &Config::s4_Chk_1_3_3},
     TR_PAT_SCRAMBLE, &Tr::patScramble, &Tr::patSummary},
    {TableId::Cat, TableId::Cat, {&Config::s4_Chk_2_6, &Config::s4_Chk_2_6_2},
     TR_CAT_SCRAMBLE, &Tr::catScramble, &Tr::catSummary},
    {TableId::Mgt, TableId::Mgt, {&Config::s4_Chk_4_1, &Config::s4_Chk_4_1_3},
     A78_MGT_SCRAMBLE, &Tr::mgtScramble, &Tr::mgtSummary},
    {TableId::Tvct, TableId::Cvct, {&Config::s4_Chk_4_2, &Config::s4_Chk_4_2_3},
     A78_VCT_SCRAMBLE, &Tr::vctScramble, &Tr::vctSummary},
    {TableId::Rrt, TableId::Rrt, {&Config::s4_Chk_4_3, &Config::s4_Chk_4_3_3},
     A78_RRT_SCRAMBLE, &Tr::rrtScramble, &Tr::rrtSummary},
    {TableId::AtscEit, TableId::AtscEit, {&Config::s4_Chk_4_4, &Config::s4_Chk_4_4_6},
     TR_EIT_SCRAMBLE, &Tr::atscEitScramble, &Tr::atscEitSummary, Subject::Pid},
    {TableId::Ett, TableId::Ett, {&Config::s4_Chk_4_5, &Config::s4_Chk_4_5_2},
     TR_ETT_SCRAMBLE, &Tr::ettScramble, &Tr::ettSummary, Subject::Pid},
};
// clang-format on

constexpr CheckOfTableId IndexByTableId(std::span<const TableCheck> checks) {
    // The braces set each place to null, which is what an id without a row keeps, so whoever reads
    // an index must test for null first. They are also needed for the constants below, which may
    // not hold uninitialised pointers.
    CheckOfTableId index{};
    // The counter is wider than a table_id on purpose: one of eight bits would wrap from 255 to 0
    // and never reach a size of 256.
    for (size_t tableId = 0; tableId < index.size(); ++tableId) {
        // Taken by reference, as the address of the row is kept: that of a copy would dangle after
        // the round. The rows themselves lie in arrays that last as long as the program.
        for (const TableCheck& check : checks) {
            // Both ends belong to the range. Among the repetition checks 0x51 still falls to the
            // row from 0x50 to 0x51, 0x52 begins the next one, and 0x5F is its last; a row for a
            // single id has the same value at both ends.
            if (check.firstTableId <= tableId && tableId <= check.lastTableId) {
                index[tableId] = &check;
                // The first row that fits wins. A later row that overlaps it would go unused for
                // the ids they share, without any error from the compiler, so ranges within one
                // list have to stay apart.
                break;
            }
        }
    }
    return index;
}

}  // namespace

// Computed by the compiler, so it is ready before any code runs and does not depend on the order
// in which globals are initialised. For 0x53 it gives the row whose limit is s4_Ms_3_2_3_All. For
// the ATSC EIT it gives null, though that table has repetition checks: one place can hold only one
// of the four rows in kAtscEitChecks, so the choice among them cannot be made by table_id.
constexpr CheckOfTableId kRepetitionIndex = IndexByTableId(kRepetitionChecks);
// Different places may lead to one row, as 0x4E and 0x4F do here, so a row alone does not tell
// which id was met.
constexpr CheckOfTableId kTableIdIndex = IndexByTableId(kTableIdChecks);
// The sparsest of the three: the NIT, SDT, EIT, TDT and STT, which have rows in the list of
// table_id checks, are null here.
constexpr CheckOfTableId kScramblingIndex = IndexByTableId(kScramblingChecks);

// clang-format off
const std::array<TableCheck, 4> kAtscEitChecks = {{
    {TableId::AtscEit, TableId::AtscEit, {&Config::s4_Chk_4_4, &Config::s4_Chk_4_4_1},
     A78_EIT0_REPETITION, &Tr::eit0Repetition, nullptr, Subject::None, nullptr, &Config::s4_Ms_4_4_1},
    {TableId::AtscEit, TableId::AtscEit, {&Config::s4_Chk_4_4, &Config::s4_Chk_4_4_2},
     A78_EIT1_REPETITION, &Tr::eit1Repetition, nullptr, Subject::None, nullptr, &Config::s4_Ms_4_4_2},
    {TableId::AtscEit, TableId::AtscEit, {&Config::s4_Chk_4_4, &Config::s4_Chk_4_4_3},
     A78_EIT2_REPETITION, &Tr::eit2Repetition, nullptr, Subject::None, nullptr, &Config::s4_Ms_4_4_3},
    {TableId::AtscEit, TableId::AtscEit, {&Config::s4_Chk_4_4, &Config::s4_Chk_4_4_4},
     A78_EIT3_REPETITION, &Tr::eit3Repetition, nullptr, Subject::None, nullptr, &Config::s4_Ms_4_4_4},
}};
// clang-format on

}  // namespace strevan
