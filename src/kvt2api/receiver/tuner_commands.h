// The commands and properties that the Si2176 and Si2177 tuners have in common.
#pragma once

#include <map>

#include "kvt2api/receiver/command_channel.h"

namespace strevan {

enum class TunerMode { Digital, Analogue };
// In the DTV mode property.
enum class TunerModulation { Vsb, Qam, Ofdm };

constexpr uint16_t kDtvModeProperty = 0x0703;
constexpr uint16_t kDtvIfKhzProperty = 0x0706;

constexpr uint16_t DtvMode(int bandwidthMhz, TunerModulation modulation, bool inverted = false) {
    return (bandwidthMhz & 0xF) | static_cast<int>(modulation) << 4 | (inverted ? 1 << 8 : 0);
}

struct TunerProperty {
    uint16_t number;
    uint16_t value;
};

using TunerProperties = std::map<uint16_t, uint16_t>;

struct TunerPartInfo {
    uint8_t chipRevision;
    uint8_t part;
    char firmwareMajor;
    char firmwareMinor;
    uint8_t firmwareBuild;
    uint32_t serial;
    uint8_t romId;
};

struct TunerStatus {
    // Bit 0 tuning done, bit 1 low level, bit 2 high level.
    uint8_t interrupts;
    uint8_t states;
    int8_t rssiDbm;
    uint32_t hz;
    TunerMode mode;
    uint16_t vcoCode;
};

// A reply is stored only on success.
uint32_t Tuner_PART_INFO(CommandChannel& tuner, TunerPartInfo* info);
uint32_t Tuner_SET_PROPERTY(CommandChannel& tuner, TunerProperty property);
uint32_t Tuner_Tune(CommandChannel& tuner, TunerMode mode, uint32_t hz);
uint32_t Tuner_Status(CommandChannel& tuner, TunerStatus* status);
// Leaves the boot loader.
uint32_t Tuner_StartFirmware(CommandChannel& tuner);

}  // namespace strevan
