// A software modulator board, and a look into its chips.
#pragma once

#include "board_test.h"

namespace strevan::test {

class ModulatorTest : public BoardTest {
protected:
    void Start(const std::string& description, KVT_BroadcastType_e type) {
        Open(description);
        ASSERT_EQ(api.ModulatorInit(type), KVT_OK);
    }

    // The tests look only while no other thread uses the board.
    ModulatorModel& Model() {
        return *Board().With([](BoardHardware& board) { return &*board.modulator; });
    }

    uint32_t ModulatorRegister(size_t index) { return Model().registers->values.at(index); }
    uint32_t Attenuator(uint8_t reg) { return Model().attenuator->registers[reg]; }
    uint32_t UpConverter(uint8_t reg) { return Model().upConverter->registers[reg]; }

    // For the getters that are const.
    using BoardTest::Get;
    template <class T>
    T Get(uint32_t (CKvtAPI::*getter)(T*) const) {
        T value{};
        EXPECT_EQ((api.*getter)(&value), KVT_OK);
        return value;
    }

    // Lets everything in the FIFO go out, and returns the output file.
    Bytes PlayOut() {
        SleepFor(60s);
        EXPECT_EQ(Level(), 0u);
        return ReadFile("out.ts");
    }

    void StartPlayOut() {
        ASSERT_EQ(api.PumpSetMode(KVT_PUMP_PLAY, false, KVT_TS_188, KVT_TS_188), KVT_OK);
        ASSERT_EQ(api.PumpSetRawRate(40'000'000), KVT_OK);
        ASSERT_EQ(api.PumpSetState(KVT_PUMP_RUN), KVT_OK);
    }
};

}  // namespace strevan::test
