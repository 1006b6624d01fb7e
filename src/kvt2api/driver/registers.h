// The FPGA's registers in BAR0.
#pragma once

#include <cstdint>

namespace strevan {

namespace Register {

constexpr uint32_t BoardId = 0x00;
constexpr uint32_t BoardControl = 0x04;
// Board type 1: 1 when the modulator's FPGA has taken its image.
constexpr uint32_t ImageDone = 0x10;

// The pump of board types 1 and 6 to 8. Levels count 16-bit units.
constexpr uint32_t SmallFifoLevel = 0x1C;
constexpr uint32_t RawRate = 0x20;
constexpr uint32_t ConvertedRate = 0x24;
constexpr uint32_t PumpMode = 0x28;
constexpr uint32_t PumpState = 0x2C;
constexpr uint32_t ReceivedRate = 0x30;

constexpr uint32_t SpiDataHigh = 0x30;
constexpr uint32_t SpiControl = 0x34;
constexpr uint32_t SpiAddress = 0x38;
constexpr uint32_t SpiData = 0x3C;
constexpr uint32_t I2cControl = 0x40;
constexpr uint32_t I2cStatus = 0x44;

constexpr uint32_t FrontEndId = 0x50;
constexpr uint32_t CaptureStatus = 0x58;
constexpr uint32_t CaptureCommand = 0x5C;
constexpr uint32_t CaptureData = 0x60;

// The pump of board types 2 and 3. Types 7 and 8 have their level in FifoLevel too.
constexpr uint32_t Status = 0x200;
constexpr uint32_t ControlWord = 0x210;
constexpr uint32_t OutputUnderruns = 0x220;
constexpr uint32_t OutputFifoControl = 0x224;
constexpr uint32_t FifoTop = 0x228;
constexpr uint32_t FifoLevel = 0x22C;
constexpr uint32_t FrameSize = 0x230;
constexpr uint32_t InputUnderruns = 0x240;
constexpr uint32_t InputFifoControl = 0x244;
constexpr uint32_t InputFifoLevel = 0x24C;
constexpr uint32_t SourceRate = 0x260;
constexpr uint32_t OutputRate = 0x270;
constexpr uint32_t PacketSizes = 0x290;
constexpr uint32_t SecondPacketSizes = 0x2A0;
constexpr uint32_t LastPacketByte = 0x2B0;
constexpr uint32_t ImageLoader = 0x2C0;
constexpr uint32_t ReceivedRateCounter = 0x2EC;

}  // namespace Register

constexpr uint32_t Bit(int position) {
    return uint32_t{1} << position;
}

// The bits of Register::BoardControl.
namespace BoardControl {

constexpr uint32_t FrontEndPresent = Bit(4);
constexpr uint32_t FrontEndRuns = Bit(5);
constexpr uint32_t Control0 = Bit(8);
constexpr uint32_t Control1 = Bit(9);
constexpr uint32_t SmpteOutput = Bit(10);
constexpr uint32_t SmpteInput = Bit(11);
constexpr uint32_t StatusA = Bit(12);
constexpr uint32_t Control2 = Bit(13);
constexpr uint32_t Control3 = Bit(14);
constexpr uint32_t InputLocked = Bit(20);
constexpr uint32_t StatusB = Bit(21);
constexpr uint32_t RfSelected = Bit(28);
constexpr uint32_t RfPath = RfSelected | Bit(29);

}  // namespace BoardControl

// The bits of Register::ControlWord.
namespace ControlWord {

constexpr uint32_t Control0 = Bit(0);
constexpr uint32_t Run = Bit(1);
constexpr uint32_t Control1 = Bit(2);
constexpr uint32_t PhaseStrobe = Bit(8);
constexpr uint32_t PhaseUp = Bit(9);
constexpr uint32_t Control2 = Bit(11);
constexpr uint32_t Control3 = Bit(31);

}  // namespace ControlWord

}  // namespace strevan
