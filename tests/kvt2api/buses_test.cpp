/*
 * Runs the SPI and I2C masters and their text consoles against software boards, checking the
 * register words, the bytes that reach a chip and the error codes. Buses opens a board and then
 * attaches two scripted chips, which it shares with the board so that a test can set replies and
 * inspect traffic afterwards. The global masters work through the board opened last, while a test
 * that builds its own SPI master must first hand it the global PCI object. Faults are injected
 * through hooks on FPGA registers or through the boards object.
 */
#include "kvt2api/board_test.h"
#include "kvt2api/include/korvat_i2c.h"
#include "kvt2api/include/korvat_spi.h"
#include "support/terminal.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Answers reads from a script, and notes the address phase of every write.
struct ScriptedSpiChip : SpiChip {
    uint64_t Exchange(const SpiTransfer& transfer) override {
        last = transfer;
        if (transfer.write) addresses.push_back(transfer.address);
        // Writes use up no reply. A read beyond the end of the script gets all ones, and several
        // tests rely on this to make a driver's check fail.
        if (transfer.write || replies.empty()) return ~uint64_t{0};
        const uint64_t reply = replies.front();
        replies.pop_front();
        return reply;
    }

    SpiTransfer last{};
    std::vector<uint32_t> addresses;
    std::deque<uint64_t> replies;
};

struct CountingI2cChip : I2cChip {
    bool Answers() const override { return true; }
    void Receive(ByteSpan bytes) override { received.emplace_back(bytes.begin(), bytes.end()); }
    // The value depends on the position, so a lost, repeated or swapped byte shows up: three bytes
    // read as 0x10, 0x11, 0x12.
    uint8_t Send(size_t index) override { return 0x10 + index; }

    std::vector<Bytes> received;
};

class Buses : public BoardTest {
protected:
    void OpenWithChips(const std::string& description) {
        Open(description);
        // The chips are attached after Open, because Open builds new boards. 5 is the device
        // select that the tests pass to the SPI master, and 0xB0 the address that they use on I2C.
        Board().With([this](BoardHardware& board) {
            board.spi.Attach(5, spi);
            board.i2c.Attach(0xB0, i2c);
        });
    }

    std::shared_ptr<ScriptedSpiChip> spi = std::make_shared<ScriptedSpiChip>();
    std::shared_ptr<CountingI2cChip> i2c = std::make_shared<CountingI2cChip>();
};

TEST_F(Buses, SpiCarriesSixtyFourBitsBothWays) {
    OpenWithChips("board type=2");
    uint32_t low = 0x89ABCDEF;
    uint32_t high = 0x01234567;
    ASSERT_EQ(gc_Korvat2SPI.SpiRW2(5, true, 8, 0x0E, 64, &low, &high, true, 3), KVT_OK);
    // The arguments 5, 64 (0x40), 8 and 3 of the call can be found again in this word.
    EXPECT_EQ(Board().Register(0x34), 0x35400803u);
    // The high half travels above the low one, so the chip sees 0x01234567 followed by 0x89ABCDEF.
    // The read below splits its reply the same way.
    EXPECT_EQ(spi->last.data, 0x0123456789ABCDEFu);

    spi->replies = {0x1122334455667788};
    ASSERT_EQ(gc_Korvat2SPI.SpiRW2(5, false, 8, 0x8E, 64, &low, &high, true, 3), KVT_OK);
    EXPECT_THAT((std::array{high, low}), ElementsAre(0x11223344, 0x55667788));
}

TEST_F(Buses, SpiNamesTheCallThatFailed) {
    OpenWithChips("board type=7");
    uint32_t data = 0;
    // 33 is refused both as the third and as the fifth argument, with one code for the two. This
    // happens before the bus is used, so no time passes and the clock check further down sees one
    // timeout alone.
    EXPECT_EQ(gc_KorvatSPI.SpiRW(5, false, 33, 0, 8, &data, true, 5), 0x10111000u);
    EXPECT_EQ(gc_KorvatSPI.SpiRW(5, false, 8, 0, 33, &data, true, 5), 0x10111000u);

    Board().With([](BoardHardware& board) {
        // Every write to register 0x34 is replaced by a word with bit 31 set, and the transfer
        // never looks finished. The master gives up after 100 ms.
        board.fpga.OnWrite(0x34, [&board](uint32_t) { board.fpga.Store(0x34, 1u << 31); });
    });
    EXPECT_EQ(gc_KorvatSPI.SpiRW(5, false, 8, 0, 8, &data, true, 5), 0x10311004u);
    EXPECT_EQ(clock.Elapsed(), 100ms);
    // The same timeout comes back under a different code from each of these calls, which tells a
    // caller where it happened.
    EXPECT_EQ(gc_KorvatSPI.UpConvWrite(1, 2, 0), 0x10211004u);
    EXPECT_EQ(gc_KorvatSPI.Read(0, &data), 0x10511004u);
    EXPECT_EQ(gc_KorvatSPI.Write(0, 0), 0x10811004u);
}

