// Loading images, and what the synthesizers are told, decoded by the formulas of their data sheets.
#include "modulator_test.h"

#include "kvt2api/include/awgn.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/include/modulator2.h"

namespace strevan::test {
namespace {

using Images = ModulatorTest;
using Synthesizers = ModulatorTest;

constexpr double kFullCircle = 4294967296.0;

TEST_F(Images, ReachTheModulatorAndNeverTheOutput) {
    for (const char* board :
         {"board type=1 output=out.ts", "board type=2 output=out.ts", "board type=3 output=out.ts"}) {
        SCOPED_TRACE(board);
        Open(board);
        EXPECT_EQ(Get(&CKvtAPI::ModulatorGetBcType), KVT_BC_CW);
        ASSERT_EQ(api.ModulatorInit(KVT_BC_DVB_T), KVT_OK);
        EXPECT_EQ(Get(&CKvtAPI::ModulatorGetBcType), KVT_BC_DVB_T);
        EXPECT_EQ(Get(&CKvtAPI::ModulatorGetRF), 474'000'000u);
        bool locks[3] = {};
        EXPECT_EQ(api.ModulatorGetPllStatus(&locks[0], &locks[1], &locks[2]), KVT_OK);
        EXPECT_THAT(locks, testing::Each(true));
        StartPlayOut();
        EXPECT_THAT(PlayOut(), testing::IsEmpty());
    }
}

TEST_F(Images, ThatAreMissingOrNotTakenAreErrors) {
    Start("board type=1", KVT_BC_DVB_C);
    std::filesystem::remove("040102.rbf");
    EXPECT_EQ(api.ModulatorInit(KVT_BC_DVB_T), KVT_FAILED);
    EXPECT_EQ(Get(&CKvtAPI::ModulatorGetBcType), KVT_BC_DVB_C);
    boards->Force(0x10, 0);
    EXPECT_EQ(api.ModulatorSetBcType(KVT_BC_ATSC), KVT_TIMEOUT);

    // A loader that ends without "done" three times, and one that never ends.
    for (const uint32_t status : {0, 1 << 17}) {
        Open("board type=2");
        const uint32_t control = Board().Register(0x210);
        boards->Force(0x2C0, status);
        EXPECT_EQ(api.ModulatorSetBcType(KVT_BC_ATSC), KVT_TIMEOUT);
        EXPECT_EQ(Board().Register(0x210), control);
    }
}

TEST_F(Images, AreEnoughForTheFirstGenerationWithoutItsUpConverter) {
    Open("board type=1 upconverter=none");
    Fit("board type=2 upconverter=none");
    EXPECT_EQ(api.OpenDevice(0), KVT_TIMEOUT);
}

TEST_F(Synthesizers, Hmc830GivesTheDacClock) {
    Start("board type=2", KVT_BC_DVB_S);
    const auto reg = [this](uint32_t index) { return Model().chips[1]->registers[index] >> 1; };
    EXPECT_EQ(reg(3), 35u);
    EXPECT_EQ(reg(4), 3'355'443u);

    for (const double khz :
         {50'000.0, 187'500.5, 749'999.999, 750'000.001, 999'424.0, 1'500'000.0, 3'000'000.0}) {
        ASSERT_EQ(gc_HMC830.SetFreq(khz), KVT_OK);
        const double vcoKhz = 50'000 * (reg(3) + reg(4) / 16'777'216.0);
        EXPECT_NEAR(vcoKhz / (reg(5) >> 7 & 0x3F), khz, 0.003);
        EXPECT_THAT(vcoKhz, testing::AllOf(testing::Ge(1'500'000), testing::Le(3'000'000)));
    }
    EXPECT_EQ(gc_HMC830.SetFreq(3'000'001), KVT_BAD_ARGUMENT);
    double khz = 0;
    gc_HMC830.Write(5, 0);
    EXPECT_EQ(gc_HMC830.GetFreq(&khz), KVT_FAILED);
}

TEST_F(Synthesizers, OfTheSecondGenerationAddUpToTheRf) {
    Start("board type=2", KVT_BC_DVB_T);
    const double dacClockHz = 8 * 13 * 64e6 / 7;
    for (const uint32_t hz : {30'000'000u, 474'000'000u, 1'234'567'000u, 2'500'000'000u}) {
        ASSERT_EQ(api.ModulatorSetRF(hz), KVT_OK);
        EXPECT_EQ(UpConverter(3), hz);
        // The module steps by 5 MHz, and the IF takes up the rest.
        const auto ftw = static_cast<uint32_t>(Model().chips[0]->registers[0x0E]);
        EXPECT_NEAR(ftw / kFullCircle * dacClockHz, 200e6 - hz % 5'000'000, 1);
    }
    EXPECT_EQ(api.ModulatorSetRF(29'999'999), KVT_BAD_ARGUMENT);
    EXPECT_EQ(Get(&CKvtAPI::ModulatorGetRF), 2'500'000'000u);
}

TEST_F(Synthesizers, OfTheFirstGenerationAddUpToTheRf) {
    Start("board type=1", KVT_BC_DVB_T);
    uint32_t sampleClockWord = 0;
    Board().With([&](BoardHardware& board) {
        board.spi.Watch([&](const SpiTransfer& transfer) {
            if (transfer.device == 1) sampleClockWord = transfer.address;
        });
    });
    // ADF4360: (8 B + A) x the reference / R.
    const uint32_t counters = UpConverter(3);
    const double fixedHz =
        (8 * (counters >> 8 & 0x1FFF) + (counters >> 2 & 0x1F)) * 16e6 / (UpConverter(4) >> 2 & 0x3FFF);
    EXPECT_EQ(fixedHz, 1056e6);

    for (uint32_t hz = 50'000'000; hz <= 870'000'000; hz += 20'500'000 - 125'000) {
        ASSERT_EQ(api.ModulatorSetRF(hz), KVT_OK);
        EXPECT_EQ(UpConverter(0x0A), hz);
        const double sampleClockHz = sampleClockWord / kFullCircle * 100e6;
        EXPECT_NEAR(sampleClockHz, 128e6 / 7, 0.1);
        const auto& converter = Model().chips[0]->registers;
        const double ifHz = converter.at(5) / kFullCircle * sampleClockHz * (converter.at(0) & 0x1F);
        // ADF4153: (INT + FRAC / MOD) x the reference / R.
        const uint32_t n = UpConverter(5);
        const uint32_t r = UpConverter(6);
        const double tunedHz =
            ((n >> 14 & 0x1FF) + 1.0 * (n >> 2 & 0xFFF) / (r >> 2 & 0xFFF)) * 16e6 / (r >> 14 & 0xF);
        EXPECT_NEAR(tunedHz - fixedHz - ifHz, hz, 1) << hz;
    }
    Board().With([](BoardHardware& board) { board.spi.Watch(nullptr); });
}

TEST_F(ModulatorTest, SetsTheCarrierLevelAndTheNoise) {
    Start("board type=1", KVT_BC_CW);
    EXPECT_EQ(ModulatorRegister(4), 0x540u);
    EXPECT_EQ(api.CW_SetLevelCtrl(0xFFFF), KVT_OK);
    EXPECT_EQ(Get(&CKvtAPI::CW_GetLevelCtrl), 0x2000);

    ASSERT_EQ(api.ModulatorInit(KVT_BC_DVB_T), KVT_OK);
    double cn = 30;
    double bandwidth = 7.61;
    ASSERT_EQ(api.AWGN_Set_CN(cn, bandwidth), KVT_OK);
    EXPECT_EQ(ModulatorRegister(6), 16'368u);
    EXPECT_EQ(ModulatorRegister(7), 259u);

    Start("board type=2", KVT_BC_DVB_C);
    ASSERT_EQ(api.DVB_C_SetSymRate(6'900'000), KVT_OK);
    bandwidth = 20;
    ASSERT_EQ(api.AWGN_Set_CN(cn, bandwidth), KVT_OK);
    EXPECT_DOUBLE_EQ(bandwidth, 11.04);
    const uint32_t levels = ModulatorRegister(4);
    EXPECT_EQ(api.AWGN_ON_OFF(false), KVT_OK);
    EXPECT_EQ(ModulatorRegister(4), 0x4000'0000u);
    EXPECT_EQ(api.AWGN_ON_OFF(true), KVT_OK);
    EXPECT_EQ(ModulatorRegister(4), levels);
}

TEST_F(ModulatorTest, AReceiverHasFixedAnswers) {
    uint32_t hz = 1;
    EXPECT_EQ(api.ModulatorSetRF(474'000'000), KVT_NOT_OPEN);
    Start("board type=7", KVT_BC_DVB_T);
    EXPECT_EQ(Get(&CKvtAPI::ModulatorGetID).u2_Value, 0x0510);
    EXPECT_EQ(Get(&CKvtAPI::ModulatorGetBcType), KVT_BC_CW);
    EXPECT_EQ(api.DVB_TH_GetBitRate(&hz), KVT_UNSUPPORTED);
    EXPECT_EQ(hz, 0u);
    EXPECT_EQ(api.CW_SetLevelCtrl(5), KVT_OK);
    EXPECT_FALSE(api.AttenGetExistence());
}

}  // namespace
}  // namespace strevan::test
