// The standards that the modulator codes by itself.
#include "kvt2api/include/modulator2.h"
#include "modulator_test.h"

namespace strevan::test {
namespace {

class Parameters : public ModulatorTest, public testing::WithParamInterface<int> {
protected:
    void Start(KVT_BroadcastType_e type) {
        ModulatorTest::Start(fmt::sprintf("board type=%d", GetParam()), type);
    }
    uint32_t ModeWord() { return ModulatorRegister(GetParam() == 1 ? 3 : 2); }
};
INSTANTIATE_TEST_SUITE_P(Board, Parameters, testing::Values(1, 2));

// EN 300 744, tables 17 and E.6
TEST_P(Parameters, DvbTRatesAreThoseOfTheStandard) {
    Start(KVT_BC_DVB_T);
    for (const auto& [mhz, constellation, rate, guard, bitRate] :
         {std::tuple{8, KVT_DVB_TH_64QAM, KVT_DVB_TH_CR_7_8, KVT_DVB_TH_GI_1_32, 31'668'449u},
          {8, KVT_DVB_TH_QPSK, KVT_DVB_TH_CR_1_2, KVT_DVB_TH_GI_1_4, 4'976'471u},
          {7, KVT_DVB_TH_64QAM, KVT_DVB_TH_CR_2_3, KVT_DVB_TH_GI_1_8, 19'352'941u},
          {6, KVT_DVB_TH_16QAM, KVT_DVB_TH_CR_3_4, KVT_DVB_TH_GI_1_16, 13'173'010u}}) {
        ASSERT_EQ(api.DVB_TH_SetBandWidth(mhz), KVT_OK);
        ASSERT_EQ(api.DVB_TH_SetConstel(constellation), KVT_OK);
        ASSERT_EQ(api.DVB_TH_SetCodeRate(rate), KVT_OK);
        ASSERT_EQ(api.DVB_TH_SetGuardInt(guard), KVT_OK);
        EXPECT_EQ(Get(&CKvtAPI::DVB_TH_GetBitRate), bitRate);
        EXPECT_EQ(Get(&CKvtAPI::DVB_TH_GetBandWidth), mhz);
    }
}

TEST_P(Parameters, ADvbTFieldLeavesTheOthersAlone) {
    Start(KVT_BC_DVB_H);
    ASSERT_EQ(api.DVB_TH_SetCellID(0xBEEF), KVT_OK);
    ASSERT_EQ(api.DVB_TH_SetMode(true, KVT_DVB_TH_IN_DEPTH, true, false, true, KVT_DVB_TH_GI_1_4,
                                 KVT_DVB_TH_4K, KVT_DVB_TH_16QAM, KVT_DVB_TH_CR_5_6),
              KVT_OK);
    EXPECT_EQ(ModeWord() & 0xFFFF, 0b011'01'10'11'1'0'1'1'1u);
    ASSERT_EQ(api.DVB_TH_SetGuardInt(KVT_DVB_TH_GI_1_32), KVT_OK);
    ASSERT_EQ(api.DVB_TH_SetTimeSlicing(true), KVT_OK);
    EXPECT_EQ(ModeWord() & 0xFFFF, 0b011'01'10'00'1'1'1'1'1u);
    EXPECT_EQ(Get(&CKvtAPI::DVB_TH_GetTxMode), KVT_DVB_TH_4K);
    EXPECT_EQ(Get(&CKvtAPI::DVB_TH_GetCellID), 0xBEEF);
}

TEST_P(Parameters, CableAndAtscRatesAreThoseOfTheStandards) {
    Start(KVT_BC_DVB_C);
    ASSERT_EQ(api.DVB_C_SetConstel(KVT_DVB_C_256QAM), KVT_OK);
    ASSERT_EQ(api.DVB_C_SetSymRate(6'900'000), KVT_OK);
    EXPECT_EQ(ModeWord(), 4u);
    EXPECT_EQ(Get(&CKvtAPI::DVB_C_GetBitRate), 50'870'588u);
    EXPECT_EQ(Get(&CKvtAPI::DVB_C_GetBandWidth), 7'935'000u);
    EXPECT_EQ(api.DVB_TH_SetConstel(KVT_DVB_TH_QPSK), 0x11014u);

    Start(KVT_BC_QAM_B);
    EXPECT_NEAR(Get(&CKvtAPI::QAM_B_GetBitRate), 26'970'350, 5);
    ASSERT_EQ(api.QAM_B_SetConstel(KVT_QAM_B_256QAM), KVT_OK);
    ASSERT_EQ(api.QAM_B_SetInterleaving(KVT_QAM_B_Interleaving_e{6}), KVT_OK);
    EXPECT_EQ(ModeWord(), 0x64u);
    EXPECT_EQ(Get(&CKvtAPI::QAM_B_GetSymRate), 5'360'537u);
    EXPECT_NEAR(Get(&CKvtAPI::QAM_B_GetBitRate), 38'810'700, 5);

    Start(KVT_BC_ATSC);
    EXPECT_EQ(Get(&CKvtAPI::ATSC_GetBitRate), 19'392'658u);
    EXPECT_EQ(Get(&CKvtAPI::ATSC_GetSymRate), 10'762'238u);
}

// The first generation reads the constellation back before it takes a cable channel's width.
TEST_F(ModulatorTest, AFailedReadLeavesTheCableSymbolRate) {
    Start("board type=1", KVT_BC_DVB_C);
    ASSERT_EQ(api.DVB_TH_SetBandWidth(8), KVT_OK);
    EXPECT_EQ(Get(&CKvtAPI::DVB_C_GetSymRate), 6'956'522u);
    ASSERT_EQ(api.DVB_C_SetSymRate(6'875'000), KVT_OK);
    boards->Break(BoardRequest::FpgaBar0Read);
    EXPECT_NE(api.DVB_TH_SetBandWidth(8), KVT_OK);
    boards->Repair();
    EXPECT_EQ(Get(&CKvtAPI::DVB_C_GetSymRate), 6'875'000u);
}

TEST_F(ModulatorTest, DvbSNeedsTheSecondGeneration) {
    Start("board type=2", KVT_BC_DVB_S);
    ASSERT_EQ(api.DVB_S_SetCodeRate(KVT_DVB_S_CR_3_4), KVT_OK);
    EXPECT_EQ(ModulatorRegister(2), 2u);
    EXPECT_EQ(Get(&CKvtAPI::DVB_S_GetBitRate), 38'014'706u);
    Open("board type=1");
    EXPECT_EQ(api.DVB_S_SetSymRate(27'500'000), KVT_UNSUPPORTED);
}

TEST_F(ModulatorTest, ARefusedValueLeavesTheStreamRunning) {
    Start("board type=2", KVT_BC_DVB_T);
    StartPlayOut();
    const uint32_t control = Board().Register(0x210);
    EXPECT_EQ(api.DVB_TH_SetBandWidth(9), 0x60711002u);
    EXPECT_EQ(Board().Register(0x210), control);
}

TEST_F(ModulatorTest, RadioRegistersAreWrittenOnlyAfterAGoodRead) {
    Start("board type=2", KVT_BC_ANALOG_FM);
    EXPECT_EQ(Get(&CKvtAPI::Analog_FM_GetBandWidth), 4'000'000u);
    ASSERT_EQ(api.Analog_FM_SetDevFactor(77), KVT_OK);
    EXPECT_EQ(ModulatorRegister(6), 77u);

    Start("board type=3", KVT_BC_HD_RADIO);
    EXPECT_EQ(api.Analog_FM_SetArbRate(1), KVT_UNSUPPORTED);
    ASSERT_EQ(api.Hdradio_SetFlags(0xF1), KVT_OK);
    ASSERT_EQ(api.Hdradio_SetArbBypassFlag(true), KVT_OK);
    ASSERT_EQ(api.Hdradio_SetInt2xBypassFlag(false), KVT_OK);
    EXPECT_EQ(ModulatorRegister(2), 0xF2u);
    boards->Break(BoardRequest::FpgaBar0Read, 0x3C);
    EXPECT_NE(api.Hdradio_SetInt2xBypassFlag(true), KVT_OK);
    EXPECT_EQ(ModulatorRegister(2), 0xF2u);
}

TEST_F(ModulatorTest, IsdbLayersReachTheirRegisters) {
    Start("board type=2", KVT_BC_ISDB_T);
    const _ISDB_Layer_Parameter_t layers[] = {{1, 1, 3, 1}, {3, 2, 2, 12}, {7, 7, 7, 0}};
    ASSERT_EQ(gc_Modulator2.ISDB_T_SetParameter(layers, {3, 2}), KVT_OK);
    EXPECT_EQ(ModulatorRegister(5), 0b01'0'001'001'011'0001u);
    EXPECT_EQ(ModulatorRegister(6), 0b10'0'011'010'010'1100u);
    EXPECT_EQ(ModulatorRegister(7), 0x1FFFu);
    EXPECT_EQ(Get(&CKvtAPI::ISDB_T_GetSymRate), 8'126'984u);
}

}  // namespace
}  // namespace strevan::test
