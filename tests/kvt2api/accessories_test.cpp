// The RF modules and the flashes.
#include "kvt2api/include/rf_attenuators.h"
#include "kvt2api/include/rf_converters.h"
#include "kvt2api/include/serial_flash.h"
#include "modulator_test.h"

namespace strevan::test {
namespace {

using Modules = ModulatorTest;
using Flashes = ModulatorTest;

// The same 1,472 MHz is refused at first and accepted once SkyBandGetExistence has been called, so
// that query has to stay between the two ModulatorSetRF calls.
TEST_F(Modules, TheSkyBandModuleExtendsTheBand) {
    Start("board type=1 skyband=fitted", KVT_BC_DVB_T);
    EXPECT_EQ(api.ModulatorSetRF(1'472'000'000), KVT_BAD_ARGUMENT);
    ASSERT_TRUE(api.SkyBandGetExistence());
    EXPECT_EQ(Get(&CKvtAPI::AttenGetOutLevel), -200);
    ASSERT_EQ(api.AttenSetOutLevel(-1100), KVT_OK);

    // A level of -1100 was set just before, yet -1000 is read after this retune: moving to the new
    // band raises a level that lies below what it allows. The raised level then stays, as the last
    // check at 500 MHz shows.
    ASSERT_EQ(api.ModulatorSetRF(1'472'000'000), KVT_OK);
    // The module's converter gets the output frequency less an offset: 1,472 MHz - 1,200 MHz = 272
    // MHz.
    EXPECT_EQ(UpConverter(0x0A), 272'000'000u);
    EXPECT_EQ(Attenuator(0x44), 0u);
    EXPECT_EQ(Attenuator(0x42), 1472u);
    EXPECT_EQ(Get(&CKvtAPI::AttenGetOutLevel), -1000);
    EXPECT_EQ(static_cast<int16_t>(Attenuator(0x06)), -550);
    EXPECT_EQ(Attenuator(0x46), 50u);
    EXPECT_EQ(api.AttenSetOutLevel(50), KVT_BAD_ARGUMENT);

    ASSERT_EQ(api.ModulatorSetRF(2'650'000'000), KVT_OK);
    // Higher up the offset is 2,400 MHz, so 2,650 MHz gives 250 MHz here and 2,640 MHz gives 240
    // MHz below. Register 0x44 goes from 0 to 1 with the change of offset.
    EXPECT_EQ(UpConverter(0x0A), 250'000'000u);
    EXPECT_EQ(Attenuator(0x44), 1u);
    EXPECT_EQ(api.AttenSetFrequency(2'640'000'000), KVT_OK);
    EXPECT_EQ(Attenuator(0x07), 240'000'000u);
    // 1,000 MHz lies in a gap: it is refused although 500 MHz and 1,472 MHz are both accepted with
    // the module fitted.
    EXPECT_EQ(api.AttenSetFrequency(1'000'000'000), KVT_BAD_ARGUMENT);
    EXPECT_EQ(api.ModulatorSetRF(1'000'000'000), KVT_BAD_ARGUMENT);

    ASSERT_EQ(api.ModulatorSetRF(500'000'000), KVT_OK);
    EXPECT_EQ(Attenuator(0x44), 0u);
    EXPECT_EQ(static_cast<int16_t>(Attenuator(0x06)), -1000);
}

TEST_F(Modules, EachKindHasItsRangeOfLevels) {
    for (const auto& [board, min, max] : {std::tuple{"board type=1", -1100, 100},
                                          {"board type=1 attenuator=short-range", -300, 100},
                                          {"board type=1 attenuator=high-power", -200, 200},
                                          {"board type=1 attenuator=none upconverter=with-level", -200, 70},
                                          {"board type=3", -1100, 70}}) {
        SCOPED_TRACE(board);
        Start(board, KVT_BC_ATSC);
        // The maximum goes first and the minimum second, so that after the two refused calls the
        // getter must still return the minimum. This proves that a refused level leaves the old
        // one in force.
        EXPECT_EQ(api.AttenSetOutLevel(max), KVT_OK);
        EXPECT_EQ(api.AttenSetOutLevel(min), KVT_OK);
        EXPECT_EQ(api.AttenSetOutLevel(min - 1), KVT_BAD_ARGUMENT);
        EXPECT_EQ(api.AttenSetOutLevel(max + 1), KVT_BAD_ARGUMENT);
        EXPECT_EQ(Get(&CKvtAPI::AttenGetOutLevel), min);
        EXPECT_EQ(api.AttenSetOutSwitch(1), KVT_OK);
        EXPECT_EQ(Get(&CKvtAPI::AttenGetOutSwitch), 1);
    }
    // The last board of the loop, type 3, is still open. At this frequency its upper limit is
    // lower than the 70 accepted above: 50 is refused and 30 reaches register 0x05.
    ASSERT_EQ(api.ModulatorSetRF(1'200'000'000), KVT_OK);
    EXPECT_EQ(api.AttenSetOutLevel(50), KVT_BAD_ARGUMENT);
    EXPECT_EQ(api.AttenSetOutLevel(30), KVT_OK);
    EXPECT_EQ(Attenuator(0x05), 30u);
}

TEST_F(Modules, AMissingOrForeignModuleIsReported) {
    KVT_ModuleID_u id{};
    Open("board type=1 attenuator=none");
    EXPECT_EQ(api.AttenGetID(&id), 0x70211004u);
    EXPECT_EQ(api.AttenSetOutLevel(0), KVT_NO_ATTENUATOR);
    EXPECT_EQ(api.SkyBandGetID(&id), KVT_NO_ATTENUATOR);
    Open("board type=1");
    EXPECT_EQ(api.SkyBandGetID(&id), KVT_NO_SKY_BAND);
    Open("board type=2");
    // The module still answers, but with another identity in register 0. That is reported as
    // KVT_NO_ATTENUATOR, while a module that does not answer at all gives AttenGetID the bus error
    // 0x70211004.
    Model().attenuator->registers[0] = 0x01020100;
    EXPECT_EQ(api.AttenGetID(&id), KVT_NO_ATTENUATOR);
}

TEST_F(Modules, AWriteIsTriedThreeTimes) {
    Open("board type=1");
    // Two refusals leave the third try to succeed. Three use up the tries, so the second call
    // fails and register 7 keeps the 1 from the first.
    Model().attenuator->refusals = 2;
    EXPECT_EQ(gc_RfAtten.SetFreq(1, 7), KVT_OK);
    Model().attenuator->refusals = 3;
    EXPECT_EQ(gc_RfAtten.SetFreq(2, 7), 0x70111004u);
    EXPECT_EQ(Attenuator(7), 1u);
}

TEST_F(Modules, TheDownConverterWordComesBackAsItsFrequency) {
    Open("board type=1");
    uint32_t hz = 0;
    // There is no frequency to give back before the first SetFS. Afterwards the value must return
    // to the exact hertz, so the conversions to the register word and back have to cancel out.
    EXPECT_EQ(gc_RfDC.GetFS(&hz), KVT_FAILED);
    ASSERT_EQ(gc_RfDC.SetFS(474'000'000), KVT_OK);
    ASSERT_EQ(gc_RfDC.GetFS(&hz), KVT_OK);
    EXPECT_EQ(hz, 474'000'000u);
    boards->Break(BoardRequest::FpgaBar0Write);
    EXPECT_NE(gc_RfDC.SetFS(474'000'000), KVT_OK);
}

template <class Word, class Flash>
void ExpectEraseWriteAndRead(Flash& flash, uint32_t sectorSize, SoftwareBoards& boards) {
    const auto read = [&](uint32_t address) {
        Word word = 0;
        EXPECT_EQ(flash.Read(address, &word), KVT_OK);
        return word;
    };
    constexpr Word kErased = ~Word{0};
    // Without WriteEnable the write reports success but changes nothing, so callers cannot learn
    // from the result that the flash was locked.
    EXPECT_EQ(flash.Write(4, 0x1234), KVT_OK);
    EXPECT_EQ(read(4), kErased);
    for (const uint32_t address : {4u, sectorSize}) {
        flash.WriteEnable();
        EXPECT_EQ(flash.Write(address, 0x1234), KVT_OK);
        EXPECT_EQ(read(address), 0x1234u);
    }
    // Address 4 lies in sector 0 and sectorSize is the first address of the next one. Erasing
    // sector 0 must clear the former and spare the latter.
    flash.WriteEnable();
    EXPECT_EQ(flash.EraseSector(0), KVT_OK);
    EXPECT_EQ(read(4), kErased);
    EXPECT_EQ(read(sectorSize), 0x1234u);
    flash.WriteEnable();
    EXPECT_EQ(flash.EraseAll(), KVT_OK);
    EXPECT_EQ(read(sectorSize), kErased);

    boards.Break(BoardRequest::FpgaBar0Read);
    Word word = 0;
    EXPECT_NE(flash.Read(4, &word), KVT_OK);
    // With BAR0 reads broken the write fails as well, so a write depends on reading something
    // back.
    EXPECT_NE(flash.Write(4, 0), KVT_OK);
}

TEST_F(Flashes, EraseWriteAndReadBack) {
    Open("board type=1");
    ExpectEraseWriteAndRead<uint16_t>(gc_SecFlash, 0x100, *boards);
    // Opening another board replaces the SoftwareBoards object, and the broken reads left by the
    // first run go with it.
    Open("board type=2");
    ExpectEraseWriteAndRead<uint32_t>(gc_EEPROM_SPI, 0x10000, *boards);
}

}  // namespace
}  // namespace strevan::test
