// The settings of the standards that need a coder on the host.
#include "common/bit_writer.h"
#include "modulator_test.h"
#include "support/multiplex.h"

namespace strevan::test {
namespace {

class HostStandards : public ModulatorTest {
protected:
    HostStandards() { folder.Write("source.ts", Multiplex{.length = 500ms, .bitRate = 10'000'000}.Build()); }
};

TEST_F(HostStandards, RefuseToPlayAndSendNothing) {
    const Bytes data(CKvtAPI::WRITE_SIZE_TS, 0x47);
    for (int type = KVT_BC_ISDB_T; type <= KVT_BC_DVB_T2; ++type) {
        Start("board type=2 output=out.ts", static_cast<KVT_BroadcastType_e>(type));
        uint32_t taken = 1;
        EXPECT_EQ(api.PumpSetState(KVT_PUMP_RUN), KVT_UNSUPPORTED) << type;
        EXPECT_EQ(api.PumpWrite(data.data(), data.size(), &taken, false), KVT_UNSUPPORTED);
        EXPECT_EQ(taken, 0u);
        EXPECT_THAT(PlayOut(), testing::IsEmpty());
    }
}

TEST_F(HostStandards, DvbT2ChecksItsParametersAndCountsCells) {
    Start("board type=2", KVT_BC_DVB_T2);
    EXPECT_EQ(api.DVBT2_ParseStream("missing.ts", false, false), KVT_T2_FILE_REFUSED);
    EXPECT_EQ(api.DVBT2_SetPlpMaxBlock(0, 1), KVT_BAD_ARGUMENT);
    ASSERT_EQ(api.DVBT2_ParseStream("source.ts", false, false), KVT_OK);
    const auto system = Get(&CKvtAPI::DVBT2_GetGeneralParam);
    EXPECT_EQ(system.s4_PlpCount, 1);
    // EN 302 755, tables 41 and 42: 32K extended, PP7, a P2 symbol and 59 data symbols.
    EXPECT_EQ(system.s4_TotalCells, 22'432 + 59 * 27'404);
    EXPECT_EQ(system.s4_L1Cells + 202 * 8100 + system.s4_DummyCells, system.s4_TotalCells);

    EXPECT_EQ(api.DVBT2_SetPlpMaxBlock(0, 203), KVT_T2_INVALID);
    EXPECT_EQ(api.DVBT2_SetPlpMaxBlock(0, 202), KVT_OK);
    EXPECT_EQ(api.DVBT2_SetGuardInterval(DVBT2_GI_1_4), KVT_T2_INVALID);
    wchar_t text[1000] = {};
    int count = 0;
    EXPECT_EQ(api.DVBT2_GetError(text, count), KVT_OK);
    EXPECT_TRUE(std::wstring(text, count).starts_with(L"Invalid Guard interval\r\nChange to "));
    EXPECT_EQ(api.DVBT2_SetGuardInterval(DVBT2_GI_1_128), KVT_OK);
    EXPECT_EQ(api.DVBT2_SetPilotPattern(DVBT2_PP1), KVT_T2_INVALID);
    api.DVBT2_SetBW(DVBT2_1_7MHZ);
    EXPECT_EQ(Get(&CKvtAPI::DVB_TH_GetBandWidth), 1);

    ASSERT_EQ(api.ModulatorInit(KVT_BC_DVB_T), KVT_OK);
    EXPECT_EQ(Get(&CKvtAPI::DVBT2_GetPlpN), 0);
}

TEST_F(HostStandards, IsdbRecognisesItsInputsAndKeepsDefaults) {
    Start("board type=1", KVT_BC_ISDB_T);
    const auto packets = [](size_t size, std::map<size_t, uint8_t> bytes) {
        Bytes stream(8 * size);
        bytes[0] = kSyncByte;
        for (size_t at = 0; at < stream.size(); ++at) {
            stream[at] = bytes[at % size];
        }
        return stream;
    };
    for (const auto& [stream, expected] : {std::pair{ReadFile("source.ts"), true},
                                           {packets(188, {{1, 0x1F}, {2, 0xC8}}), true},
                                           {packets(204, {{188, 0x02}, {189, 0x80}}), true},
                                           {packets(204, {{189, 0x80}}), false},
                                           {packets(188, {{2, 0x20}}), false},
                                           {Bytes{}, false}}) {
        bool recognised = !expected;
        EXPECT_EQ(api.ISDBT_IsISDBT_TS(folder.Write("input.ts", stream).c_str(), &recognised), KVT_OK);
        EXPECT_EQ(recognised, expected);
    }
    EXPECT_EQ(api.ISDBT_SetFullSegOut(false), KVT_OK);
    const _ISDB_Layer_Parameter_t whole{3, 2, 1, 13};
    EXPECT_EQ(api.ISDBT_SetParameter(KVT_ISDB_T_LAYER_A, whole), KVT_FAILED);
    EXPECT_EQ(api.ISDBT_GetLayerParameter(KVT_ISDB_T_LAYER_A), whole);
    EXPECT_EQ(api.ISDBT_SetFullSegOut(false), KVT_FAILED);
    EXPECT_EQ(api.ISDBT_SetParameter(KVT_ISDB_T_Layer_e{3}, whole), KVT_BAD_ARGUMENT);
    EXPECT_EQ(api.ISDBT_GetOfdmConfig().u4_DataCarriers, 4992u);
}

TEST_F(HostStandards, TDmbFindsTheFirstEtiFrame) {
    Start("board type=1", KVT_BC_T_DMB);
    const Bytes input = {1, 2, 3, 0xFF, 0xF8, 0xC5, 0x49, 0, 0, 0b101'00'000, 0};
    EXPECT_EQ(api.T_DMB_Parse(input.data(), input.size() - 1, false), 0x11012u);
    ASSERT_EQ(api.T_DMB_Parse(input.data(), input.size(), false), KVT_OK);
    EXPECT_EQ(Get(&CKvtAPI::T_DMB_GetBufferOffset), 3);
    EXPECT_EQ(Get(&CKvtAPI::T_DMB_GetFramePhase), 5);
    EXPECT_EQ(Get(&CKvtAPI::T_DMB_GetMode), 4);
}

// GB 20600, table 3
TEST_F(HostStandards, DtmbRatesAreThoseOfTheStandard) {
    Start("board type=2", KVT_BC_DTMB);
    uint32_t frameBytes = 0;
    for (const auto& [header, constellation, rate, bitRate] : {std::tuple{0u, 4u, 2u, 32'486'400},
                                                               {1u, 0u, 2u, 5'197'824},
                                                               {1u, 3u, 2u, 25'989'120},
                                                               {2u, 2u, 1u, 14'438'400}}) {
        ASSERT_EQ(api.DTMB_SetMode({header, 0, constellation, rate}, &frameBytes), KVT_OK);
        EXPECT_EQ(Get(&CKvtAPI::DTMB_GetOutBitRate), bitRate);
        EXPECT_EQ(ModulatorRegister(2), header << 6 | rate << 4 | constellation);
    }
    EXPECT_EQ(frameBytes, 3 * 2 * 188 * 200u);
    EXPECT_EQ(api.DTMB_SetMode({0, 0, 3, 0}, &frameBytes), KVT_FAILED);
    uint32_t offset = 1;
    ASSERT_EQ(api.DTMB_IsDTMBTS("source.ts", &offset, &frameBytes), KVT_OK);
    EXPECT_EQ(offset, 0u);
    EXPECT_NEAR(Get(&CKvtAPI::DTMB_GetSrcBitRate), 10'000'000, 10);
    EXPECT_EQ(Get(&CKvtAPI::DTMB_GetMode).u4_FrameHeader, 2u);
}

// GY/T 220.2: a header of 15 bytes, its CRC, and one sub-frame.
void AddMultiplexFrame(Bytes& file, uint8_t id, uint32_t size) {
    BitWriter header;
    header.Put(32, 1).Put(8, 15).Put(10, 0).Put(6, id).Put(36, 0).Put(4, 1).Put(24, size - 19);
    file.insert(file.end(), header.Data().begin(), header.Data().end());
    file.resize(file.size() + size - 15, 0xAA);
}

TEST_F(HostStandards, CmmbFindsFramesAndTheirCapacity) {
    Bytes file(7, 0x55);
    for (int second = 0; second < 2; ++second) {
        AddMultiplexFrame(file, 0, 100);
        AddMultiplexFrame(file, 1, 40'000);
    }
    folder.Write("cmmb.mfs", file);
    bool found = false;
    uint32_t offset = 0;
    uint32_t size = 0;
    EXPECT_EQ(api.CMMB_IsCMMB_TS(L"source.ts", &found), KVT_FAILED);
    api.CMMB_PARSING("cmmb.mfs", &found, &offset, &size);
    EXPECT_EQ(std::tuple(found, offset, size), std::tuple(true, 7u, 40'100u));
    EXPECT_EQ(api.CMMB_AddSMfs("cmmb.mfs", &offset, &size), 0x100005u);

    EXPECT_EQ(api.CMMB_ChangeParameter(1, {.u4_TimeSlots = 4}), 0x100002u);
    EXPECT_EQ(api.CMMB_ChangeParameter(2, {.u4_TimeSlots = 4}), KVT_FAILED);
    ASSERT_EQ(api.CMMB_ChangeParameter(1, {.u4_RsRate = 1, .u4_Modulation = 1, .u4_TimeSlots = 4}), KVT_OK);
    uint32_t rate = 0;
    EXPECT_EQ(api.CMMB_GetMfOutBitRate(&rate, 1), KVT_OK);
    EXPECT_EQ(rate, 64'512u);
    EXPECT_EQ(api.CMMB_GetMfOutBitRate(&rate, -1), KVT_BAD_ARGUMENT);
    EXPECT_EQ(Get(&CKvtAPI::CMMB_GetOutBitRate), 8 * 64'512u + 36 * 69'120);

    const _CmmbConfig_t config = Get(&CKvtAPI::CMMB_GetConfig);
    double revision = 0;
    EXPECT_EQ(api.CMMB_GetRevision(config, false, &revision), KVT_FAILED);
    EXPECT_EQ(api.CMMB_CheckMfSize(true, 1, &file[107], 14), 0);
    EXPECT_EQ(api.CMMB_CheckMfSize(true, 1, &file[107], 40'000), 40'000);
    int next = 0;
    int length = 0;
    EXPECT_EQ(api.CMMB_CHECK_SYNC("cmmb.mfs", 7, &next, &length, true, config, &file[7]), KVT_OK);
    EXPECT_EQ(api.CMMB_CHECK_SYNC("cmmb.mfs", 50, &next, &length, true, config, &file[50]), 0x100001u);
    EXPECT_EQ(next + 50, 40'107);
    EXPECT_EQ(api.CMMB_DeleteSMfs(1), KVT_OK);
    EXPECT_EQ(api.CMMB_DeleteSMfs(1), 0x100003u);
}

TEST_F(HostStandards, AtscMhSharesTheSlotsBetweenParadesAndTheMainStream) {
    Start("board type=2", KVT_BC_ATSC_MH);
    ASSERT_EQ(api.ATSC_MH_Init(), KVT_OK);
    EXPECT_EQ(api.ATSC_MH_SetUseParade(0, true), 0x12000Eu);
    EXPECT_EQ(api.ATSC_MH_SetNOG(8, 1), KVT_FAILED);
    EXPECT_EQ(api.ATSC_MH_SetNOG(0, 257), 0x120016u);
    for (const uint32_t parade : {0, 2}) {
        ASSERT_EQ(api.ATSC_MH_SetPrimaryEnsemble(parade, parade), KVT_OK);
        ASSERT_EQ(api.ATSC_MH_SetParadeID(parade, 10 + parade), KVT_OK);
        ASSERT_EQ(api.ATSC_MH_SetNOG(parade, 3), KVT_OK);
        ASSERT_EQ(api.ATSC_MH_SetUseParade(parade, true), KVT_OK);
    }
    EXPECT_EQ(api.ATSC_MH_SetPrimaryEnsemble(2, 0), 0x120018u);
    uint32_t map[32] = {};
    ASSERT_EQ(api.ATSC_MH_GetSlotStatus(map), KVT_OK);
    EXPECT_THAT(std::span(map).first(10), testing::ElementsAre(0, 10, 255, 255, 2, 12, 255, 255, 0, 10));

    EXPECT_EQ(api.ATSC_MH_SetUseLegacy(true), 0x12001Eu);
    ASSERT_EQ(api.ATSC_MH_SetMainTSPath(L"source.ts"), KVT_OK);
    ASSERT_EQ(api.ATSC_MH_SetUseLegacy(true), KVT_OK);
    uint32_t groups = 0;
    EXPECT_EQ(api.ATSC_MH_GetAvailableTotalTNog(groups), KVT_OK);
    EXPECT_EQ(groups, 10u);
    EXPECT_EQ(api.ATSC_MH_SetNOG(0, 8), 0x120017u);
    EXPECT_EQ(api.ATSC_MH_GetNOG(0, &groups), KVT_OK);
    EXPECT_EQ(groups, 3u);
    wchar_t path[7];
    EXPECT_EQ(api.ATSC_MH_GetMainTSPath(path, std::size(path)), KVT_OK);
    EXPECT_STREQ(path, L"source");
}

}  // namespace
}  // namespace strevan::test
