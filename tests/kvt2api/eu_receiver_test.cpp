#include "kvt2api/receiver_test.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::IsSupersetOf;

constexpr uint32_t kFailed = 0x161005;

class EuReceiver : public ReceiverTest {
protected:
    void SetUp() override {
        OpenReceiver(
            "board type=8\n"
            "carrier khz=498000 standard=dvb-t bandwidth=7 snr=30.5 level=-48 fft=2k guard=1/4 coderate=3/4"
            " constellation=16qam stream=a.ts\n"
            "carrier khz=506000 standard=dvb-t2 snr=30.5 fft=32k guard=19/256 coderate=3/5 "
            "constellation=256qam\n"
            "  plp id=3 stream=a.ts\n"
            "  plp id=7 stream=b.ts\n"
            "carrier khz=346000 standard=dvb-c ksps=6875 constellation=256qam stream=b.ts\n"
            "carrier khz=354000 standard=dvb-c2 snr=40 constellation=1024qam coderate=9/10 guard=1/128\n"
            "  plp id=1 slice=0 stream=a.ts\n"
            "  plp id=2 slice=5 stream=b.ts\n"
            "  plp id=4 slice=5 stream=a.ts\n"
            "carrier khz=514000 standard=dvb-t snr=5 stream=a.ts\n"
            "carrier khz=362000 standard=dvb-c snr=5 stream=a.ts\n");
    }

    std::string RunConsole(const std::string& typed, int commands) {
        const Terminal console(typed);
        while (commands-- > 0) {
            api.KorvatAPlus_Console_TestForEU();
        }
        return console.Printed();
    }
};

TEST_F(EuReceiver, DvbTLocksWithTheRightBandwidthAndStream) {
    BringUp(KVT_TUNER_DVB_T);
    ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_T(7'000'000, 0), KVT_OK);
    Tune(498'000);
    EXPECT_THAT(Get(&CKvtAPI::KorvatAPlus_Get_Status_DVB_T),
                FieldsAre(1, 1, 0, 0, 2, 2, 3, 7'000'000, 0, 0, 30.5, 0, 0, -48, 3010));
    EXPECT_EQ(Received(), "a");
    EXPECT_THAT(written[0xC8],
                IsSupersetOf({Bytes{0xC0, 0x0D, 0x01}, {0x85}, {0x87, 0}, {0xA0, 0}, {0xA1}, {0x8B, 0xD0}}));
    EXPECT_EQ(std::ranges::count(written[0xC8], Bytes{0xC0, 0x0D, 1}),
              std::ranges::count(written[0xC8], Bytes{0xC0, 0x0D, 0}));

    ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_T(7'000'000, 1), KVT_OK);
    EXPECT_EQ(Received(), "nothing");
    ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_T(8'000'000, 0), KVT_OK);
    const auto status = Get(&CKvtAPI::KorvatAPlus_Get_Status_DVB_T);
    EXPECT_EQ(status.s4_DemodLock, 0);
    EXPECT_EQ(status.f8_BER, -1);
    EXPECT_EQ(Received(), "nothing");
}

