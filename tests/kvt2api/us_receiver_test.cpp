/*
 * Runs receiver boards of types 6, 7 and 8 against simulated carriers and checks return codes,
 * received streams and the bytes sent over I2C. A test opens a board, brings up a standard and
 * then tunes; tuning before the bring-up is refused. The bus tap set up on opening logs writes by
 * address, and the byte and gate checks read that log. Where a reading must come from known
 * registers, a preset chip takes the demodulator's address once the bring-up is done.
 */
#include "kvt2api/receiver_test.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

// A demodulator whose registers hold whatever the test puts there.
struct PresetDemodulator : I2cChip {
    bool Answers() const override { return true; }
    // The first two bytes are the register address, high byte first, so {0x04, 0x17} selects
    // 0x0417. Data bytes after them are dropped: a write can't change a preset value. A write
    // shorter than two bytes would read out of bounds.
    void Receive(ByteSpan bytes) override { selected = bytes[0] << 8 | bytes[1]; }
    // The index is ignored, so each byte of a longer read comes from the same register. A register
    // the test didn't list reads as 0, because the map's operator[] adds it.
    uint8_t Send(size_t) override { return registers[selected]; }

    std::map<uint16_t, uint8_t> registers;
    uint16_t selected = 0;
};

class UsReceiver : public ReceiverTest {
protected:
    // The settings go on the board's own line, before the first carrier. Two carriers lie only 100
    // kHz apart, at 521000 and 521100, with different standards and streams, so a lock on the
    // wrong one shows up in the stream received.
    void OpenType(int type, const std::string& settings = "") {
        OpenReceiver("board type=" + std::to_string(type) + " " + settings +
                     "\ncarrier khz=521000 standard=8vsb snr=20 level=-52 stream=a.ts"
                     "\ncarrier khz=521100 standard=64qam snr=30.5 stream=b.ts"
                     "\ncarrier khz=650000 standard=256qam level=-40 stream=a.ts"
                     "\ncarrier khz=533000 standard=8vsb snr=12 stream=a.ts"
                     "\ncarrier khz=539000 standard=8vsb spectrum=inverted stream=b.ts");
    }

    bool Locked() { return Get(&CKvtAPI::KorvatAPlus_Tuner_GetSyncLock); }

    // Call it after BringUp, as the chip keeps nothing that a bring-up writes. Each call attaches
    // a new chip, so registers from an earlier preset are gone.
    void Preset(std::map<uint16_t, uint8_t> registers) {
        auto chip = std::make_shared<PresetDemodulator>();
        chip->registers = std::move(registers);
        Board().With([&](BoardHardware& board) { board.i2c.Attach(0x1C, chip); });
    }

    // Searches the log backwards for the last three-byte write to register 0x0001 and tests bit
    // 0x20 of its value: {0, 1, 0x20} counts as closed, {0, 1, 0x00} as open. If there was no such
    // write the answer is false, so a gate that was never touched doesn't pass.
    bool GateIsClosed() {
        const auto& writes = written[0x1C];
        const auto last = std::find_if(writes.rbegin(), writes.rend(), [](const Bytes& bytes) {
            return bytes.size() == 3 && bytes[0] == 0 && bytes[1] == 1;
        });
        return last != writes.rend() && ((*last)[2] & 0x20) != 0;
    }
};