TEST_F(Buses, TheUpConverterGetsThreeAttempts) {
    OpenWithChips("board type=7");
    // The first reply, 1, makes the driver send its seven writes again, and the 0 ends the second
    // attempt. The value 0xFF goes out as four bytes, lowest first. In the next call the script is
    // empty, so all ones are read and the call fails.
    spi->replies = {1, 0};
    ASSERT_EQ(gc_KorvatSPI.UpConvWrite(0x12, 0xFF, 10), KVT_OK);
    EXPECT_THAT(spi->addresses, ElementsAre(0xCA, 0x12, 0xFF, 0, 0, 0, 14, 0xCA, 0x12, 0xFF, 0, 0, 0, 14));
    EXPECT_EQ(gc_KorvatSPI.UpConvWrite(0x12, 0xFF, 10), 0x10911004u);

    uint32_t value = 0;
    // An attempt takes five replies. The first five end in 0 and are dropped; the next end in 10,
    // the number passed in the call, and are accepted. Their first four bytes are the value,
    // lowest first: 01 02 00 80 is 0x80000201.
    spi->replies = {9, 9, 9, 9, 0, 0x01, 0x02, 0, 0x80, 10};
    ASSERT_EQ(gc_KorvatSPI.UpConvRead(0x92, &value, 10), KVT_OK);
    EXPECT_EQ(value, 0x80000201u);
    EXPECT_EQ(gc_KorvatSPI.UpConvRead(0x92, &value, 10), 0x10A11004u);
}

TEST_F(Buses, TheClockPhaseMovesByStrobes) {
    Open("board type=2");
    int steps = 0;
    Board().With([&](BoardHardware& board) {
        board.fpga.OnWrite(0x210, [&](uint32_t word) {
            // A word moves the phase only if bit 0x100 is set, and bit 0x200 then gives the
            // direction.
            steps += (word & 0x100) == 0 ? 0 : word & 0x200 ? 1 : -1;
        });
    });
    CKorvat2SPI master;
    master.SetKorvatPCIPtr(&gc_KorvatPCI);
    master.SetClkPhase(-5);
    EXPECT_EQ(steps, -5);
    master.SetClkPhase(5000);
    // The phase moves relative to where it was and by at most 1,000 steps a call: -5 + 1,000 =
    // 995, although 5,000 were asked for.
    EXPECT_EQ(steps, 995);
}

TEST_F(Buses, I2cTransfersReachTheChip) {
    OpenWithChips("board type=7");
    ASSERT_EQ(gc_I2CMaster.SetFrequency(400), KVT_OK);
    ASSERT_EQ(gc_I2CMaster.SetEnable(true, true), KVT_OK);
    EXPECT_EQ(Board().Register(0x40) & 0xFFFFFF, 0x01000Du);

    Bytes read(3);
    ASSERT_EQ(gc_I2CMaster.ReadReg16(0xB0, 0x0417, read.data(), 3), KVT_OK);
    EXPECT_THAT(read, ElementsAre(0x10, 0x11, 0x12));
    ASSERT_EQ(gc_I2CMaster.SetSmptePll(KVT_SMPTE_PLL_1), KVT_OK);
    // The value 3 is refused before anything is sent, so the list below holds just two messages:
    // the register address 0x0417, high byte first, and the block for the valid setting.
    EXPECT_EQ(gc_I2CMaster.SetSmptePll(_KvtAPlus_SMPTE_PLLType_e{3}), 0x11001u);
    EXPECT_THAT(i2c->received,
                ElementsAre(Bytes{0x04, 0x17}, Bytes{0, 0x08, 0x10, 0x01, 0x10, 0x00, 0x32, 0, 0}));
}

