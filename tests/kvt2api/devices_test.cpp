#include "kvt2api/board_test.h"
#include "kvt2api/include/eeprom.h"

namespace strevan::test {
namespace {

using testing::Each;
using testing::EndsWith;

class Devices : public BoardTest {
protected:
    std::string Serial(std::optional<int> index = {}) {
        char text[CKvtAPI::SERIAL_NUM_SIZE] = {};
        EXPECT_EQ(index ? api.GetSerialNum(*index, text) : api.GetSerialNum(text), KVT_OK);
        return text;
    }

    Bytes Eeprom(size_t address, size_t size) {
        return Board().With([&](BoardHardware& board) {
            const ByteSpan bytes = ByteSpan(board.eeprom.Memory()).subspan(address, size);
            return Bytes(bytes.begin(), bytes.end());
        });
    }
};

TEST_F(Devices, ListsAtMostFourAndIdentifiesThemWithoutKeepingThemOpen) {
    Fit("board type=1\nboard type=8 revision=3\nboard type=6\nboard type=7\nboard type=7");
    EXPECT_EQ(api.CountDevice(), 4);
    char path[CKvtAPI::DEVICE_PATH_SIZE];
    ASSERT_EQ(api.GetDevicePath(3, path), KVT_OK);
    EXPECT_THAT(path, EndsWith("{86F65CE6-8A34-440E-92B2-6260BB788B7A}"));

    KVT_PumpID_u id{};
    ASSERT_EQ(api.PumpGetID(1, &id), KVT_OK);
    EXPECT_EQ(id.u4_Value, 0x00080300u);
    EXPECT_EQ(api.GetDeviceIndex(), 0x11009);

    ASSERT_EQ(api.OpenDevice(2), KVT_OK);
    EXPECT_EQ(api.GetDeviceIndex(), 2);
    for (const int index : {1, 7}) {
        ASSERT_EQ(api.PumpGetID(index, &id), KVT_OK);
        EXPECT_EQ(id.u2_BoardType, 6);
    }
    EXPECT_EQ((*boards)[2].Register(0x04), 0x330u);

    Fit("board type=none");
    EXPECT_EQ(api.CountDevice(), 0);
    api.GetDevicePath(3, path);
    EXPECT_STREQ(path, "");
    EXPECT_EQ(api.OpenDevice(0), 0x11006u);
}

TEST_F(Devices, RefusesAnIndexOutsideTheList) {
    Fit("board type=7");
    char text[CKvtAPI::DEVICE_PATH_SIZE];
    KVT_PumpID_u id{};
    for (const int index : {-1, 4}) {
        EXPECT_EQ(api.OpenDevice(index), 0x11002u);
        EXPECT_EQ(api.PumpGetID(index, &id), 0x11002u);
        EXPECT_EQ(api.GetSerialNum(index, text), 0x11002u);
        EXPECT_EQ(api.GetDevicePath(index, text), 0x11002u);
    }
}

TEST_F(Devices, OpensExclusively) {
    Open("board type=7");
    EXPECT_EQ(api.OpenDevice(0), KVT_OK);

    CKvtAPI other;
    other.CountDevice();
    EXPECT_EQ(other.OpenDevice(0), 0x11006u);
    EXPECT_FALSE(other.CheckDevice());
    EXPECT_EQ(Serial(), "SOFTWARE1") << "the refused opener must not disturb the owner";

    EXPECT_EQ(api.CloseDevice(), KVT_OK);
    EXPECT_EQ(api.CloseDevice(), 0x11009u);
    EXPECT_EQ(other.OpenDevice(0), KVT_OK);
    other.CloseDevice();
}

TEST_F(Devices, AnUnsupportedBoardIsRefusedButStaysOpen) {
    Fit("board type=5");
    EXPECT_EQ(api.OpenDevice(0), 0x11001u);
    EXPECT_TRUE(api.CheckDevice());
    uint32_t size = 1;
    EXPECT_EQ(api.PumpGetHwBuffSize(&size), KVT_OK);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(api.PumpSetState(KVT_PUMP_RUN), 0x11001u);
}

TEST_F(Devices, AFailedIdentificationLeavesTheBoardFree) {
    Fit("board type=7");
    boards->Break(BoardRequest::FpgaBar0Read);
    KVT_PumpID_u id{};
    EXPECT_EQ(api.PumpGetID(0, &id), 0x81011008u);
    EXPECT_FALSE(api.CheckDevice());
    boards->Repair();
    EXPECT_EQ(api.PumpGetID(0, &id), KVT_OK);
}

TEST_F(Devices, RemovalIsAnnouncedAndEndsAllAccess) {
    Open("board type=7");
    char path[CKvtAPI::DEVICE_PATH_SIZE];
    api.GetDevicePath(0, path);
    std::vector<std::string> removed;
    const BoardRemovalWatch watch([&](const std::string& gone) { removed.push_back(gone); });

    boards->Unplug();
    EXPECT_THAT(removed, testing::ElementsAre(path));
    uint32_t used = 0;
    EXPECT_EQ(api.PumpGetHwBuffUsed(&used, nullptr), 0x81011008u);
    EXPECT_EQ(api.CloseDevice(), KVT_OK);
    EXPECT_EQ(api.CountDevice(), 0);
}

TEST_F(Devices, ReadsSerialNumbersOfBothKinds) {
    Fit("board type=1\nboard type=8 serial=RX-4711");
    Board().With([](BoardHardware& board) {
        std::ranges::copy(Bytes{'A', 'B', 'C', 'D', 0x00, 0x01, 0x87, 0x9F}, &board.eeprom.Memory()[0x1000]);
    });
    ASSERT_EQ(api.OpenDevice(1), KVT_OK);
    EXPECT_EQ(Serial(0), "ABCD00256");
    EXPECT_EQ(Serial(), "RX-4711");

    char text[CKvtAPI::SERIAL_NUM_SIZE];
    EXPECT_EQ(api.GetSerialNum(1, text), 0x11006u);
    Board().With([](BoardHardware& board) { board.eeprom.StayBusy(); });
    EXPECT_EQ(api.GetSerialNum(0, text), 0xA1011000u);
    EXPECT_EQ(Serial(), "RX-4711");
}

TEST_F(Devices, UserDataStaysInsideItsArea) {
    Open("board type=7");
    const std::string text = "twenty-five bytes of data";
    const Bytes saved(text.begin(), text.end());
    for (const auto& [index, count] : {std::pair{1000, 25}, {-1024, 1}, {1, INT32_MAX}}) {
        EXPECT_EQ(api.EEPROM_SaveUserData(index, saved.data(), count), 0x11000u);
    }
    EXPECT_THAT(Eeprom(0x0C00, 1025), Each(0xFF));

    ASSERT_EQ(api.EEPROM_SaveUserData(1000, saved.data(), 24), KVT_OK);
    EXPECT_EQ(Serial(), "SOFTWARE1");
    Bytes loaded(24);
    ASSERT_EQ(api.EEPROM_LoadUserData(1000, loaded.data(), 24), KVT_OK);
    EXPECT_EQ(loaded, Bytes(saved.begin(), saved.end() - 1));
    EXPECT_EQ(Eeprom(0x0C00 + 1000, 24), loaded);
}

TEST_F(Devices, UserDataStopsAtTheFirstFailure) {
    Open("board type=7");
    Board().With([](BoardHardware& board) {
        board.fails = [writes = 0](BoardRequest request, uint32_t) mutable {
            return request == BoardRequest::BridgeBar0Write && ++writes == 8;
        };
    });
    const Bytes data = {1, 2, 3};
    EXPECT_EQ(api.EEPROM_SaveUserData(0, data.data(), 3), 0x80611008u);
    EXPECT_EQ(Serial(), "SOFTWARE1");
    EXPECT_THAT(Eeprom(0x0C00, 8), Each(0xFF));

    Board().With([](BoardHardware& board) { board.eeprom.StayBusy(); });
    EXPECT_EQ(api.EEPROM_SaveUserData(0, data.data(), 3), 0x1100Du);
}

TEST_F(Devices, EepromErasesOneSector) {
    Open("board type=7");
    Board().With([](BoardHardware& board) { std::ranges::fill(board.eeprom.Memory(), 0); });
    ASSERT_EQ(gc_EEPROM.Init(), KVT_OK);
    ASSERT_EQ(gc_EEPROM.EraseSector(0x1234), KVT_OK);
    EXPECT_THAT(Eeprom(0x1200, 256), Each(0xFF));
    EXPECT_EQ(Eeprom(0x11FF, 1)[0] + Eeprom(0x1300, 1)[0], 0);

    Board().With([](BoardHardware& board) { board.bridge.OnRead(4, [] { return 0; }); });
    EXPECT_EQ(gc_EEPROM.Init(), 0x50111007u);
    Board().With([](BoardHardware& board) { board.bridge.OnRead(4, [] { return 1 << 19; }); });
    EXPECT_EQ(gc_EEPROM.Off(), 0x50211004u);
}

}  // namespace
}  // namespace strevan::test
