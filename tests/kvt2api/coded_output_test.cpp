// The output path, with coders that make frames of one repeated byte.
#include "kvt2api/include/korvat_pci.h"
#include "kvt2api/standards/coders.h"
#include "modulator_test.h"

namespace strevan::test {
namespace {

// Large enough to go to the board at once.
constexpr uint32_t kFrameSize = 600'000;

void Push(StreamRing& ring, uint8_t content) {
    EXPECT_EQ(ring.Push(Bytes(kFrameSize, content).data(), kFrameSize), KVT_OK);
}

Bytes Frames(std::initializer_list<uint8_t> contents) {
    Bytes frames;
    for (const uint8_t content : contents) {
        frames.resize(frames.size() + kFrameSize, content);
    }
    return frames;
}

class CodedOutput : public ModulatorTest {
protected:
    // The threads must end before the coders do.
    void Finish() { EXPECT_EQ(api.ModulatorInit(KVT_BC_CW), KVT_OK); }

    uint32_t Write(const Bytes& data, bool scrambled = false) {
        return api.PumpWrite(data.data(), data.size(), &taken, scrambled);
    }

    bool OutputBecomes(const Bytes& expected) {
        return Eventually(
                   [&] { return Level() == 0 && std::filesystem::file_size("out.ts") >= expected.size(); }) &&
               ReadFile("out.ts") == expected;
    }