TEST_F(UsReceiver, EachBoardHasItsFrontEndAndRange) {
    const std::tuple<int, uint32_t, KVT_TunerStandard_e, uint32_t, uint32_t> boards[] = {
        {6, 0x011F3305, KVT_TUNER_8VSB, 54'000'000, 866'000'000},
        {7, 0x21773305, KVT_TUNER_256QAM, 40'000'000, 1'002'000'000},
        {8, 0x21772164, KVT_TUNER_DVB_T, 40'000'000, 1'002'000'000},
    };
    for (const auto& [type, id, standard, min, max] : boards) {
        SCOPED_TRACE(type);
        OpenType(type);
        EXPECT_EQ(Board().Register(0x50), id);
        int8_t degrees = 0;
        // Until a standard is brought up, the temperature and the frequency calls are refused,
        // even with a frequency that is valid later.
        EXPECT_EQ(api.KorvatAPlus_Tuner_GetTemperature(&degrees), 0x11001u);
        EXPECT_EQ(api.KorvatAPlus_Tuner_SetFreq(min), 0x11001u);
        EXPECT_EQ(api.KorvatAPlus_Tuner_Standard_Initialize(KVT_TunerStandard_e{4}, KVT_SPECTRUM_NORMAL),
                  0x11001u);

        BringUp(standard);
        uint32_t range[2] = {};
        ASSERT_EQ(api.KorvatAPlus_Tuner_GetFreqSpec(&range[0], &range[1]), KVT_OK);
        EXPECT_THAT(range, ElementsAre(min, max));
        EXPECT_EQ(api.KorvatAPlus_Tuner_SetFreq(min), KVT_OK);
        EXPECT_EQ(api.KorvatAPlus_Tuner_SetFreq(max), KVT_OK);
        // Both ends of the range are allowed; one hertz beyond either is refused.
        EXPECT_EQ(api.KorvatAPlus_Tuner_SetFreq(max + 1), 0x16F000u);
        EXPECT_EQ(api.KorvatAPlus_Tuner_SetFreq(min - 1), 0x16F000u);
        // The two refused calls must leave the last accepted frequency, max, in place.
        EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetFreq), max);
        EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetTemperature), 41);
        EXPECT_EQ(api.KorvatAPlus_Output_is_SMPTE_SetPLL(KVT_SMPTE_PLL_2), type == 7 ? 0 : 0x11001u);
    }
}

// Uses Open instead of OpenReceiver, which asserts that one device is counted and would stop the
// test here.
TEST_F(UsReceiver, AMissingOrUnknownFrontEndRefusesEverything) {
    EXPECT_EQ(api.KorvatAPlus_Tuner_PowerDetect(), 0x11009u);
    Open("board type=6 frontend=none");
    EXPECT_EQ(api.KorvatAPlus_Tuner_CountDevice(), 0);
    EXPECT_EQ(api.KorvatAPlus_Tuner_Standard_Initialize(KVT_TUNER_8VSB, KVT_SPECTRUM_NORMAL), 0x16F001u);

    Open("board type=8");
    // The upper half of this id is that of type 6 and the lower half that of type 8, so it matches
    // neither board. The error differs from that of an absent front end: 0x11001, not 0x16F001.
    boards->Force(0x50, 0x011F2164);
    EXPECT_EQ(api.KorvatAPlus_Tuner_CountDevice(), 0);
    EXPECT_EQ(api.KorvatAPlus_Tuner_Standard_Initialize(KVT_TUNER_DVB_T, KVT_SPECTRUM_NORMAL), 0x11001u);
    EXPECT_EQ(api.KorvatAPlus_Input_SetPath(KVT_RX_RF), 0x11001u);
}

TEST_F(UsReceiver, LocksOnlyWhereFrequencyAndStandardFit) {
    // The rows without a stream each miss in one way: no carrier at 527000, a carrier 100 kHz off,
    // the wrong standard at 521100, an SNR of 12 at 533000, and an inverted spectrum at 539000.
    // Keep the 539000 row last, because the check after the loop relies on that frequency still
    // being set.
    const std::tuple<KVT_TunerStandard_e, uint32_t, const char*> cases[] = {
        {KVT_TUNER_8VSB, 521'000, "a"},         {KVT_TUNER_8VSB, 527'000, "nothing"},
        {KVT_TUNER_64QAM, 521'000, "nothing"},  {KVT_TUNER_64QAM, 521'100, "b"},
        {KVT_TUNER_256QAM, 521'100, "nothing"}, {KVT_TUNER_256QAM, 650'000, "a"},
        {KVT_TUNER_8VSB, 533'000, "nothing"},   {KVT_TUNER_8VSB, 539'000, "nothing"},
    };
    for (const int type : {6, 7}) {
        OpenType(type);
        for (const auto& [standard, khz, stream] : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", standard " << standard << ", " << khz);
            BringUp(standard);
            Tune(khz);
            // The std::string makes this compare text; two const char* would compare addresses.
            EXPECT_EQ(Locked(), stream != std::string("nothing"));
            EXPECT_EQ(Received(), stream);
        }
        // A bring-up returns to the last frequency. Only the newer board can invert the spectrum.
        BringUp(KVT_TUNER_8VSB, KVT_SPECTRUM_INVERTED);
        // Still at 539000, where the inverted carrier brings b.ts. No Tune call is needed.
        EXPECT_EQ(Received(), type == 7 ? "b" : "nothing");
    }
}

