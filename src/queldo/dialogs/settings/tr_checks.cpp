/*
 * Holds the checks as data: the rows of a page form a tree through their depths and point at the
 * members of TrConfig that keep their switch and limits. TrCheckPages builds the five pages on
 * first use and hands out the same list from then on. ValidateTrLimits walks each page, works out
 * which checks run and leaves those to ValidateLimits, which turns bad values into lines of text.
 * CopyOutsideProfile walks the same rows to carry values between configurations. TrLimit::Read and
 * Write hide the differing field widths from these walks, so a new row needs no code of its own
 * here.
 */
#include "queldo/dialogs/settings/tr_checks.h"

#include "queldo/dialogs/fields.h"

namespace strevan {
namespace {

using Tr = TrConfig;
using enum TrCheck::Kind;

// clang-format off
std::vector<TrCheck> Priority1Checks() {
    // Most rows fill depth, label, field, limits and orderMessage by position; a row that skips a
    // member names its members instead. Within the limits, each inner pair of braces is one
    // TrLimit: that of 1.3.1 takes 4 characters and accepts 100 to 5,000. Row order is part of the
    // data: 1.3.1, of depth 2, belongs to 1.3 only because that is the nearest row of depth 1
    // above it.
    return {
        {0, " TR 101290 Priority 1", &Tr::s4_Chk_P1},
        {1, " 1.1 TS Sync Loss", &Tr::s4_Chk_1_1},
        {1, " 1.2 Sync Byte Error", &Tr::s4_Chk_1_2},
        {1, " 1.3 PAT Error", &Tr::s4_Chk_1_3},
        {2, " 1.3.1 Repetition", &Tr::s4_Chk_1_3_1,
         {{&Tr::s4_Ms_1_3_1, 4, "ms (100~5,000 ms)", 100, 5000,
           "PAT Repetition Value Range : 100~5,000 ms"}}},
        {2, " 1.3.2 Table ID Mismatching", &Tr::s4_Chk_1_3_2},
        {2, " 1.3.3 Scramble Control Error", &Tr::s4_Chk_1_3_3},
        {1, " 1.4 Continuity Count Error", &Tr::s4_Chk_1_4},
        {1, " 1.5 PMT Error", &Tr::s4_Chk_1_5},
        {2, " 1.5.1 Repetition", &Tr::s4_Chk_1_5_1,
         {{&Tr::s4_Ms_1_5_1, 4, "ms (100~5,000 ms)", 100, 5000,
           "PMT Repetition Value Range : 100~5,000 ms"}}},
        {2, " 1.5.2 Table ID Mismatching", &Tr::s4_Chk_1_5_2},
        {2, " 1.5.3 Scramble Control Error", &Tr::s4_Chk_1_5_3},
        {.depth = 1, .label = " 1.6 PID Error", .field = &Tr::s4_Chk_1_6, .kind = NotOfferedCleared},
    };
}

// 2.4 and 2.5 carry their limit themselves, with a limitLabel, where 2.3 leaves its limits to
// child rows. The limit of 2.4 is thus validated whenever 2.4 is on, but that of 2.3.1 only when
// both 2.3 and 2.3.1 are.
std::vector<TrCheck> Priority2Checks() {
    return {
        {0, " TR 101290 Priority 2", &Tr::s4_Chk_P2},
        {1, " 2.1 Transport Error", &Tr::s4_Chk_2_1},
        {1, " 2.2 CRC Error", &Tr::s4_Chk_2_2},
        {1, " 2.3 PCR Repetition Error", &Tr::s4_Chk_2_3},
        {2, " 2.3.1 Repetition", &Tr::s4_Chk_2_3_1,
         {{&Tr::s4_Ms_2_3_1, 4, "ms (10~1,000 ms)", 10, 1000, "PCR Repetition Value Range : 10~1,000 ms"}}},
        {2, " 2.3.2 Discontinuity Indicator Error", &Tr::s4_Chk_2_3_2,
         {{&Tr::s4_Ms_2_3_2, 0, "ms (10~1,000 ms)"}}},
        {.depth = 1, .label = " 2.4 PCR Accuracy Error", .field = &Tr::s4_Chk_2_4,
         .limits = {{&Tr::s4_Ns_2_4, 4, "ns (100~5,000 ns)", 100, 5000,
           "PCR Accuracy Value Range : +- 100~5,000 ms"}},
         .limitLabel = "Accuracy"},
        {.depth = 1, .label = " 2.5 PTS Error", .field = &Tr::s4_Chk_2_5,
         .limits = {{&Tr::s4_Ms_2_5, 4, "ms (100~5,000 ms)", 100, 5000,
           "PTS Repetition Value Range : 100~5,000 ms"}},
         .limitLabel = "Repetition"},
        {1, " 2.6 CAT Error", &Tr::s4_Chk_2_6},
        {2, " 2.6.1 Table ID Mismatching", &Tr::s4_Chk_2_6_1},
        {2, " 2.6.2 Scramble Control Error", &Tr::s4_Chk_2_6_2},
    };
}

// Where a row has two limits, the minimum must come first, because the order check compares them
// by index. Such a row also carries an orderMessage; 3.7.1 has a single limit and therefore none.
std::vector<TrCheck> Priority3Checks() {
    // The rows of depth 3 depend on two switches above them: "First full day" under 3.2.3 is
    // validated only while 3.2, 3.2.3 and its own box are all on. The same label under 3.2.4 is
    // told apart by its field and its message.
    return {
        {0, " TR 101290 Priority 3", &Tr::s4_Chk_P3},
        {1, " 3.1 NIT Error", &Tr::s4_Chk_3_1},
        {2, " 3.1.1 Actual Repetition", &Tr::s4_Chk_3_1_1,
         {{&Tr::s4_MinMs_3_1_1, 2, "ms ~", 0, 50, "NIT Actual Repetition Min Value Range : 0~50 ms"},
          {&Tr::s4_MaxMs_3_1_1, 6, "ms", 100, 100000,
           "NIT Actual Repetition Max Value Range : 100~100,000 ms"}},
         "NIT Actual Repetition Value : Must be 'Min < Max'."},
        {2, " 3.1.2 Other Repetition", &Tr::s4_Chk_3_1_2,
         {{&Tr::s4_Ms_3_1_2, 6, "ms (100~100,000 ms)", 100, 100000,
           "NIT Other Repetition Value Range : 100~100,000 ms"}}},
        {2, " 3.1.3 Table ID Mismatching", &Tr::s4_Chk_3_1_3},
        {1, " 3.2 SI Repetition Error", &Tr::s4_Chk_3_2},
        {2, " 3.2.1 BAT Repetition", &Tr::s4_Chk_3_2_1,
         {{&Tr::s4_Ms_3_2_1, 6, "ms (100~100,000 ms)", 100, 100000,
           "BAT Repetition Value Range : 100~100,000 ms"}}},
        {2, " 3.2.2 TOT Repetition", &Tr::s4_Chk_3_2_2,
         {{&Tr::s4_Ms_3_2_2, 6, "ms (100~300,000 ms)", 100, 100000,
           "TOT Repetition Value Range : 100~100,000 ms"}}},
        {2, " 3.2.3 EIT Actual Schedule Repetition", &Tr::s4_Chk_3_2_3},
        {3, " First full day", &Tr::s4_Chk_3_2_3_FirstDay,
         {{&Tr::s4_Ms_3_2_3_FirstDay, 6, "ms (100~100,000 ms)", 100, 100000,
           "EIT Actual Schedule Repetition Value Range(First Full Day) : 100~100,000 ms"}}},
        {3, " All sections", &Tr::s4_Chk_3_2_3_All,
         {{&Tr::s4_Ms_3_2_3_All, 6, "ms (100~600,000 ms)", 100, 600000,
           "EIT Actual Schedule Repetition Value Range : 100~600,000 ms"}}},
        {2, " 3.2.4 EIT Other Schedule Repetition", &Tr::s4_Chk_3_2_4},
        {3, " First full day", &Tr::s4_Chk_3_2_4_FirstDay,
         {{&Tr::s4_Ms_3_2_4_FirstDay, 6, "ms (100~300,000 ms)", 100, 300000,
           "EIT Other Schedule Repetition Value Range(First Full Day) : 100~300,000 ms"}}},
        {3, " All sections", &Tr::s4_Chk_3_2_4_All,
         {{&Tr::s4_Ms_3_2_4_All, 6, "ms (100~900,000 ms)", 100, 900000,
           "EIT Other Schedule Repetition Value Range : 100~900,000 ms"}}},
        {.depth = 1, .label = " 3.3 Buffer Error", .field = &Tr::s4_Chk_3_3, .kind = NotOffered},
        {1, " 3.4 Unreferenced PID Error", &Tr::s4_Chk_3_4},
        {1, " 3.5 SDT Error", &Tr::s4_Chk_3_5},
        {2, " 3.5.1 Actual Repetition", &Tr::s4_Chk_3_5_1,
         {{&Tr::s4_MinMs_3_5_1, 2, "ms ~", 0, 50, "SDT Actual Repetition Min Value Range : 0~50 ms"},
          {&Tr::s4_MaxMs_3_5_1, 6, "ms", 100, 100000,
           "SDT Actual Repetition Max Value Range : 100~100,000 ms"}},
         "SDT Actual Repetition Value : Must be 'Min < Max'."},
        {2, " 3.5.2 Other Repetition", &Tr::s4_Chk_3_5_2,
         {{&Tr::s4_Ms_3_5_2, 6, "ms (100~100,000 ms)", 100, 100000,
           "SDT Other Repetition Value Range : 100~100,000 ms"}}},
        {2, " 3.5.3 Table ID Mismatching", &Tr::s4_Chk_3_5_3},
        {1, " 3.6 EIT Error", &Tr::s4_Chk_3_6},
        {2, " 3.6.1 Actual Repetition", &Tr::s4_Chk_3_6_1,
         {{&Tr::s4_MinMs_3_6_1, 2, "ms ~", 0, 50, "EIT Actual P/F Repetition Min Value Range : 0~50 ms"},
          {&Tr::s4_MaxMs_3_6_1, 6, "ms", 100, 100000,
           "EIT Actual P/F Repetition Max Value Range : 100~100,000 ms"}},
         "EIT Actual P/F Repetition Value : Must be 'Min < Max'."},
        {2, " 3.6.2 Other Repetition", &Tr::s4_Chk_3_6_2,
         {{&Tr::s4_Ms_3_6_2, 6, "ms (100~200,000 ms)", 100, 100000,
           "EIT Other P/F Repetition Value range : 100~100,000 ms"}}},
        {2, " 3.6.3 Table ID Mismatching", &Tr::s4_Chk_3_6_3},
        {.depth = 2, .label = " 3.6.4 Present/Following Exist Error", .field = &Tr::s4_Chk_3_6_4,
         .kind = NotOfferedCleared},
        {1, " 3.7 RST Error", &Tr::s4_Chk_3_7},
        {2, " 3.7.1 Repetition", &Tr::s4_Chk_3_7_1,
         {{&Tr::s4_MinMs_3_7_1, 2, "ms or lower (0~50 ms)", 0, 50,
           "RST Repetition Min Value Range : 0~50 ms"}}},
        {2, " 3.7.2 Table ID Mismatching", &Tr::s4_Chk_3_7_2},
        {1, " 3.8 TDT Error", &Tr::s4_Chk_3_8},
        {2, " 3.8.1 Repetition", &Tr::s4_Chk_3_8_1,
         {{&Tr::s4_MinMs_3_8_1, 2, "ms ~", 0, 50, "TDT Repetition Min Value Range : 0~50 ms"},
          {&Tr::s4_MaxMs_3_8_1, 6, "ms (100~300,000 ms)", 100, 300000,
           "TDT Repetition Max Value Range : 100~300,000 ms"}},
         "TDT Repetition Value : Must be 'Min < Max'."},
        {2, " 3.8.2 Table ID Mismatching", &Tr::s4_Chk_3_8_2},
        {.depth = 1, .label = " 3.9 Empty Buffer Error", .field = &Tr::s4_Chk_3_9, .kind = NotOffered},
        {.depth = 1, .label = " 3.10 Data Delay Error", .field = &Tr::s4_Chk_3_10, .kind = NotOffered},
    };
}

// The character count of each limit here is that of its largest value without the separator, as 5
// for 10,000. It does not replace the range: 99,999 also has 5 characters and is caught only by
// validation.
std::vector<TrCheck> A78Checks() {
    return {
        {0, " ATSC A78", &Tr::s4_Chk_A78},
        {1, " 4.1 MGT Error", &Tr::s4_Chk_4_1},
        {2, " 4.1.1 Repetition", &Tr::s4_Chk_4_1_1,
         {{&Tr::s4_Ms_4_1_1, 4, "ms (10~3,000 ms)", 10, 3000,
           "MGT Repetition Max Value Range : 10~3,000 ms"}}},
        {2, " 4.1.2 Table ID Mismatching", &Tr::s4_Chk_4_1_2},
        {2, " 4.1.3 Scramble Control Error", &Tr::s4_Chk_4_1_3},
        {1, " 4.2 VCT Error", &Tr::s4_Chk_4_2},
        {2, " 4.2.1 Repetition", &Tr::s4_Chk_4_2_1,
         {{&Tr::s4_Ms_4_2_1, 4, "ms (10~8,000 ms)", 10, 8000,
           "VCT Repetition Max Value Range : 10~8,000 ms"}}},
        {2, " 4.2.2 Table ID Mismatching", &Tr::s4_Chk_4_2_2},
        {2, " 4.2.3 Scramble Control Error", &Tr::s4_Chk_4_2_3},
        {1, " 4.3 RRT Error", &Tr::s4_Chk_4_3},
        {2, " 4.3.1 Repetition", &Tr::s4_Chk_4_3_1,
         {{&Tr::s4_Ms_4_3_1, 6, "ms (100~900,000 ms)", 100, 900000,
           "RRT Repetition Max Value Range : 100~900,000 ms"}}},
        {2, " 4.3.2 Table ID Mismatching", &Tr::s4_Chk_4_3_2},
        {2, " 4.3.3 Scramble Control Error", &Tr::s4_Chk_4_3_3},
        {1, " 4.4 EIT Error", &Tr::s4_Chk_4_4},
        {2, " 4.4.1 EIT-0 Repetition", &Tr::s4_Chk_4_4_1,
         {{&Tr::s4_Ms_4_4_1, 5, "ms (100~10,000 ms)", 100, 10000,
           "EIT-0 Repetition Max Value Range : 100~10,000 ms"}}},
        {2, " 4.4.2 EIT-1 Repetition", &Tr::s4_Chk_4_4_2,
         {{&Tr::s4_Ms_4_4_2, 5, "ms (100~60,000 ms)", 100, 60000,
           "EIT-1 Repetition Max Value Range : 100~60,000 ms"}}},
        {2, " 4.4.3 EIT-2 Repetition", &Tr::s4_Chk_4_4_3,
         {{&Tr::s4_Ms_4_4_3, 6, "ms (100~900,000 ms)", 100, 900000,
           "EIT-2 Repetition Max Value Range : 100~900,000 ms"}}},
        {2, " 4.4.4 EIT-3 Repetition", &Tr::s4_Chk_4_4_4,
         {{&Tr::s4_Ms_4_4_4, 6, "ms (100~900,000 ms)", 100, 900000,
           "EIT-3 Repetition Max Value Range : 100~900,000 ms"}}},
        {2, " 4.4.5 Table ID Mismatching", &Tr::s4_Chk_4_4_5},
        {2, " 4.4.6 Scramble Control Error", &Tr::s4_Chk_4_4_6},
        {1, " 4.5 ETT Error", &Tr::s4_Chk_4_5},
        {2, " 4.5.1 Table ID Mismatching", &Tr::s4_Chk_4_5_1},
        {2, " 4.5.2 Scramble Control Error", &Tr::s4_Chk_4_5_2},
        {1, " 4.6 STT Error", &Tr::s4_Chk_4_6},
        {2, " 4.6.1 Repetition", &Tr::s4_Chk_4_6_1,
         {{&Tr::s4_Ms_4_6_1, 5, "ms (100~20,000 ms)", 100, 20000,
           "STT Repetition Max Value Range : 100~20,000 ms"}}},
        {2, " 4.6.2 Table ID Mismatching", &Tr::s4_Chk_4_6_2},
    };
}

// This page has two roots, so PTS - PCR does not depend on the RF Measurement switch, while MER
// and RF Power do. The RF Power limits clear digitsOnly because their range needs a minus sign,
// and "-90" fills the 3 characters allowed.
std::vector<TrCheck> MeasurementChecks() {
    return {
        {0, " RF Measurement", &Tr::s4_Chk_RF},
        {.depth = 1, .label = " MER", .field = &Tr::s4_Chk_Mer,
         .limits = {{&Tr::u1_MerMinDb, 2, "dB ~ ", 0, 50, "MER Value Range : 0~50 dB"},
          {&Tr::u1_MerMaxDb, 2, "dB (0~50 dB)", 0, 50, "MER Value Range : 0~50 dB"}},
         .orderMessage = "MER Value : Must be 'Min < Max'.", .kind = OnThroughGroup},
        {.depth = 1, .label = " RF Power", .field = &Tr::s4_Chk_RfPower,
         .limits = {{&Tr::s1_RfMinDbm, 3, "dBm ~", -90, 10, "RF Power Value Range : -90~10 dBm", false},
          {&Tr::s1_RfMaxDbm, 3, "dBm (-90~10 dBm)", -90, 10, "RF Power Value Range : -90~10 dBm", false}},
         .orderMessage = "RF Power Value : Must be 'Min < Max'.", .kind = OnThroughGroup},
        {0, " PTS - PCR / DTS - PCR", &Tr::s4_Chk_PtsPcr,
         {{&Tr::s4_Ms_PtsPcr, 0, "ms (0~10,000 ms)", 0, 10000,
           "PTS-PCR/ DTS-PCR Value Range : 0~10,000 ms", false}}},
    };
}
// clang-format on

// Milliseconds, which take digits only, compare unsigned: a negative one, from a file, is too large.
int64_t Comparable(const TrLimit& limit, const TrConfig& config) {
    const int value = limit.Read(config);
    // The type is tested as well as digitsOnly, since the 8-bit fields keep their plain value. The
    // nanosecond limit of 2.4 passes this test too, while PTS - PCR, with digitsOnly off, is
    // compared signed.
    const bool milliseconds = limit.digitsOnly && std::holds_alternative<int32_t TrConfig::*>(limit.field);
    // A stored -1 becomes 4,294,967,295, above every maximum in the tables. The 64-bit result has
    // room for this as well as for negative dBm values.
    return milliseconds ? int64_t(uint32_t(value)) : value;
}

// Expects a check that runs; whether it does is settled by ValidateTrLimits. A check without
// limits yields an empty text.
std::string ValidateLimits(const TrCheck& check, const TrConfig& config) {
    std::string lines;
    for (const TrLimit& limit : check.limits) {
        const int64_t value = Comparable(limit, config);
        // Both ends of the range are allowed: 100 and 5,000 pass for 1.3.1, 99 and 5,001 do not. A
        // null message turns the test off, whatever the range says.
        if (!limit.message || (limit.least <= value && value <= limit.most)) continue;
        // The two ends of a window may share their line.
        const std::string line = std::string(limit.message) + '\n';
        // Comparing with the whole text is enough, as a row has at most two limits and so at most
        // one earlier line. MER ends of 60 and 70 give their common line once; the NIT ends have
        // different messages and give two.
        if (lines != line) lines += line;
    }
    // An orderMessage promises two limits, as the indexes are not checked. The test is made even
    // when a range has failed, and it catches pairs that are each in range: an RF Power window
    // from 5 to -20 dBm gives only this line.
    if (check.orderMessage && Comparable(check.limits[0], config) > Comparable(check.limits[1], config)) {
        lines += std::string(check.orderMessage) + '\n';
    }
    return lines;
}

}  // namespace

// The variant holds a pointer to one of three member types; visit applies whichever it is to the
// configuration. Widening to int keeps the sign, so -90 in an int8_t stays -90.
int TrLimit::Read(const TrConfig& config) const {
    return std::visit([&](auto member) -> int { return config.*member; }, field);
}

// T is deduced from the stored pointer, so the clamping follows the width of the field. 300 for a
// uint8_t ends as 255 rather than wrapping round to 44, a value that could pass a range of 0 to
// 50.
void TrLimit::Write(TrConfig& config, int64_t value) const {
    std::visit([&]<class T>(T TrConfig::*member) { config.*member = Saturated<T>(value); }, field);
}

// The order of the pages is that of the tabs, and of the lines in the validation text.
const std::vector<TrCheckPage>& TrCheckPages() {
    // Being static, the list outlives its callers, which may keep references to pages and rows.
    static const std::vector<TrCheckPage> pages = {
        {"TR101290 Pr1", true, Priority1Checks()}, {"TR101290 Pr2", true, Priority2Checks()},
        {"TR101290 Pr3", true, Priority3Checks()}, {"ATSC A78", true, A78Checks()},
        {"Etc", false, MeasurementChecks()},
    };
    return pages;
}

// Only the switches and limits named in the tables are copied; every other member of the target
// stays as it was.
void CopyOutsideProfile(const TrConfig& from, TrConfig& to) {
    for (const TrCheckPage& page : TrCheckPages()) {
        // Leaves just the "Etc" page, the one whose ofProfile is false.
        if (page.ofProfile) continue;
        for (const TrCheck& check : page.checks) {
            to.*check.field = from.*check.field;
            for (const TrLimit& limit : check.limits) {
                // Both calls go through the same member, so the value fits and nothing is clamped.
                limit.Write(to, limit.Read(from));
            }
        }
    }
}

// Checks that do not run are passed over, so a bad value behind a switched-off box brings no
// complaint.
std::string ValidateTrLimits(const TrConfig& config) {
    std::string lines;
    for (const TrCheckPage& page : TrCheckPages()) {
        // Whether the check of each depth above the present one runs.
        std::vector<bool> runs;
        for (const TrCheck& check : page.checks) {
            // Drops the states of earlier siblings and their children, leaving one entry per
            // ancestor. At 1.4, of depth 1, only the root's entry survives. Depth may grow by one
            // at most from row to row; a larger step would fill the gap with false and silence the
            // check.
            runs.resize(check.depth);
            // The switch of a whole priority has no say here.
            const bool on = config.*check.field == 1 || (check.depth == 0 && page.ofProfile);
            // A check runs only if its own box and its parent's state say so, and the parent's
            // state already includes everything above it. A root has no parent, hence the test for
            // an empty list.
            runs.push_back(on && (runs.empty() || runs.back()));
            if (runs.back()) lines += ValidateLimits(check, config);
        }
    }
    return lines;
}

}  // namespace strevan
