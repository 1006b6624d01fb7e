// The names of the values in the Si2164's replies.
#pragma once

#include "common/value_names.h"

namespace strevan::si2164 {

// Each pair carries its own number, so a table may start above 0 or have gaps. Position matters
// only for the tables that are sliced further down.
constexpr ValueName kTriggered[] = {{0, "NOT_TRIGGERED"}, {1, "TRIGGERED"}};
constexpr ValueName kError[] = {{0, "NO_ERROR"}, {1, "ERROR"}};
constexpr ValueName kCompleted[] = {{0, "WAIT"}, {1, "COMPLETED"}};

// Codes 0, 5 and 6 have no name here: the list starts at 1 and jumps from 4 to 7.
constexpr ValueName kGpioModes[] = {{1, "DISABLE"}, {2, "DRIVE_0"},  {3, "DRIVE_1"},
                                    {4, "TS_ERR"},  {7, "INT_FLAG"}, {8, "HW_LOCK"}};
constexpr ValueName kGpioStates[] = {{0, "READ_0"}, {1, "READ_1"}};
constexpr ValueName kChipRevisions[] = {{1, "A"}, {2, "B"}};
constexpr ValueName kDies[] = {{0, "SINGLE"}, {1, "DIE_A"}, {2, "DIE_B"}};
constexpr ValueName kClockModes[] = {{0, "UNUSED"}, {1, "CLK_OUTPUT"}, {2, "CLK_INPUT"}};
constexpr ValueName kChanged[] = {{0, "NO_CHANGE"}, {1, "CHANGED"}};
// Here 1 means busy, whereas in kBusStates 0 means busy. The two tables can't stand in for each
// other.
constexpr ValueName kBusy[] = {{0, "CTS"}, {1, "BUSY"}};
constexpr ValueName kRequest[] = {{0, "NO_REQUEST"}, {1, "REQUEST"}};
// The codes run from 0 to 6 and then jump to 63. kDvbC2States shares 0, 1 and 4 with this table,
// but its 2 reads READY instead of ENDED.
constexpr ValueName kScanStates[] = {{0, "IDLE"},
                                     {1, "SEARCHING"},
                                     {2, "ENDED"},
                                     {3, "ERROR"},
                                     {4, "TUNE_REQUEST"},
                                     {5, "DIGITAL_CHANNEL_FOUND"},
                                     {6, "ANALOG_CHANNEL_FOUND"},
                                     {63, "DEBUG"}};
constexpr ValueName kModulations[] = {{1, "MCNS"}, {2, "DVBT"},  {3, "DVBC"}, {7, "DVBT2"},
                                      {8, "DVBS"}, {9, "DVBS2"}, {10, "DSS"}, {11, "DVBC2"}};
constexpr ValueName kLocked[] = {{0, "NO_LOCK"}, {1, "LOCKED"}};
constexpr ValueName kBer[] = {{0, "BER_BELOW"}, {1, "BER_ABOVE"}};
constexpr ValueName kUncorrectable[] = {{0, "NO_UNCOR_FOUND"}, {1, "UNCOR_FOUND"}};
// From 3 on the codes come in pairs, the inverted form directly after the plain one: 5 is AGC_2
// and 6 is AGC_2_INVERTED.
constexpr ValueName kPinModes[] = {{0, "DISABLE"},        {1, "DRIVE_0"}, {2, "DRIVE_1"},        {3, "AGC_1"},
                                   {4, "AGC_1_INVERTED"}, {5, "AGC_2"},   {6, "AGC_2_INVERTED"}, {7, "FEF"},
                                   {8, "FEF_INVERTED"}};
constexpr ValueName kBusStates[] = {{0, "BUSY"}, {1, "READY"}};
constexpr ValueName kDiseqcReplies[] = {
    {0, "NO_REPLY"}, {1, "PARITY_ERROR"}, {2, "MISSING_BITS"}, {3, "REPLY_OK"}};
constexpr ValueName kDiseqcModes[] = {{0, "AUTO"}, {1, "LISTEN"}};

// These three flags are negative: 0 says that the signal is of the named standard, 1 that it is
// not.
constexpr ValueName kNotDvbT[] = {{0, "DVBT"}, {1, "NOT_DVBT"}};
constexpr ValueName kNotDvbT2[] = {{0, "DVBT2"}, {1, "NOT_DVBT2"}};
constexpr ValueName kNotDvbC2[] = {{0, "DVBC2"}, {1, "NOT_DVBC2"}};
constexpr ValueName kInverted[] = {{0, "NORMAL"}, {1, "INVERTED"}};

// The constellation tables share one numbering, so 9 is QAM64 in each table that lists it. They
// differ in which codes they include.
constexpr ValueName kDvbTConstellations[] = {{3, "QPSK"}, {7, "QAM16"}, {9, "QAM64"}};
constexpr ValueName kDvbT2Constellations[] = {{3, "QPSK"},  {7, "QAM16"},   {8, "QAM32"},
                                              {9, "QAM64"}, {10, "QAM128"}, {11, "QAM256"}};
// Drops the first entry, QPSK, and keeps codes 7 to 11. The slice goes by position, so a new entry
// at the front of kDvbT2Constellations would bring QPSK back here.
constexpr ValueNames kDvbCConstellations = ValueNames(kDvbT2Constellations).subspan(1);
constexpr ValueName kDvbC2Constellations[] = {
    {7, "QAM16"}, {9, "QAM64"}, {11, "QAM256"}, {13, "QAM1024"}, {15, "QAM4096"}};
constexpr ValueName kMcnsConstellations[] = {{9, "QAM64"}, {11, "QAM256"}};
constexpr ValueName kDvbS2Constellations[] = {{3, "QPSK"}, {14, "8PSK"}};
// Keeps only the first entry, QPSK, so QPSK must stay ahead of 8PSK in kDvbS2Constellations.
constexpr ValueNames kDvbSConstellations = ValueNames(kDvbS2Constellations).first(1);

constexpr ValueName kDvbT2FftModes[] = {{10, "1K"}, {11, "2K"},  {12, "4K"},
                                        {13, "8K"}, {14, "16K"}, {15, "32K"}};
// Skips 1K and takes the next three entries: 11, 12 and 13, which are 2K, 4K and 8K. Reordering
// kDvbT2FftModes changes this table as well.
constexpr ValueNames kDvbTFftModes = ValueNames(kDvbT2FftModes).subspan(1, 3);
// An underscore stands for the fraction bar: 19_256 is 19/256. The first four entries must stay in
// front, because kDvbTGuards is cut from them.
constexpr ValueName kDvbT2Guards[] = {{1, "1_32"},  {2, "1_16"},   {3, "1_8"},   {4, "1_4"},
                                      {5, "1_128"}, {6, "19_128"}, {7, "19_256"}};
constexpr ValueNames kDvbTGuards = ValueNames(kDvbT2Guards).first(4);
// Numbered differently from kDvbT2Guards: 1_128 is 0 here but 5 there, and 1 is 1_64 here but 1_32
// there.
constexpr ValueName kDvbC2Guards[] = {{0, "1_128"}, {1, "1_64"}};

// The code rate tables from here to kDvbS2Rates share one numbering, in which 1 is 1_2 and 13 is
// 3_5. Each lists only its own subset, so DVB-T has no entry for 4.
constexpr ValueName kDvbTRates[] = {{1, "1_2"}, {2, "2_3"}, {3, "3_4"}, {5, "5_6"}, {7, "7_8"}};
constexpr ValueName kDvbT2Rates[] = {{1, "1_2"}, {2, "2_3"},  {3, "3_4"},  {4, "4_5"},
                                     {5, "5_6"}, {10, "1_3"}, {12, "2_5"}, {13, "3_5"}};
constexpr ValueName kDvbC2Rates[] = {{2, "2_3"}, {3, "3_4"}, {4, "4_5"}, {5, "5_6"}, {8, "8_9"}, {9, "9_10"}};
constexpr ValueName kDvbSRates[] = {{1, "1_2"}, {2, "2_3"}, {3, "3_4"}, {5, "5_6"}, {6, "6_7"}, {7, "7_8"}};
constexpr ValueName kDvbS2Rates[] = {{1, "1_2"},  {2, "2_3"},  {3, "3_4"},  {4, "4_5"},
                                     {5, "5_6"},  {8, "8_9"},  {9, "9_10"}, {10, "1_3"},
                                     {11, "1_4"}, {12, "2_5"}, {13, "3_5"}};
// This table has a numbering of its own. Codes 2 to 5 agree with the other rate tables, but 1_2 is
// 0 instead of 1 and 3_5 is 1 instead of 13, so using one of those tables here would misname both.
constexpr ValueName kPlpRates[] = {{0, "1_2"}, {1, "3_5"}, {2, "2_3"}, {3, "3_4"}, {4, "4_5"}, {5, "5_6"}};

// ALFA4 is 5, not 4; code 4 has no entry.
constexpr ValueName kHierarchies[] = {{1, "NONE"}, {2, "ALFA1"}, {3, "ALFA2"}, {5, "ALFA4"}};
constexpr ValueName kFef[] = {{0, "NO_FEF"}, {1, "FEF"}};
constexpr ValueName kExtended[] = {{0, "NORMAL"}, {1, "EXTENDED"}};
// The number in the name is one above the code: 0 is PP1 and 7 is PP8.
constexpr ValueName kPilotPatterns[] = {{0, "PP1"}, {1, "PP2"}, {2, "PP3"}, {3, "PP4"},
                                        {4, "PP5"}, {5, "PP6"}, {6, "PP7"}, {7, "PP8"}};
constexpr ValueName kTxModes[] = {{0, "SISO"}, {1, "MISO"}};
constexpr ValueName kRotated[] = {{0, "NORMAL"}, {1, "ROTATED"}};
constexpr ValueName kLdpcSizes[] = {{0, "16K_LDPC"}, {1, "64K_LDPC"}};
constexpr ValueName kT2Modes[] = {{0, "BASE"}, {1, "LITE"}};
constexpr ValueName kT2Versions[] = {{0, "1_1_1"}, {1, "1_2_1"}, {2, "1_3_1"}};
constexpr ValueName kDvbC2States[] = {{0, "IDLE"}, {1, "SEARCHING"}, {2, "READY"}, {4, "TUNE_REQUEST"}};
constexpr ValueName kPilots[] = {{0, "OFF"}, {1, "ON"}};
// Each text starts with its own code, followed by two underscores and the setting: 5 gives
// 5__32_4. All sixteen values of a four-bit field are covered, the reserved ones included.
constexpr ValueName kMcnsInterleavers[] = {
    {0, "0__128_1"},   {1, "1__128_1"},      {2, "2__128_2"},   {3, "3__64_2"},
    {4, "4__128_3"},   {5, "5__32_4"},       {6, "6__128_4"},   {7, "7__16_8"},
    {8, "8__128_5"},   {9, "9__8_16"},       {10, "10__128_6"}, {11, "11__RESERVED"},
    {12, "12__128_7"}, {13, "13__RESERVED"}, {14, "14__128_8"}, {15, "15__RESERVED"}};
// Same meaning as kPilots but in lower case, so merging the two would change the text of one of
// them.
constexpr ValueName kOffOn[] = {{0, "off"}, {1, "on"}};
constexpr ValueName kDvbHInterleavers[] = {{0, "native"}, {1, "in_depth"}};

constexpr ValueName kPayloadTypes[] = {{0, "GFPS"}, {1, "GCS"}, {2, "GSE"}, {3, "TS"}};
constexpr ValueName kDvbT2PlpTypes[] = {{0, "COMMON"}, {1, "Data_Type1"}, {2, "Data_Type2"}};
// Only 0 means the same as in kDvbT2PlpTypes; 1 and 2 name different types there.
constexpr ValueName kDvbC2PlpTypes[] = {{0, "COMMON"}, {1, "GROUPED"}, {2, "NORMAL"}, {3, "RESERVED"}};
constexpr ValueName kBundled[] = {{0, "NOT_BUNDLED"}, {1, "BUNDLED"}};
// Differs from kRotated only in the text for 0, which is NORMAL there.
constexpr ValueName kPlpRotated[] = {{0, "NOT_ROTATED"}, {1, "ROTATED"}};
constexpr ValueName kPlpModes[] = {
    {0, "NOT_SPECIFIED"}, {1, "NORMAL_MODE"}, {2, "HIGH_EFFICIENCY_MODE"}, {3, "RESERVED"}};

}  // namespace strevan::si2164
