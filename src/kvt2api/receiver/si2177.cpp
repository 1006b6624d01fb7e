/*
 * Keeps two property maps, one with the values wanted and one with the values the chip is known to
 * hold, and writes a property only where they differ. Init powers the chip up, resets both maps
 * and sends the differences, so it must come before tuning. Tuning then starts a tune command and
 * polls the status byte, first for the tuned flag and then for the settled flag of the chosen
 * mode.
 */
#include "kvt2api/receiver/si2177.h"

#include "kvt2api/driver/result.h"
#include "kvt2api/receiver/i2c_port.h"

namespace strevan {
namespace {

constexpr int kPatienceMs = 1000;
constexpr uint8_t kRomId = 0x50;
// DtvSetup is given no channel, so it tunes here to apply the mode; Tune moves to the real
// frequency later.
constexpr uint32_t kParkingHz = 40'000'000;

constexpr uint8_t kPowerUp[] = {0xC0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 0, 0, 1};
constexpr uint8_t kAtvStatus = 0x52;
constexpr uint8_t kDtvStatus = 0x62;

// In the status byte.
constexpr uint8_t kTuned = 0x01;
constexpr uint8_t kAnalogueSettled = 0x02;
constexpr uint8_t kDigitalSettled = 0x04;

// What the chip holds after power-up, in the order in which the properties are configured.
constexpr TunerProperty kChipDefaults[] = {
    // Analogue television
    {0x0610, 0x03E8},
    {0x060B, 0x0000},
    {0x0611, 0x0000},
    {0x0623, 0x809E},
    {0x0624, 0x0000},
    {0x0602, 0x0000},
    {0x0603, 0x0000},
    {0x0609, 0xC819},
    {0x0614, 0x6400},
    {0x0627, 0x00A8},
    {0x0601, 0x0001},
    {0x0613, 0x1F00},
    {0x0617, 0x0000},
    {0x0612, 0x0000},
    {0x0605, 0x00BA},
    {0x0606, 0x2D19},
    {0x060A, 0x3C87},
    {0x0618, 0xAC54},
    {0x0619, 0x0405},
    {0x0608, 0x0000},
    {0x0604, 0x0000},
    {0x0616, 0x0000},
    // Common
    {0x0402, 0x0008},
    {0x0401, 0x0000},
    {0x0404, 0x0000},
    // Digital television
    {0x0711, 0x0000},
    {0x0708, 0x0000},
    {0x0702, 0x0000},
    {0x0705, 0xC832},
    {0x0701, 0x0001},
    {0x070D, 0x0000},
    {0x070E, 0x0000},
    {0x0710, 0x007F},
    {0x070A, 0x0100},
    {0x0706, 0x1388},
    {0x0707, 0x1B94},
    {0x0703, 0x0028},
    {0x0713, 0xFFFF},
    {0x070F, 0x0000},
    {0x0709, 0x0000},
    {0x0704, 0x00B0},
    {0x0712, 0x0010},
    // Tuner
    {0x0504, 0x8000},
    {0x0501, 0x0001},
    {0x0505, 0x0700},
    {0x0506, 0x0001},
    {0x0507, 0x007F}};

// These go into configured_ only, which is what makes Init write them. 0x0711, for example, is
// 0x0000 in the chip and 0x0003 here.
constexpr TunerProperty kOurChanges[] = {{0x0711, 0x0003}, {0x0702, 0x0100}, {kDtvModeProperty, 0x0006}};

}  // namespace

Si2177Context::Si2177Context() : channel_(kAddress, kPatienceMs) {
    SetDefaults();
}

// Assumes a chip fresh from power-up. At any other time inChip_ could claim values that the chip
// no longer holds, and WriteProperty would skip writes that are needed.
void Si2177Context::SetDefaults() {
    for (const auto& [number, value] : kChipDefaults) {
        configured_[number] = inChip_[number] = value;
    }
    for (const auto& [number, value] : kOurChanges) {
        configured_[number] = value;
    }
}

uint32_t Si2177Context::PowerUp() {
    KVT_TRY(channel_.WaitCts());
    KVT_TRY(channel_.Exchange(kPowerUp));
    TunerPartInfo part{};
    KVT_TRY(Tuner_PART_INFO(channel_, &part));
    // The ROM is checked before the firmware is started, so a different part is refused without
    // starting it.
    return part.romId == kRomId ? Tuner_StartFirmware(channel_) : SiError::IncompatiblePart;
}

uint32_t Si2177Context::Init() {
    KVT_TRY(PowerUp());
    SetDefaults();
    // Walks all the defaults, but WriteProperty skips those that are unchanged, so only the
    // entries from kOurChanges cause traffic.
    for (const TunerProperty& property : kChipDefaults) {
        if (WriteProperty(property.number) != KVT_OK) return SiError::Sending;
    }
    return KVT_OK;
}

uint32_t Si2177Context::WriteProperty(uint16_t number) {
    const auto wanted = configured_.find(number);
    if (wanted == configured_.end()) return SiError::UnknownProperty;
    if (inChip_[number] == wanted->second) return KVT_OK;
    KVT_TRY(Tuner_SET_PROPERTY(channel_, {number, wanted->second}));
    // Recorded only after the chip has taken the value, so a failed write is tried again on the
    // next call.
    return Set(inChip_[number], wanted->second);
}

// Polls about once per millisecond, at most limitMs times. Time spent on the bus is not counted,
// so the wait can last longer than the limit. A failed status read ends it at once.
uint32_t Si2177Context::AwaitFlag(uint8_t flag, int limitMs, uint32_t timeoutCode) {
    for (int waitedMs = 0; waitedMs < limitMs; ++waitedMs) {
        KVT_TRY(channel_.CheckStatus());
        if (channel_.Status() & flag) return KVT_OK;
        APlusFE_Sleep(1);
    }
    return timeoutCode;
}

uint32_t Si2177Context::TuneAndWait(TunerMode mode, uint32_t hz) {
    if (Tuner_Tune(channel_, mode, hz) != KVT_OK) return SiError::Sending;
    KVT_TRY(AwaitFlag(kTuned, 36, SiError::TuneTimeout));
    // The limit for settling starts after the tuned flag has been seen: up to 36 polls and then
    // 110 for analogue, or 10 for digital.
    return mode == TunerMode::Analogue ? AwaitFlag(kAnalogueSettled, 110, SiError::SettleTimeout)
                                       : AwaitFlag(kDigitalSettled, 10, SiError::SettleTimeout);
}

uint32_t Si2177Context::DtvTune(uint32_t hz, int bandwidthMhz, TunerModulation modulation, bool inverted) {
    // Stays changed even if the write fails. Repeating the same mode after a successful write
    // costs no bus traffic, only the tune.
    configured_[kDtvModeProperty] = DtvMode(bandwidthMhz, modulation, inverted);
    if (WriteProperty(kDtvModeProperty) != KVT_OK) return SiError::Sending;
    return TuneAndWait(TunerMode::Digital, hz);
}

uint32_t Si2177Context::ReadStatus(ByteSpan command, size_t size, Bytes* reply) {
    // Read into a local buffer first, so that the caller's reply keeps its old content on failure.
    Bytes bytes(size);
    KVT_TRY(channel_.Exchange(command, bytes));
    return Set(*reply, bytes);
}

uint32_t Si2177Context::AtvStatus(bool acknowledge, Bytes* reply) {
    // The flag becomes the second command byte, 0 or 1.
    return ReadStatus(Bytes{kAtvStatus, acknowledge}, 12, reply);
}

uint32_t Si2177Context::DtvStatus(bool acknowledge, Bytes* reply) {
    return ReadStatus(Bytes{kDtvStatus, acknowledge}, 4, reply);
}

uint32_t Si2177Context::BringUp() {
    KVT_TRY(Init());
    return DtvSetup(TunerModulation::Vsb, 6);
}

uint32_t Si2177Context::DtvSetup(TunerModulation modulation, int bandwidthMhz) {
    return DtvTune(kParkingHz, bandwidthMhz, modulation, false);
}

uint32_t Si2177Context::Tune(uint32_t khz) {
    // Keeps the mode that DtvSetup or DtvTune set last.
    return TuneAndWait(TunerMode::Digital, khz * 1000);
}

uint32_t Si2177Context::GetLevel(int32_t* dbm) {
    TunerStatus status{};
    KVT_TRY(Tuner_Status(channel_, &status));
    return Set(*dbm, int{status.rssiDbm});
}

double Si2177Context::IfMHz() const {
    // Taken from the wanted values without asking the chip; a property value of 5000 gives 5.0.
    return configured_.at(kDtvIfKhzProperty) / 1000.0;
}

}  // namespace strevan