TEST_F(UsReceiver, ThePathChoosesBetweenTheTunerAndTheTsPort) {
    // The port gets b.ts while the tuner receives a.ts, so the stream shows which path is in use.
    OpenType(7, "input=b.ts");
    BringUp(KVT_TUNER_8VSB);
    Tune(521'000);
    EXPECT_EQ(Received(), "a");
    ASSERT_EQ(api.KorvatAPlus_Input_SetPath(KVT_RX_TS_PORT), KVT_OK);
    EXPECT_EQ(Received(), "b");
    EXPECT_TRUE(Get(&CKvtAPI::KorvatAPlus_Input_ASI_SMPTE_GetLock));

    ASSERT_EQ(api.KorvatAPlus_Output_SetPortType(KVT_PORT_SMPTE_310M), KVT_OK);
    EXPECT_EQ(api.KorvatAPlus_Input_SetPortType(_KvtAPlus_PortType_e{2}), 0x11002u);
    // Of bits 10, 11, 28 and 29, only bit 10 may be set. The refused input type must change
    // neither this register nor the two port types read below.
    EXPECT_EQ(Board().Register(0x04) & 0x30000C00, 0x400u);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Output_GetPortType), KVT_PORT_SMPTE_310M);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Input_GetPortType), KVT_PORT_ASI);
}

TEST_F(UsReceiver, TheSi2177BoardSendsTheseBytes) {
    OpenType(7);
    BringUp(KVT_TUNER_8VSB);
    // ElementsAre fixes the order and the number of writes, so one extra command to the tuner
    // fails the test. The last four bytes of each 0x41 write are the frequency in hertz, low byte
    // first: 00 5A 62 02 is 0x02625A00, or 40 MHz, and 40 4E 11 29 is 0x29114E40, or 689 MHz. The
    // bring-up sends them without any Tune call.
    EXPECT_THAT(
        written[0xC6],
        ElementsAre(Bytes{0xC0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 0, 0, 1}, Bytes{0x02}, Bytes{0x01, 0x01},
                    Bytes{0x14, 0, 0x11, 0x07, 0x03, 0x00}, Bytes{0x14, 0, 0x02, 0x07, 0x00, 0x01},
                    Bytes{0x14, 0, 0x03, 0x07, 0x06, 0x00}, Bytes{0x41, 0, 0, 0, 0x00, 0x5A, 0x62, 0x02},
                    Bytes{0x41, 0, 0, 0, 0x00, 0x5A, 0x62, 0x02},
                    Bytes{0x41, 0, 0, 0, 0x40, 0x4E, 0x11, 0x29}));
    // Only the presence of these writes is checked; others may surround them in any order. Each is
    // a two-byte register address and a value.
    EXPECT_THAT(written[0x1C], IsSupersetOf({Bytes{1, 0x06, 0x40},
                                             {1, 0x07, 0x5E},
                                             {1, 0x08, 0x98},
                                             {1, 0x09, 0x3E},
                                             {0, 0x12, 0x32},
                                             {0x04, 0x3F, 0xAA}}));
    // The log isn't cleared between the bring-ups, so the checks look for values that the first
    // one didn't send, such as 0x4C in register 0x0106 where 8VSB had 0x40.
    BringUp(KVT_TUNER_256QAM);
    EXPECT_THAT(written[0xC6], Contains(Bytes{0x14, 0, 0x03, 0x07, 0x16, 0x00}));
    EXPECT_THAT(written[0x1C],
                IsSupersetOf({Bytes{1, 0x06, 0x4C}, {1, 0x09, 0xCD}, {0, 0x13, 0x80}, {5, 0x04, 0x0A}}));
}

