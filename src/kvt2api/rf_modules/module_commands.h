// The registers of the RF modules that the library itself uses.
#pragma once

#include <cstdint>

namespace strevan {

constexpr uint8_t Query(uint8_t command) {
    return command | 0x80;
}

// The value that makes a module carry out an action.
constexpr uint8_t kModuleGo = 0x11;

// In KVT_ModuleID_u::u1_Kind.
namespace ModuleKind {
constexpr uint8_t Atten = 1;
constexpr uint8_t SkyBand = 2;
constexpr uint8_t AttenShortRange = 3;
constexpr uint8_t AttenHighPower = 4;
constexpr uint8_t UpConvWithLevel = 7;
constexpr uint8_t Atten2 = 9;
}  // namespace ModuleKind

namespace AttenCommand {
enum : uint8_t {
    Id = 0,
    Temperature = 2,
    Default,
    Switch,
    Go,
    Output,
    Frequency,
    Cal,
    FirstAttn,
    Dac = 0x0E,
    Cd
};
}

namespace Atten2Command {
enum : uint8_t { Id = 0, Temperature = 2, Default, Switch, Output, Frequency, Cal, FirstGain = 9 };
}

namespace SkyBandCommand {
enum : uint8_t { Id = 0x40, Frequency = 0x42, Level, Band, LevelSelector, Attn1, Cal, Default };
}

namespace UpConvCommand {
enum : uint8_t {
    Id = 0,
    Pe4302 = 0x09,
    Frequency,
    Level = 0x0E,
    LevelOffset,
    LevelCal,
    CalDefault,
    Ad5323,
    Temperature,
    RfMonitor,
    VoltageMonitor,
};
}

namespace UpConv2Command {
enum : uint8_t { Id = 0, Temperature = 2, Frequency, LevelOffset, Pe4302, Ad5323, Cal, CalDefault };
}

}  // namespace strevan
