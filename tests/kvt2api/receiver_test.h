// A receiver board whose front end has been found, two streams for its carriers, and a tap on its I2C bus.
#pragma once

#include "kvt2api/board_test.h"
#include "support/multiplex.h"
#include "support/packets.h"
#include "support/terminal.h"

namespace strevan::test {

class ReceiverTest : public BoardTest {
protected:
    ReceiverTest() {
        folder.Write("a.ts", streamA);
        folder.Write("b.ts", streamB);
    }

    void OpenReceiver(const std::string& description) {
        Open(description);
        ASSERT_EQ(api.KorvatAPlus_Tuner_CountDevice(), 1);
        ASSERT_EQ(api.KorvatAPlus_Input_SetPath(KVT_RX_RF), KVT_OK);
        written.clear();
        Board().With([this](BoardHardware& board) {
            board.i2c.Watch([this](uint8_t address, ByteSpan bytes) {
                written[address].emplace_back(bytes.begin(), bytes.end());
            });
        });
    }

    void BringUp(KVT_TunerStandard_e standard, KvtAPlus_SpectrumInverted_t spectrum = KVT_SPECTRUM_NORMAL) {
        ASSERT_EQ(api.KorvatAPlus_Tuner_Standard_Initialize(standard, spectrum), KVT_OK);
    }

    void Tune(uint32_t khz) { ASSERT_EQ(api.KorvatAPlus_Tuner_SetFreq(khz * 1000), KVT_OK); }

    // "a", "b" or "nothing". The streams differ in their rates and in their programs' PIDs.
    std::string Received() {
        const Bytes bytes = Capture(200ms);
        if (bytes.empty()) return "nothing";
        const bool first = !FindPackets(bytes, 0x101).empty();
        EXPECT_NE(first, !FindPackets(bytes, 0x201).empty());
        return first ? "a" : "b";
    }

    const Bytes streamA = Multiplex{.length = 200ms}.Build();
    const Bytes streamB =
        Multiplex{.length = 200ms, .bitRate = 6'016'000, .programs = {SimpleProgram(2)}}.Build();
    // By I2C address.
    std::map<uint8_t, std::vector<Bytes>> written;
    Terminal terminal;
};

}  // namespace strevan::test
