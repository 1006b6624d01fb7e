/*
 * Checks the texts that TsNames gives for table ids, stream types, MGT table types and analysis
 * events. One names object is built on the fixture's configuration, and the tests change that
 * configuration afterwards, so they depend on each lookup reading the mode and number style of the
 * moment. The MGT names are static and need neither.
 */
#include "queldo/decoders/ts_names.h"

#include <gtest/gtest.h>

#include "queldo/decoders/display_settings.h"
#include "queldo_control/include/tr_records.h"

namespace strevan::test {
namespace {

class Names : public testing::Test {
protected:
    const TsNames& In(AnalyzeMode mode) {
        config_.s4_AnalyzeMode = mode;
        return names_;
    }

    _QUELDO_CONFIG_t config_{};
    // Has to stay below config_: members are built in the order of declaration, and this one goes
    // on reading config_.
    TsNames names_{config_};
};

using enum AnalyzeMode;

TEST_F(Names, FollowTheAnalysisMode) {
    EXPECT_EQ(In(Mpeg2).GetTableShortName(0x40), "NIT-Actual");
    EXPECT_EQ(In(Isdb).GetTableShortName(0x40), "Unknown");
    EXPECT_EQ(In(Atsc).GetTableLongName(0x40), "-");
    EXPECT_EQ(In(Dvb).GetTableShortName(0x5A), "EIT-Actual Schedule");
    EXPECT_EQ(In(Atsc).GetTableLongName(0xCB), "Event Information Table");
    EXPECT_EQ(In(Isdb).GetTableShortName(0x83), "EMM");

    EXPECT_EQ(In(Atsc).GetStreamTypeName(0x80), "DigiCipher II Video");
    EXPECT_EQ(In(Mpeg2).GetStreamTypeName(0x80), "User Private");
    EXPECT_EQ(In(Mpeg2).GetStreamTypeName(0x12), "Unknown");
    EXPECT_EQ(In(Dvb).GetStreamTypeName(0x12), "User Private");
}

TEST_F(Names, MgtTableTypes) {
    EXPECT_EQ(TsNames::GetMgtTableTypeName(0x0003), "CVCT - next");
    EXPECT_EQ(TsNames::GetMgtTableTypeName(0x0105), "EIT - 005");
    // The low byte carries the number: 0x1412 is 0x1400 + 0x12, as 0x0105 above is EIT 5.
    EXPECT_EQ(TsNames::GetMgtTableTypeName(0x1412), "DCCT - dcc id = 0x12");
    EXPECT_EQ(TsNames::GetMgtTableTypeName(0x0400), "Unknown Table");
}

TEST_F(Names, EventsNameTheirTableAndFollowTheNumberStyle) {
    // The signed -1 in p4 has to come out as the full 32-bit pattern, 0xFFFFFFFF.
    const TrItem crc{.code = TR_CRC, .p1 = 0x11, .p2 = 0x42, .p3 = 2, .p4 = -1, .p5 = 1};
    EXPECT_EQ(In(Dvb).GetEventMessageText(crc),
              "CRC Error [PID:0x0011, SDT-Actual, Section:2][Correct:0xFFFFFFFF/Read:0x00000001]");
    EXPECT_EQ(names_.GetEventMessageText({.code = TR_EIT_PF_TABLE_ID, .p1 = 0x4E, .p2 = 0x42}),
              "EIT Actual P/F Table ID Error [Correct:0x4E/Read:0x42]");

    // Set after names_ was built, so 0x42 must now read as 66.
    config_.display.s4_DecimalNumbers = 1;
    EXPECT_EQ(names_.GetEventMessageText({.code = TR_SDT_TABLE_ID, .p1 = 0x42, .p2 = 0x43}),
              "SDT Actual Table ID Error [Correct:66/Read:67]");
    EXPECT_EQ(names_.GetEventMessageText({}), "Unknown");
}

}  // namespace
}  // namespace strevan::test