TEST_F(UsReceiver, TheSi2176BoardSendsTheseBytes) {
    OpenType(6);
    BringUp(KVT_TUNER_64QAM);
    const auto& sent = written[0xC0];
    // An ASSERT, because the next check takes the first six entries and would run past the end of
    // a shorter log.
    ASSERT_EQ(sent.size(), 4u + 39 + 14 + 1);
    EXPECT_THAT(std::vector(sent.begin(), sent.begin() + 6),
                ElementsAre(Bytes{0xC0, 0x05, 0x01, 0, 0, 0x0B, 0, 0, 0x01}, Bytes{0x02}, Bytes{0x01, 0x01},
                            Bytes{0x12, 2, 2, 2, 1, 1}, Bytes{0x14, 0, 0x01, 0x04, 0, 0},
                            Bytes{0x14, 0, 0x02, 0x04, 3, 0}));
    EXPECT_THAT(sent, IsSupersetOf({Bytes{0x14, 0, 0x03, 0x07, 0x16, 0}, {0x14, 0, 0x07, 0x07, 0x94, 0x46}}));
    EXPECT_EQ(terminal.Printed(), "Initialize OK Part : 76, Version : 1.0, RomID : 50\n");
    Tune(650'000);
    // The carrier at 650000 is 256QAM while the board is set to 64QAM: the level is measured
    // without a lock.
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetRSSI), -40);
}

TEST_F(UsReceiver, MeasuresTheCarrier) {
    OpenType(7);
    BringUp(KVT_TUNER_8VSB);
    Tune(521'000);
    EXPECT_DOUBLE_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetSNR), 20);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetRSSI), -52);
    EXPECT_TRUE(Get(&CKvtAPI::KorvatAPlus_Tuner_GetCarrierRecoveryLock));
    // The flags start out true so that the refused call can be seen to clear them.
    bool flags[3] = {true, true, true};
    EXPECT_EQ(api.KorvatAPlus_Tuner_GetFECLock(flags, flags + 1, flags + 2), 0x11001u);
    EXPECT_THAT(flags, testing::Each(false));

    // This returns to 521000, but the 64QAM carrier is at 521100, so there is no signal to measure
    // until the next Tune.
    BringUp(KVT_TUNER_64QAM);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetSNR), 0);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetRFSignalCondition), KVT_SIGNAL_NONE);
    Tune(521'100);
    EXPECT_NEAR(Get(&CKvtAPI::KorvatAPlus_Tuner_GetSNR), 30.5, 0.01);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetRFSignalCondition), KVT_SIGNAL_STRONG);
    EXPECT_TRUE(Get(&CKvtAPI::KorvatAPlus_Tuner_GetTimingRecoveryLock));
    ASSERT_EQ(api.KorvatAPlus_Tuner_GetFECLock(flags, flags + 1, flags + 2), KVT_OK);
    EXPECT_THAT(flags, testing::Each(true));
}

TEST_F(UsReceiver, ReadsTheseRegisters) {
    OpenType(7, "revision=1");
    BringUp(KVT_TUNER_8VSB);
    // The error count is 0x050C times 256 plus 0x050D: 1 * 256 + 2 = 258. The point's coordinates
    // are 16-bit pairs, high byte first: 0xFE and the unlisted 0x0410, which reads 0, make 0xFE00
    // or -512, and 0x01 with 0xFF makes 511.
    Preset({{0x0000, 3},
            {0x0118, 0x80},
            {0x0417, 0xF0},
            {0x0418, 0x01},
            {0x021A, 7},
            {0x050A, 0x90},
            {0x050C, 1},
            {0x050D, 2},
            {0x040F, 0xFE},
            {0x0411, 0x01},
            {0x0412, 0xFF}});
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetFreqOffset), -10'760'000);
    EXPECT_DOUBLE_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetSNR), 20);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetDCValue), 7);
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetPacketErrCounts), 258);
    uint8_t depth[2] = {};
    ASSERT_EQ(api.KorvatAPlus_Tuner_GetIntMode(depth, depth + 1), KVT_OK);
    EXPECT_THAT(depth, ElementsAre(8, 16));
    int16_t point[2] = {};
    ASSERT_EQ(api.KorvatAPlus_Tuner_GetScat(point, point + 1), KVT_OK);
    EXPECT_THAT(point, ElementsAre(-512, 511));
    // The sizes are right for one int16_t each, so this refusal isn't the 0x11002 given for bad
    // sizes.
    EXPECT_EQ(api.KorvatAPlus_Tuner_GetScatNCnts(1, point, 2, point + 1, 2), 0x11001u);

    // All registers but 0x0118 now read 0, so the whole offset comes from its 0x80.
    Preset({{0x0000, 0}, {0x0118, 0x80}});
    EXPECT_EQ(Get(&CKvtAPI::KorvatAPlus_Tuner_GetFreqOffset), -390'625);
    Preset({{0x0000, 2}});
    double db = 0;
    EXPECT_EQ(api.KorvatAPlus_Tuner_GetSNR(&db), 0x160010u);
}

