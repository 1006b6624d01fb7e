#include "kvt2api/receiver/tuner_commands.h"

#include <array>

#include "kvt2api/driver/result.h"

namespace strevan {
namespace {

constexpr uint8_t kExitBootloader = 0x01;
constexpr uint8_t kPartInfo = 0x02;
constexpr uint8_t kSetProperty = 0x14;
constexpr uint8_t kTune = 0x41;
constexpr uint8_t kTunerStatus = 0x42;

}  // namespace

uint32_t Tuner_PART_INFO(CommandChannel& tuner, TunerPartInfo* info) {
    std::array<uint8_t, 13> reply{};
    KVT_TRY(tuner.Exchange(Bytes{kPartInfo}, reply));
    *info = {.chipRevision = static_cast<uint8_t>(BitField{1, 0, 4}.From(reply)),
             .part = reply[2],
             .firmwareMajor = static_cast<char>(reply[3]),
             .firmwareMinor = static_cast<char>(reply[4]),
             .firmwareBuild = reply[5],
             .serial = BitField{8, 0, 32}.From(reply),
             .romId = reply[12]};
    return KVT_OK;
}

uint32_t Tuner_SET_PROPERTY(CommandChannel& tuner, TunerProperty property) {
    Bytes command = {kSetProperty};
    BitField{2, 0, 16}.Into(command, property.number);
    BitField{4, 0, 16}.Into(command, property.value);
    std::array<uint8_t, 4> reply{};
    return tuner.Exchange(command, reply);
}

uint32_t Tuner_Tune(CommandChannel& tuner, TunerMode mode, uint32_t hz) {
    Bytes command = {kTune, static_cast<uint8_t>(mode)};
    BitField{4, 0, 32}.Into(command, hz);
    return tuner.Exchange(command);
}

uint32_t Tuner_Status(CommandChannel& tuner, TunerStatus* status) {
    std::array<uint8_t, 12> reply{};
    KVT_TRY(tuner.Exchange(Bytes{kTunerStatus, 0}, reply));
    *status = {.interrupts = static_cast<uint8_t>(BitField{1, 0, 3}.From(reply)),
               .states = static_cast<uint8_t>(BitField{2, 0, 3}.From(reply)),
               .rssiDbm = static_cast<int8_t>(reply[3]),
               .hz = BitField{4, 0, 32}.From(reply),
               .mode = static_cast<TunerMode>(BitField{8, 0, 1}.From(reply)),
               .vcoCode = static_cast<uint16_t>(BitField{10, 0, 16}.From(reply))};
    return KVT_OK;
}

uint32_t Tuner_StartFirmware(CommandChannel& tuner) {
    return tuner.Exchange(Bytes{kExitBootloader, 1}) == KVT_OK ? KVT_OK : SiError::StartingFirmware;
}

}  // namespace strevan
