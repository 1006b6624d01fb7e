// Play and Stop in the window, again and again, with the preview on: nothing is left open.
#include <gmock/gmock.h>

#include <QComboBox>

#include "support/preview.h"
#include "support/process_usage.h"
#include "support/software_boards.h"
#include "support/window_driver.h"

namespace strevan::test {
namespace {

constexpr int kCycles = 10;

TEST(PlayAndStop, LeaveNoFileOrThreadBehindInTheWindow) {
    const SoftwareBoards board("board type=7 input=test-signal");
    WindowDriver window;
    SendSoundTo(window.Folder().Path() / "sound.raw");
    window.Configure([](_QUELDO_CONFIG_t& config) {
        config.display.s4_RefreshSec = 1;
        config.display.s4_AutoSelectProgram = 1;
        config.record.s4_LogEnable = 1;
    });
    window.Press("TS-In");
    window.ClickInDialog("OK");
    window.Press("Service View");
    const auto& services = Child<QComboBox>(window.Frame(), "serviceList");

    ProcessUsage settled;
    for (int cycle = 1; cycle <= kCycles; ++cycle) {
        window.Press("Play");
        // The preview starts with the first program.
        ASSERT_TRUE(WaitUntil([&] { return services.currentIndex() == 1; }));
        window.Press("Stop");
        window.WaitForStop();
        if (cycle == 2) settled = ProcessUsage::Now();
    }
    // A thread of a run may still be on its way out just after the stop; one that is left behind stays.
    ProcessUsage last = ProcessUsage::Now();
    EXPECT_TRUE(WaitUntil([&] {
        last = ProcessUsage::Now();
        return last.files <= settled.files && last.threads <= settled.threads;
    }));
    EXPECT_LE(last.files, settled.files);
    EXPECT_LE(last.threads, settled.threads);
    EXPECT_EQ(window.Folder().Find("Record_").size(), size_t{kCycles});
}

}  // namespace
}  // namespace strevan::test
