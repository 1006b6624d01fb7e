/*
 * Models the tuner's commands and keeps what they set: the frequency, analogue or digital
 * reception, and the DTV mode. PowerUp restarts the chip into its boot loader, and ExitBootloader
 * lets Run take the rest. The demodulator models read the result through Tuned and the mode
 * fields.
 */
#include "software_board/receiver/tuner_model.h"

namespace strevan {
namespace {

enum Opcode : uint8_t {
    ExitBootloader = 0x01,
    PartInfo = 0x02,
    ConfigPins = 0x12,
    SetProperty = 0x14,
    Tune = 0x41,
    TunerStatus = 0x42,
    AtvStatus = 0x52,
    DtvStatus = 0x62,
    PowerUp = 0xC0,
};

constexpr uint16_t kDtvModeProperty = 0x0703;
constexpr uint16_t kDtvModeAtReset = 0x0028;
constexpr uint8_t kRomId = 0x50;
constexpr uint32_t kMinHz = 40'000'000;
constexpr uint32_t kMaxHz = 1'002'000'000;

constexpr uint8_t kTuned = 0x01;
constexpr uint8_t kAnalogueSettled = 0x02;
constexpr uint8_t kDigitalSettled = 0x04;

constexpr int kNoiseFloorDbm = -100;
// By about this much the Si2176 reads high; its driver takes it off again.
constexpr int kSi2176GainDb = 10;

}  // namespace

void TunerModel::Reset() {
    // The gate stays as it is, since PowerUp also comes through here and the commands after it
    // must still reach the chip.
    state_ = State::Reset;
    dtvMode_ = kDtvModeAtReset;
    hz_ = 0;
    digital_ = false;
    ClearReply();
}

uint8_t TunerModel::Interrupts() const {
    // Settled as soon as a frequency is set, even where there is no carrier.
    return hz_ == 0 ? 0 : kTuned | (digital_ ? kDigitalSettled : kAnalogueSettled);
}

TunerModel::Reply TunerModel::Execute(const Bytes& command) {
    if (command[0] == PowerUp) {
        Reset();
        state_ = State::BootLoader;
        return Bytes();
    }
    if (state_ == State::Reset) return {};
    if (command[0] == PartInfo)
        return Pack({1, static_cast<int>(part_), '1', '0', 0, {0, 2}, {0, 4}, kRomId});
    if (state_ == State::Running) return Run(command);
    if (command[0] != ExitBootloader) return {};
    state_ = State::Running;
    return Bytes();
}

TunerModel::Reply TunerModel::Run(const Bytes& command) {
    switch (command[0]) {
        case ConfigPins: return Bytes(&command[1], &command[6]);
        case SetProperty:
            // Other properties are acknowledged but not kept.
            if (LittleEndian(command, 2, 2) == kDtvModeProperty) dtvMode_ = LittleEndian(command, 4, 2);
            return Pack({0, command[4], command[5]});
        case Tune: {
            const uint32_t hz = LittleEndian(command, 4, 4);
            // A refused frequency leaves the earlier tuning in place.
            if (hz < kMinHz || hz > kMaxHz) return {};
            hz_ = hz;
            digital_ = (command[1] & 1) == 0;
            return Bytes();
        }
        case TunerStatus: {
            const Carrier* carrier = air_.At(hz_);
            // Without a carrier a Si2176 reports -100 + 10 = -90.
            const int level = (carrier != nullptr ? carrier->description.levelDbm : kNoiseFloorDbm) +
                              (part_ == Part::Si2176 ? kSi2176GainDb : 0);
            return Pack({0, hz_ != 0, level, {hz_, 4}, !digital_});
        }
        case AtvStatus:
        case DtvStatus: return Bytes();
        default: return {};
    }
}

}  // namespace strevan
