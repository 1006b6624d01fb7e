/*
 * Drives the tuner from a map of property values held in memory. The static tables fill that map
 * and fix the order of sending, while the values sent come from the map, so DtvSetup can change
 * settings and send the same groups again. BringUp has to come first, and because it restores the
 * table values, DtvSetup must follow it each time. Tune remembers the frequency, which GetLevel
 * needs to correct the measured level.
 */
#include "kvt2api/receiver/si2176.h"

#include <array>

#include "kvt2api/consoles/console.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/receiver/i2c_port.h"

namespace strevan {

// The name only fills in the error line of Configure. The properties supply numbers and order;
// their values are not what is sent.
struct Si2176Context::Group {
    std::string_view name;
    std::span<const TunerProperty> properties;
};

namespace {

constexpr uint8_t kAddress = 0xC0;
constexpr int kPatienceMs = 2000;
constexpr int kSettleMs = 10;
constexpr uint32_t kMinKhz = 43'000;
constexpr uint32_t kMaxKhz = 1'002'000;
// Stands in for whatever error Init returns, so BringUp reports 1 for any failure of that step.
constexpr uint32_t kInitFailed = 1;

constexpr uint8_t kPowerUp[] = {0xC0, 0x05, 0x01, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x01};
constexpr uint8_t kConfigPins[] = {0x12, 0x02, 0x02, 0x02, 0x01, 0x01};

// In the order in which they are sent.
constexpr TunerProperty kCommon[] = {{0x0401, 0x0000}, {0x0402, 0x0003}};
constexpr TunerProperty kTuner[] = {{0x0501, 0x0003}, {0x0504, 0x8000}, {0x0505, 0x0700}, {0x0506, 0x001F}};
constexpr TunerProperty kAnalogue[] = {{0x0609, 0xC864}, {0x060A, 0x3C87}, {0x0618, 0xAC54}, {0x0619, 0x0000},
                                       {0x0610, 0x03E8}, {0x0612, 0x0000}, {0x0615, 0x6301}, {0x060F, 0x0022},
                                       {0x0614, 0x6400}, {0x061D, 0x0C0A}, {0x0611, 0x0000}, {0x0616, 0x0000},
                                       {0x060B, 0x003F}, {0x0605, 0x00AA}, {0x0606, 0x2D00}, {0x0608, 0x0000},
                                       {0x0613, 0x1F00}, {0x0601, 0x0001}, {0x0602, 0x0000}, {0x0604, 0x0000},
                                       {0x060E, 0x0906}, {0x061C, 0x0005}, {0x061B, 0xA078}};
constexpr TunerProperty kDigital[] = {{0x0702, 0x0100}, {0x0706, 0x1388}, {0x0703, 0x0028}, {0x0704, 0x00B0},
                                      {0x0705, 0xFA32}, {0x0707, 0x1B94}, {0x0708, 0x0000}, {0x0709, 0x0000},
                                      {0x070A, 0x0100}, {0x0701, 0x0001}};
// Laid over the defaults by DtvSetup. 0x0707 and 0x0709 are also in kDigital, which is how the new
// values reach the chip: 0x0707 goes from 0x1B94 to 0x4694.
constexpr TunerProperty kForVsbAndQam[] = {{kDtvIfKhzProperty, 5000}, {0x0707, 0x4694}, {0x0709, 0x000C}};

// The tuner reads the level with an error that depends on the frequency.
struct Correction {
    int mhz;
    // A double, so that the slope between two points is not cut to a whole number.
    double db;
};
// Must be sorted by rising frequency with no frequency repeated, since the search walks upwards
// and the slope divides by the distance between neighbours.
constexpr Correction kCorrections[] = {{55, -43},  {100, -41}, {200, -38}, {300, -40}, {400, -40},
                                       {500, -41}, {600, -40}, {700, -39}, {800, -38}, {866, -39}};
constexpr int kLevelOffsetDb = 50;

// Interpolates linearly between the two points around the frequency. Below 55 and above 866 MHz it
// extends the first or last segment. At 150 MHz the points are 100 and 200: -41 + 3 / 100 * 50 =
// -39.5, which becomes -40.
int CorrectionAt(int mhz) {
    size_t segment = 0;
    // Stops at the last but one point at the latest, so that segment + 1 stays within the table.
    while (segment + 2 < std::size(kCorrections) && mhz > kCorrections[segment + 1].mhz) {
        ++segment;
    }
    const Correction& low = kCorrections[segment];
    const Correction& high = kCorrections[segment + 1];
    // The cast cuts towards zero, so subtracting 0.5 first rounds to the nearest number. This
    // works only because the corrections are negative.
    return static_cast<int>(low.db + (high.db - low.db) / (high.mhz - low.mhz) * (mhz - low.mhz) - 0.5);
}

uint32_t Logged(uint32_t result, std::string_view format) {
    if (result != KVT_OK) Print(format, result);
    return result;
}

}  // namespace

Si2176Context::Si2176Context() : channel_(kAddress, kPatienceMs) {
    SetDefaults();
}

// Overwrites the numbers in the four tables and leaves any other entry of the map alone.
void Si2176Context::SetDefaults() {
    using Properties = std::span<const TunerProperty>;
    for (const Properties group : std::array<Properties, 4>{kCommon, kTuner, kAnalogue, kDigital}) {
        for (const auto& [number, value] : group) {
            settings_[number] = value;
        }
    }
}

uint32_t Si2176Context::SetPropertyByCode(uint16_t number) {
    const auto setting = settings_.find(number);
    if (setting == settings_.end()) return SiError::UnknownProperty;
    return Tuner_SET_PROPERTY(channel_, {number, setting->second});
}

// Stops at the first property that fails; those before it have already been sent. The cause is
// replaced by SiError::Sending, in the printed line too.
uint32_t Si2176Context::Configure(const Group& group) {
    for (const TunerProperty& property : group.properties) {
        if (SetPropertyByCode(property.number) == KVT_OK) continue;
        Print("Si2176_%sConfig ERROR CODE : %d\n", group.name, SiError::Sending);
        return SiError::Sending;
    }
    return KVT_OK;
}

uint32_t Si2176Context::Init() {
    KVT_TRY(channel_.WaitCts());
    KVT_TRY(channel_.Exchange(kPowerUp));
    return Tuner_PART_INFO(channel_, &part_);
}

// The chip maker's firmware patch and video filter are not ours to ship, so neither is loaded.
uint32_t Si2176Context::BringUp() {
    uint32_t result =
        Logged(Init() == KVT_OK ? KVT_OK : kInitFailed, "Power Up ERROR CODE : %d Si2176_Init\n");
    // The step is an argument of the call, so it runs even if result already holds a failure.
    result = FirstFailure(result,
                          Logged(Tuner_StartFirmware(channel_), "ERROR CODE : %d, Si2176_StartFirmware\n"));
    std::array<uint8_t, 6> pins{};
    result =
        FirstFailure(result, Logged(channel_.Exchange(kConfigPins, pins), "Si2176_L1_CONFIG_PINS Error\n"));

    // Drops what an earlier DtvSetup put into the settings, before the groups are sent from them.
    SetDefaults();
    for (const Group& group :
         {Group{"Common", kCommon}, {"Tuner", kTuner}, {"ATV", kAnalogue}, {"DTV", kDigital}}) {
        result = FirstFailure(result, Configure(group));
    }
    KVT_TRY(result);
    Print("Initialize OK Part : %d, Version : %c.%c, RomID : %x\n", part_.part, part_.firmwareMajor,
          part_.firmwareMinor, part_.romId);
    return KVT_OK;
}

// The modulation affects only the mode property; the other three values are the same for each
// modulation. Only the Tuner and DTV groups are sent again.
uint32_t Si2176Context::DtvSetup(TunerModulation modulation, int bandwidthMhz) {
    settings_[kDtvModeProperty] = DtvMode(bandwidthMhz, modulation);
    for (const auto& [number, value] : kForVsbAndQam) {
        settings_[number] = value;
    }
    const uint32_t result = Configure({"Tuner", kTuner});
    return FirstFailure(result, Configure({"DTV", kDigital}));
}

uint32_t Si2176Context::Tune(uint32_t khz) {
    const bool inRange = khz >= kMinKhz && khz <= kMaxKhz;
    // The multiplication happens only within the range, where the largest result, 1,002,000,000
    // Hz, fits 32 bits. Outside it nothing is sent.
    KVT_TRY(Logged(inRange ? Tuner_Tune(channel_, TunerMode::Digital, khz * 1000) : SiError::OutOfRange,
                   "TUNE ERROR CODE : %d\n"));
    // Set only after success, so a failed call leaves the earlier frequency in place for GetLevel.
    khz_ = khz;
    APlusFE_Sleep(kSettleMs);
    return KVT_OK;
}

uint32_t Si2176Context::GetLevel(int32_t* dbm) {
    APlusFE_Sleep(kSettleMs);
    TunerStatus status{};
    KVT_TRY(Logged(Tuner_Status(channel_, &status), "ERR! Get Tuner Status\n"));
    // Rounds to the nearest MHz before looking up the correction. At 200 MHz that is -38, so the
    // result is the reading + 38 - 50, or 12 dB below the reading.
    return Set(*dbm, status.rssiDbm - CorrectionAt(static_cast<int>((khz_ + 500) / 1000)) - kLevelOffsetDb);
}

double Si2176Context::IfMHz() const {
    return settings_.at(kDtvIfKhzProperty) / 1000.0;
}

}  // namespace strevan