TEST_F(UsReceiver, CapturesTheConstellation) {
    OpenType(7);
    BringUp(KVT_TUNER_64QAM);
    Tune(521'100);
    std::vector<int16_t> i(256);
    std::vector<int16_t> q(256);
    // Sizes are in bytes: 256 values need 512, and 510 is one value short. The negative call
    // agrees with itself, -1 * 2 = -2, and must still be refused.
    EXPECT_EQ(api.KorvatAPlus_Tuner_GetScatNCnts(256, i.data(), 512, q.data(), 510), 0x11002u);
    EXPECT_EQ(api.KorvatAPlus_Tuner_GetScatNCnts(-1, i.data(), -2, q.data(), -2), 0x11002u);
    ASSERT_EQ(api.KorvatAPlus_Tuner_GetScatNCnts(256, i.data(), 512, q.data(), 512), KVT_OK);
    std::set<int> levels;
    for (const int value : q) {
        // Adding 512 moves -512..511 to 0..1023, which keeps the division from rounding negative
        // values towards zero. Eight bins of 128 match the eight levels per axis of 64QAM: -448
        // becomes 64, the middle of bin 0. Points may stray 48 from the middle.
        levels.insert((value + 512) / 128);
        EXPECT_NEAR((value + 512) % 128, 64, 48);
    }
    EXPECT_EQ(levels.size(), 8u);

    // The low half is i and the high half q, as ten-bit signed numbers: 0x200 is 512 - 1024 =
    // -512, and 0x1FF is 511.
    boards->Force(0x60, 0x01FF0200);
    ASSERT_EQ(api.KorvatAPlus_Tuner_GetScat(i.data(), q.data()), KVT_OK);
    EXPECT_THAT((std::array{i[0], q[0]}), ElementsAre(-512, 511));
    boards->Force(0x58, 0);
    EXPECT_EQ(api.KorvatAPlus_Tuner_GetScat(i.data(), q.data()), 0x11004u);
}

TEST_F(UsReceiver, ASilentChipIsReportedAndTheGateIsClosed) {
    for (const auto& [type, tuner] : {std::pair{6, 0xC0}, {7, 0xC6}}) {
        SCOPED_TRACE(type);
        OpenType(type);
        BringUp(KVT_TUNER_8VSB);
        Tune(521'000);
        // Silenced only after a good bring-up and tune, so the errors below come from the tuner's
        // silence alone.
        boards->Silence(tuner);
        EXPECT_EQ(api.KorvatAPlus_Tuner_SetFreq(527'000'000), 0x160103u);
        int32_t dbm = 1;
        EXPECT_EQ(api.KorvatAPlus_Tuner_GetRSSI(&dbm), 0x160013u);
        // A failed level reading leaves the caller's value alone, whereas a failed lock query
        // below sets its flag to false.
        EXPECT_EQ(dbm, 1);
        // The gate must end up closed on the error path too, not just after a successful tune.
        EXPECT_TRUE(GateIsClosed());
        EXPECT_NE(api.KorvatAPlus_Tuner_Standard_Initialize(KVT_TUNER_64QAM, KVT_SPECTRUM_NORMAL), KVT_OK);
        EXPECT_TRUE(GateIsClosed());

        boards->Silence(0x1C);
        bool locked = true;
        EXPECT_EQ(api.KorvatAPlus_Tuner_GetSyncLock(&locked), 0x160011u);
        EXPECT_FALSE(locked);
    }
    // Looks for a part of the output, since the terminal also holds the bring-up messages and the
    // text from both boards. These lines must follow one another without a break.
    EXPECT_THAT(terminal.Printed(), HasSubstr("TUNE ERROR CODE : 3\nERR! Get Tuner Status\n"
                                              "Power Up ERROR CODE : 1 Si2176_Init\n"
                                              "ERROR CODE : 10, Si2176_StartFirmware\n"));
}

}  // namespace
}  // namespace strevan::test