TEST_F(EuReceiver, TheLockWaitIsBoundedAndEndsAtOnceWithoutASignal) {
    BringUp(KVT_TUNER_DVB_T);
    const Duration start = clock.Elapsed();
    Tune(600'000);
    EXPECT_EQ(clock.Elapsed(), start);
    Tune(506'000);
    EXPECT_EQ(clock.Elapsed() - start, 2s);
    EXPECT_THAT(terminal.Printed(),
                testing::StartsWith("Handshaking after    500 ms\nHandshaking after   1000 ms\n"));
}

TEST_F(EuReceiver, EachPlpOfDvbT2DeliversItsOwnStream) {
    BringUp(KVT_TUNER_DVB_T2);
    Tune(506'000);
    EXPECT_EQ(Received(), "a");
    ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_T2(8'000'000, 7, 1), KVT_OK);
    EXPECT_EQ(Received(), "b");
    EXPECT_THAT(written[0xC8], testing::Contains(Bytes{0x52, 7, 1}));

    const auto s = Get(&CKvtAPI::KorvatAPlus_Get_Status_DVB_T2);
    EXPECT_THAT((std::array{s.s4_DemodLock, s.s4_FecLock, s.s4_FftMode, s.s4_T2Profile, s.s4_Constellation,
                            s.s4_Rotated, s.s4_GuardInterval, s.s4_BandwidthHz, s.s4_T2Version,
                            s.s4_PilotPattern, s.s4_NumPlp, s.s4_PlpId, s.s4_ShortFrame, s.s4_TsBitrate}),
                ElementsAre(1, 1, 4, 1, 4, 1, 6, 8'000'000, 131, 4, 2, 7, 1, 6020));
    EXPECT_EQ(s.f8_CN, 30.5);
    EXPECT_EQ(s.f8_FER, 0);

    _KvtAPlus_PlpInfo_DVB_T2_ plp{};
    ASSERT_EQ(api.KorvatAPlus_Get_PlpInfo_DVB_T2(1, &plp), KVT_OK);
    EXPECT_THAT(
        (std::array<int, 6>{plp.u1_PlpId, plp.u1_PlpPayloadType, plp.u1_PlpCod, plp.u1_PlpModLsb,
                            plp.u1_PlpMode, plp.u1_PlpNumBlocksMaxMsb * 128 + plp.u1_PlpNumBlocksMaxLsb}),
        ElementsAre(7, 3, 1, 3, 2, 202));
    EXPECT_EQ(api.KorvatAPlus_Get_PlpInfo_DVB_T2(2, &plp), kFailed);
    EXPECT_THAT(Get(&CKvtAPI::KorvatAPlus_Get_TxID_DVB_T2), FieldsAre(0, 1, 0xFF01, 0x8001));

    for (const auto& [id, stream] : {std::pair{3, "a"}, {7, "b"}, {9, "nothing"}, {-1, "a"}}) {
        ASSERT_EQ(api.KorvatAPlus_Set_Select_PLP_DVB_T2(id), KVT_OK);
        EXPECT_EQ(Received(), stream) << id;
    }
    ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_T2(8'000'000, -1, 2), KVT_OK);
    EXPECT_EQ(Received(), "nothing") << "the carrier is not T2-Lite";
}

TEST_F(EuReceiver, DvbCNeedsItsSymbolRateAndConstellation) {
    BringUp(KVT_TUNER_DVB_C);
    Tune(346'000);
    const std::tuple<uint32_t, int, const char*> cases[] = {
        {6'900'000, -1, "nothing"}, {6'875'000, 2, "nothing"}, {6'875'000, 4, "b"}, {6'875'000, -1, "b"}};
    for (const auto& [symbolRate, constellation, stream] : cases) {
        ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_C(symbolRate, constellation), KVT_OK);
        EXPECT_EQ(Received(), stream) << symbolRate << ", " << constellation;
    }
    EXPECT_THAT(Get(&CKvtAPI::KorvatAPlus_Get_Status_DVB_C),
                FieldsAre(1, 1, 4, 6'875'000, 0, 0, 35, 0, 0, -45, 6020));
}

TEST_F(EuReceiver, DvbC2ListsAndSelectsDataSlices) {
    BringUp(KVT_TUNER_DVB_C2);
    Tune(354'000);
    const std::tuple<int, int, const char*> cases[] = {
        {-1, 2, "a"}, {0, 2, "nothing"}, {9, -1, "nothing"}, {5, 4, "a"}, {5, -1, "b"}};
    for (const auto& [slice, plp, stream] : cases) {
        ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_C2(slice, plp), KVT_OK);
        EXPECT_EQ(Received(), stream) << slice << ", " << plp;
    }
    const auto s = Get(&CKvtAPI::KorvatAPlus_Get_Status_DVB_C2);
    EXPECT_THAT((std::array{s.s4_DemodLock, s.s4_FecLock, s.s4_Constellation, s.s4_CodeRate,
                            s.s4_GuardInterval, s.s4_BandwidthHz, s.s4_DataSliceId, s.s4_NumPlp, s.s4_PlpId}),
                ElementsAre(1, 1, 7, 7, 4, 8'000'000, 5, 2, 2));
    EXPECT_EQ(s.f8_FER, -1);
    EXPECT_THAT(Get(&CKvtAPI::KorvatAPlus_Get_SysInfo_DVB_C2),
                FieldsAre(2, 0x8001, 0, 0xFF01, 8'000'000, 350'000'000));
    _KvtAPlus_DsInfo_DVB_C2_ slice{};
    ASSERT_EQ(api.KorvatAPlus_Get_DsInfo_DVB_C2(1, &slice), KVT_OK);
    EXPECT_THAT(slice, FieldsAre(5, 2, 0, 354'000'000));
    _KvtAPlus_PlpInfo_DVB_C2_ plp{};
    ASSERT_EQ(api.KorvatAPlus_Get_PlpInfo_DVB_C2(1, 1, &plp), KVT_OK);
    EXPECT_THAT(plp, FieldsAre(4, 3, 2, 0));

    // The console can move the front end behind the facade's back.
    RunConsole("T\n", 1);
    EXPECT_EQ(api.KorvatAPlus_Get_DsInfo_DVB_C2(0, &slice), kFailed);
    EXPECT_EQ(api.KorvatAPlus_Get_PlpInfo_DVB_C2(0, 0, &plp), kFailed);
}

TEST_F(EuReceiver, OnlyDvbTAndC2ShowAMissingFecLock) {
    BringUp(KVT_TUNER_DVB_T);
    ASSERT_EQ(api.KorvatAPlus_Set_Demod_DVB_T(8'000'000, 0), KVT_OK);
    Tune(514'000);
    const auto terrestrial = Get(&CKvtAPI::KorvatAPlus_Get_Status_DVB_T);
    BringUp(KVT_TUNER_DVB_C);
    Tune(362'000);
    const auto cable = Get(&CKvtAPI::KorvatAPlus_Get_Status_DVB_C);
    EXPECT_THAT(
        (std::array{terrestrial.s4_DemodLock, terrestrial.s4_FecLock, cable.s4_DemodLock, cable.s4_FecLock}),
        ElementsAre(1, 0, 1, 1));
    EXPECT_EQ(Received(), "nothing");
}

TEST_F(EuReceiver, RefusesWrongStandardsAndArguments) {
    BringUp(KVT_TUNER_DVB_T2);
    EXPECT_EQ(api.KorvatAPlus_Set_Demod_DVB_T2(6'000'000, 256, 0), 0x11002u);
    EXPECT_EQ(api.KorvatAPlus_Set_Demod_DVB_T2(6'500'000, 0, 0), 0x11002u);
    EXPECT_EQ(api.KorvatAPlus_Set_Demod_DVB_T2(1'700'000, 0, 3), 0x11002u);
    EXPECT_EQ(api.KorvatAPlus_Set_Demod_DVB_C(6'900'000, 0), 0x11001u);
    EXPECT_EQ(api.KorvatAPlus_Output_SetPortType(KVT_PORT_ASI), 0x11001u);
    double db = 0;
    EXPECT_EQ(api.KorvatAPlus_Tuner_GetSNR(&db), 0x11001u);
    EXPECT_EQ(api.KorvatAPlus_Tuner_Standard_Initialize(KVT_TUNER_8VSB, KVT_SPECTRUM_NORMAL), 0x11001u);
}

TEST_F(EuReceiver, ASilentChipFailsAndLeavesTheRecordAlone) {
    for (const uint8_t chip : {0xC6, 0xC8}) {
        SCOPED_TRACE(int{chip});
        BringUp(KVT_TUNER_DVB_T2);
        Tune(506'000);
        boards->Silence(chip);
        _KvtAPlus_Status_DVB_T2_ status{.s4_DemodLock = 42};
        EXPECT_EQ(api.KorvatAPlus_Get_Status_DVB_T2(&status), kFailed);
        EXPECT_EQ(status.s4_DemodLock, 42);
        EXPECT_EQ(api.KorvatAPlus_Tuner_SetFreq(506'000'000), 5u);
        EXPECT_EQ(api.KorvatAPlus_Tuner_Standard_Initialize(KVT_TUNER_DVB_T, KVT_SPECTRUM_NORMAL), 5u);
        boards->Silence(chip, false);
    }
    EXPECT_THAT(terminal.Printed(), HasSubstr("TER Tuner Communication error !\n"));
    EXPECT_THAT(terminal.Printed(),
                HasSubstr("Demod Communication error !\nConnect the EVB to the I2C interface!\n"));
}

TEST_F(EuReceiver, AFailedStatusCommandFailsTheRefresh) {
    BringUp(KVT_TUNER_DVB_T);
    Board().With([](BoardHardware& board) {
        board.i2c.Watch([&board](uint8_t, ByteSpan bytes) { board.i2c.Silence(0xC8, bytes[0] == 0xA0); });
    });
    _KvtAPlus_Status_DVB_T_ status{};
    EXPECT_EQ(api.KorvatAPlus_Get_Status_DVB_T(&status), kFailed);
}

TEST_F(EuReceiver, TheConsoleLocksScansAndZaps) {
    EXPECT_EQ(api.KorvatAPlus_Tuner_Standard_Initialize(KVT_TUNER_NONE, KVT_SPECTRUM_NORMAL), 0x11001u);
    EXPECT_THAT(RunConsole("t2\n\n", 3),
                testing::MatchesRegex(
                    "(\n[0-9]{4} FrontEnd\\[0\\] Command > ){2}Init not ok. Please use 'lock' or 'scan' "
                    "to perform the init first!\n\n[0-9]{4} FrontEnd\\[0\\] Command > "));

    const std::tuple<const char*, int, const char*> dialogues[] = {
        {"lock\nT\n498000000\n7000000\nHP\ncell_id\n", 2, "T TS bitrate       3010 kbit/s\n"},
        {"cell_id\n", 1, "Cell ID 1\n"},
        {"AutoTER\nlock\nT\n506000000\n8000000\nHP\nNoAutoTER\n", 3, "T2 PLP              3 (of 2)\n"},
        {"PLP\n7\nmonitor\n\n", 2, "T2 PLP              7 (of 2)\n"},
        {"blindlock\n346000000\n", 1, "lock 1 after  0.000 ms\nsymbol_rate 6875000\n"},
        {"clear\nscan\nC\n338000000\n370000000\n\nchannels\n", 3, "  0 C 346000000 Hz, 6875000 symbols/s\n"},
        {"SLEEP\nup\n", 2, "C constellation    QAM256\n"},
        {"ts\nFAST\n", 1, "Invalid TS mode selection !\n"},
        {"trace\nu\ntrace\n", 3, "DD_UNCOR \n      -DDINT     NOT_TRIGGERED\n"},
        {"write\nC8 02\nread\nC8 3\n", 2, "80 01 40\n"},
        {"infos\n", 1, "V0.2.6"},
    };
    for (const auto& [typed, commands, expected] : dialogues) {
        EXPECT_THAT(RunConsole(typed, commands), HasSubstr(expected)) << typed;
    }
    RunConsole("ts\nPARALLEL\n", 1);
    EXPECT_EQ(Received(), "b");
}

}  // namespace
}  // namespace strevan::test