TEST_F(Buses, AFailedI2cTransferSaysSoAndFreesTheBus) {
    OpenWithChips("board type=7");
    gc_I2CMaster.SetEnable(true, true);
    uint8_t byte = 0;
    boards->Silence(0xB0);
    EXPECT_EQ(gc_I2CMaster.Write(0xB0, &byte, 1), 1u);
    boards->Silence(0x9A);
    EXPECT_EQ(gc_I2CMaster.ReadTemperature(&byte), 0x160001u);
    boards->Silence(0xB0, false);

    // Breaks reads of register 0x44 alone, in the middle of a transfer. Once repaired, a write
    // must succeed at once, which shows that the failed transfer did not leave the bus occupied.
    boards->Break(BoardRequest::FpgaBar0Read, 0x44);
    EXPECT_EQ(gc_I2CMaster.Read(0xB0, &byte, 1), 0x81011008u);
    boards->Repair();
    EXPECT_EQ(gc_I2CMaster.Write(0xB0, &byte, 1), KVT_OK);

    // With bit 9 held in register 0x44 the read ends with the code that a silent chip gave for the
    // temperature.
    boards->Force(0x44, 1 << 9);
    EXPECT_EQ(gc_I2CMaster.Read(0xB0, &byte, 1), 0x160001u);
}

TEST_F(Buses, TheRegisterConsoleRunsOneLine) {
    Open("board type=7");
    // The order matters, as later lines read what the first one wrote. Numbers are hexadecimal
    // without a prefix, and address 26 is rounded down to the word at 24. The dump includes its
    // last address, and commands are case-sensitive.
    const std::pair<const char*, const char*> cases[] = {
        {"vbar0 24 1f", ""},
        {"vbar0 26", "\r\n Data = 0x0000001F\r\n"},
        {"vbar0-dump 20 24",
         "KORVAT-PCI BAR0 Registers\r\n0x00000020: 0x00000000\r\n0x00000024: 0x0000001F\r\n"},
        {"nbar0 x", "\r\nUsage: nbar0 <Address(HEX)> [<Data(HEX)>]\r\n"},
        {"VER", "Invalid Command!\r\n"},
    };
    for (const auto& [line, printed] : cases) {
        const Terminal terminal;
        gc_KorvatPCI.CLI(line);
        EXPECT_EQ(terminal.Printed(), printed);
    }
    api.CloseDevice();
    const Terminal terminal;
    EXPECT_EQ(gc_KorvatPCI.CLI("dma-in-cancel"), 0x81C11006u);
    EXPECT_EQ(terminal.Printed(), "Command Fail: ERROR = 0x81C11006 \r\n");
}

TEST_F(Buses, TheSpiConsolesEndAtTwoDotsOrTheEndOfInput) {
    OpenWithChips("board type=2");
    // One reply is enough for the rw 10 command. The rw 11 22 after the two dots must not run, so
    // the output stops at the last prompt.
    spi->replies = {0x5A};
    CKorvat2SPI master;
    master.SetKorvatPCIPtr(&gc_KorvatPCI);
    {
        const Terminal terminal("ds 5\nrw 10\ncp 2\nds\n..\nrw 11 22\n");
        master.CLI("bench/");
        EXPECT_EQ(
            terminal.Printed(),
            "bench/SPI2/>bench/SPI2/>\r\n Data = 0x0000005A\r\n"
            "bench/SPI2/>\r\nClock Phase Step(1 step is 2.81 degree): 2\r\n"
            "bench/SPI2/>\r\n Device Select = 0x05\r\n\r\n Usage: ds [Device Select(0~7)]\r\nbench/SPI2/>");
    }
    const Terminal terminal("upc 12");
    EXPECT_EQ(gc_KorvatSPI.CLI(""), 0x10A11004u);
    EXPECT_THAT(terminal.Printed(), HasSubstr("Command Fail: ERROR = 0x10A11004 \r\n"));
    // The console was given 12 and the chip sees 0x92, the same register with bit 0x80 set for a
    // read.
    EXPECT_EQ(spi->addresses.back(), 0x92u);
}

}  // namespace
}  // namespace strevan::test