    uint32_t taken = 0;
};

TEST_F(CodedOutput, IsdbFramesWaitInTheRingUntilThePumpRuns) {
    struct : IsdbCoder {
        uint32_t GetDmaSize() override { return kFrameSize; }
        Intake Remux(ByteSpan input) override { return {1, (content = input[0]) != 0}; }
        void ProcessFrame(const IsdbSettings&, StreamRing& ring) override { Push(ring, content); }
        uint8_t content = 0;
    } coder;
    const Replacement<IsdbCoder> inForce(coder);
    Start("board type=2 output=out.ts", KVT_BC_ISDB_T);
    Write({9});
    ASSERT_EQ(api.PumpSetState(KVT_PUMP_FLUSH), KVT_OK);
    for (const uint8_t content : {1, 0, 2}) {
        EXPECT_EQ(Write({content, 0}), KVT_OK);
        EXPECT_EQ(taken, 1u);
    }
    EXPECT_EQ(Level(), 0u);
    StartPlayOut();
    EXPECT_TRUE(OutputBecomes(Frames({1, 2})));

    ASSERT_EQ(api.PumpSetState(KVT_PUMP_STOP), KVT_OK);
    for (int frame = 0; frame < 30; ++frame) {
        EXPECT_EQ(Write({3}), KVT_OK);
    }
    EXPECT_EQ(taken, 0u);
    EXPECT_FALSE(api.Pump_DMA_Q_IsFree());
    Finish();
}

TEST_F(CodedOutput, DvbT2SendsItsP1TableOnlyAfterAFlush) {
    struct : DvbT2Coder {
        uint32_t GetDmaSize() override { return kFrameSize / 2; }
        void GetP1(std::span<uint8_t>) override { ++tables; }
        void SetParam(const _DVBT2_SYSTEM_Infor&) override {}
        void ResumeThread() override {}
        void Stop(bool) override {}
        bool process(StreamRing& queue) override {
            if (++calls % 2 == 0) Push(queue, calls);
            return calls % 2 == 0;
        }
        int tables = 0;
        uint8_t calls = 0;
    } coder;
    const Replacement<DvbT2Coder> inForce(coder);
    Open("board type=2 output=out.ts");
    ASSERT_EQ(api.ModulatorSetBcType(KVT_BC_DVB_T2), KVT_OK);
    EXPECT_EQ(api.PumpSetState(KVT_PUMP_RUN), KVT_FAILED);
    EXPECT_EQ(Get(&CKvtAPI::PumpGetState), KVT_PUMP_STOP);

    ASSERT_EQ(api.ModulatorInit(KVT_BC_DVB_T2), KVT_OK);
    EXPECT_EQ(Write({}), KVT_OK);
    EXPECT_EQ(coder.calls, 0);
    StartPlayOut();
    const size_t table = PlayOut().size();
    Write({});
    Write({});
    Bytes expected = Frames({2, 4});
    expected.insert(expected.begin(), table, 0);
    EXPECT_TRUE(OutputBecomes(expected));

    for (const auto& [state, tables] : {std::pair{KVT_PUMP_STOP, 1}, {KVT_PUMP_FLUSH, 2}}) {
        ASSERT_EQ(api.PumpSetState(state), KVT_OK);
        ASSERT_EQ(api.PumpSetState(KVT_PUMP_RUN), KVT_OK);
        EXPECT_EQ(coder.tables, tables);
    }
    Finish();
}

TEST_F(CodedOutput, TDmbTakesWholeFramesAndDescramblesACopy) {
    struct : TDmbCoder {
        uint32_t WriteFrame(ByteSpan frame, const CT_DMB&) override {
            coded.assign(frame.begin(), frame.end());
            return KVT_OK;
        }
        Bytes coded;
    } coder;
    const Replacement<TDmbCoder> inForce(coder);
    Start("board type=1", KVT_BC_T_DMB);
    Bytes frame = {0xFF, 0x07, 0x3A, 0xB6};
    EXPECT_EQ(Write(frame), KVT_BAD_ARGUMENT);
    frame.resize(CKvtAPI::WRITE_SIZE_ETI, 0x55);
    EXPECT_EQ(Write(frame), KVT_OK);
    EXPECT_EQ(taken, CKvtAPI::WRITE_SIZE_ETI);
    EXPECT_EQ(Write(frame, true), 0x11012u);

    Bytes scrambled = frame;
    for (uint32_t state = 1, at = 0; uint8_t & byte : scrambled) {
        if (at++ % 4096 == 0) state = 1;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte ^= state >> 24;
    }
    coder.coded.clear();
    EXPECT_EQ(Write(scrambled, true), KVT_OK);
    EXPECT_TRUE(coder.coded == frame);
    EXPECT_EQ(api.T_DMB_Parse(scrambled.data(), scrambled.size(), true), KVT_OK);
}

TEST_F(CodedOutput, DtmbKeepsOneChunkBehindAndReportsAFailedTransfer) {
    struct : DtmbCoder {
        void Initial() override {}
        uint32_t GetDmaSize(const _t_KVT_DTMB_CONFIG&) override { return kFrameSize; }
        Intake Adapt(ByteSpan input) override { return static_cast<Intake>(input[0]); }
        bool Process(const _t_KVT_DTMB_CONFIG&, StreamRing& ring) override {
            Push(ring, ++frames);
            return true;
        }
        uint8_t frames = 0;
    } coder;
    const Replacement<DtmbCoder> inForce(coder);
    Start("board type=2 output=out.ts", KVT_BC_DTMB);
    ASSERT_EQ(api.DTMB_SetMode({0, 0, 2, 1}, &taken), KVT_OK);
    StartPlayOut();
    for (const auto& [intake, result, bytes] :
         {std::tuple{0, KVT_OK, 1u}, {1, KVT_OK, 0u}, {2, KVT_OK, 1u}, {3, KVT_FAILED, 0u}}) {
        EXPECT_EQ(Write(Bytes(1, intake)), result);
        EXPECT_EQ(taken, bytes);
    }
    EXPECT_TRUE(PlayOut() == Frames({1}));
    boards->Break(BoardRequest::DmaOut);
    EXPECT_NE(Write({0}), KVT_OK);
}

TEST_F(CodedOutput, AFailedFrameIsNoSuccess) {
    struct : AtscMhCoder, CmmbCoder {
        void Restart() override { ++restarts; }
        std::optional<ByteSpan> BuildFrame() override {
            return frame.empty() ? std::nullopt : std::optional(ByteSpan(frame));
        }
        uint32_t WriteFrame(ByteSpan input, bool, const _CmmbConfig_t&) override { return input[0]; }
        Bytes frame;
        int restarts = 0;
    } coder;
    const Replacement<AtscMhCoder> mhInForce(coder);
    const Replacement<CmmbCoder> cmmbInForce(coder);
    Start("board type=2 output=out.ts", KVT_BC_ATSC_MH);
    StartPlayOut();
    coder.restarts = 0;
    EXPECT_EQ(Write({}), KVT_FAILED);
    api.ATSC_MH_SetNOG(7, 2);
    api.ATSC_MH_SetTsID(1);
    EXPECT_EQ(coder.restarts, 2);
    coder.frame = Frames({5});
    EXPECT_EQ(Write({}), KVT_OK);
    EXPECT_TRUE(PlayOut() == coder.frame);

    ASSERT_EQ(api.ModulatorInit(KVT_BC_CMMB), KVT_OK);
    EXPECT_EQ(Write({7, 7}), 7u);
    EXPECT_EQ(taken, 0u);
    EXPECT_EQ(Write({0, 0}), KVT_OK);
    EXPECT_EQ(taken, 2u);
}

}  // namespace
}  // namespace strevan::test
