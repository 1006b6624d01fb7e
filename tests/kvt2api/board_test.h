// A device library with software boards, a folder for their files, and a clock that only waiting moves.
#pragma once

#include <fmt/printf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kvt2api/include/kvt_api.h"
#include "platform/program_folder.h"
#include "support/files.h"
#include "support/software_boards.h"
#include "support/test_clocks.h"

namespace strevan::test {

using namespace std::chrono_literals;

// The destructor closes the device while the boards still exist, since members are destroyed after
// its body has run. The ASSERT macros in these helpers leave only the helper, and the calling test
// goes on.
class BoardTest : public testing::Test {
protected:
    ~BoardTest() override { api.CloseDevice(); }

    void Fit(const std::string& description) {
        api.CloseDevice();
        // Without this reset the new boards would be built while the old ones still existed, as
        // make_unique runs before the assignment.
        boards.reset();
        boards = std::make_unique<SoftwareBoards>(description);
        api.CountDevice();
        // Boards of types 2 and 3 share the images written for type 2.
        if (description.find("type=1") != std::string::npos) WriteImages(1);
        if (description.find("type=2") != std::string::npos ||
            description.find("type=3") != std::string::npos)
            WriteImages(2);
    }

    void Open(const std::string& description) {
        Fit(description);
        ASSERT_EQ(api.OpenDevice(0), KVT_OK);
    }

    // To the software board, the first byte of an image is its broadcast type.
    void WriteImages(int boardType) {
        // The file name is made of two hex digits for the broadcast type, two for the board and
        // 02: type 3 for board 2 would be 030202.rbf.
        for (uint8_t type = KVT_BC_CW; type <= KVT_BC_HD_RADIO; ++type) {
            folder.Write(fmt::sprintf("%02X%02X02.rbf", type, boardType), Bytes(100, type));
        }
    }

    SoftwareBoard& Board() { return (*boards)[0]; }

    // The value of a getter that must succeed.
    template <class T>
    T Get(uint32_t (CKvtAPI::*getter)(T*)) {
        T value{};
        // A failure is recorded but does not stop the test, and the zero-initialised value is
        // returned if the getter wrote nothing.
        EXPECT_EQ((api.*getter)(&value), KVT_OK);
        return value;
    }

    uint32_t Level() {
        uint32_t used = 0;
        EXPECT_EQ(api.PumpGetHwBuffUsed(&used, nullptr), KVT_OK);
        return used;
    }

    void StartPump(KVT_PumpMode_e mode) {
        ASSERT_EQ(api.PumpSetMode(mode, false, KVT_TS_188, KVT_TS_188), KVT_OK);
        ASSERT_EQ(api.PumpSetState(KVT_PUMP_FLUSH), KVT_OK);
        ASSERT_EQ(api.PumpSetState(KVT_PUMP_RUN), KVT_OK);
    }

    Bytes Read(uint32_t length) {
        Bytes bytes(length);
        // The length goes in as the bytes wanted and comes back as the bytes delivered, to which
        // the buffer is then cut.
        EXPECT_EQ(api.PumpRead(bytes.data(), length, &length), KVT_OK);
        bytes.resize(length);
        return bytes;
    }

    Bytes Capture(Duration time) {
        StartPump(KVT_PUMP_CAPTURE);
        // This moves the test clock and costs no real time. Level is read afterwards, so the read
        // asks for just what was buffered.
        SleepFor(time);
        return Read(Level());
    }

    InstantClock clock;
    ScratchFolder folder;
    // Needs the path of the folder, so the folder must be declared above it; likewise the
    // replacement below must follow the images it puts in force.
    OtherImageFolder images{folder.Path()};
    Replacement<OtherImageFolder> imagesInForce{images};
    std::unique_ptr<SoftwareBoards> boards;
    CKvtAPI api;
};

}  // namespace strevan::test
