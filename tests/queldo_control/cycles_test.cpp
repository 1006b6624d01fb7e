// Play and Stop, again and again: every run closes its files and joins its threads.
#include "queldo_control/engine_driver.h"
#include "support/process_usage.h"
#include "support/udp_sender.h"

namespace strevan::test {
namespace {

constexpr int kCycles = 20;

// Decides how a cycle waits before Stop: until the engine has stopped by itself, or until the
// stepped clock has brought one new pass.
enum class Passes {
    ToTheEnd,  // a file at Max
    ByTheClock,
};

struct Input {
    const char* name;
    std::function<void(EngineDriver&, ByteSpan)> choose;
    Passes passes = Passes::ByTheClock;
};

// Moves the clock until the run has made a pass: a file at 1x first fills the board.
void AwaitPass(EngineDriver& engine) {
    // Counted before the clock moves, so that passes of earlier cycles do not end the wait.
    const size_t passes = engine.host.Count(EV_DATA_PARSED);
    const auto passed = [&] { return engine.host.Count(EV_DATA_PARSED) > passes; };
    // Up to 40 steps of 250 ms make 10 s of stepped time. A step that brings no pass is no
    // failure, hence the ignored result; the assertion after the loop decides.
    for (int step = 0; step < 40 && !passed(); ++step) {
        engine.Advance(250ms);
        std::ignore = Eventually(passed, 100ms);
    }
    ASSERT_TRUE(passed());
}

TEST(PlayAndStop, LeaveNoFileOrThreadBehind) {
    const Bytes stream = Multiplex{.length = 2s}.Build();
    UdpSender sender;
    const Input inputs[] = {
        {"file at Max", [](EngineDriver& engine, ByteSpan bytes) { engine.Choose(bytes); }, Passes::ToTheEnd},
        {"file at 1x",
         [](EngineDriver& engine, ByteSpan bytes) {
             engine.Choose(bytes, Speed::RealTime);
             // Looping keeps the 2 s file from running out while AwaitPass moves the clock by up
             // to 10 s.
             engine.api->Set_File_Input_Loopback(1);
         }},
        {"TS-In", [](EngineDriver& engine, ByteSpan) { engine.api->Set_Input_Port(Port::TsIn); }},
        // Nothing is sent; its passes tell that nothing comes.
        {"UDP",
         [&](EngineDriver& engine, ByteSpan) {
             const auto& adapters = engine.api->Get_Status()->sz_AdapterName;
             // The device number is the position of the loopback adapter in the engine's own list.
             engine.api->Set_IP_DeviceNum(std::ranges::find(adapters, "lo") - adapters.begin());
             engine.api->Set_IP_DestIP_DestPort(std::array<uint8_t, 4>{127, 0, 0, 1}.data(), sender.Port());
             engine.api->Set_Input_Port(Port::Ip);
         }},
    };
    for (const Input& input : inputs) {
        if (input.name == std::string_view("UDP") && !MayCapture()) continue;
        SCOPED_TRACE(input.name);
        EngineDriver engine("board type=7 input=input.ts", stream);
        engine.Configure([](_QUELDO_CONFIG_t& config) {
            // With these two and the Record call in each cycle, a run has several files to close.
            config.record.s4_LogEnable = 1;
            config.record.s4_EventRecordEnable = 1;
        });
        input.choose(engine, stream);
        ProcessUsage settled;
        for (int cycle = 1; cycle <= kCycles; ++cycle) {
            engine.api->Record();
            ASSERT_EQ(engine.api->Play(), 0U);
            switch (input.passes) {
                case Passes::ToTheEnd: ASSERT_TRUE(Eventually([&] { return engine.IsStopped(); })); break;
                case Passes::ByTheClock: AwaitPass(engine); break;
            }
            ASSERT_EQ(engine.api->Stop(), 0U);
            ASSERT_EQ(engine.api->Check_All_Thread_Is_Stoped(), 1);
            // The baseline comes after the second cycle, so what the first runs open once and keep
            // does not count. One file or thread left behind by each later cycle would show as 18
            // more at the end.
            if (cycle == 2) settled = ProcessUsage::Now();
        }
        const ProcessUsage last = ProcessUsage::Now();
        EXPECT_EQ(last.files, settled.files);
        EXPECT_EQ(last.threads, settled.threads);
        EXPECT_EQ(engine.folder.Find("Record_").size(), size_t{kCycles});
    }
}

}  // namespace
}  // namespace strevan::test
