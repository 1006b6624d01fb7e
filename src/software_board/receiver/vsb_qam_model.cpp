/*
 * Models a demodulator that is driven through registers instead of commands. Receive stores the
 * written bytes, sets the tuner's gate and has Measure bring the status registers up to date; Send
 * then reads back from the register last selected. Acquired compares the registers and the tuner
 * with what the carrier's standard needs, and both Measure and Stream build on it. Signal quality
 * comes from the carrier's signal-to-noise ratio, as error powers and as scattered constellation
 * points.
 */
#include "software_board/receiver/vsb_qam_model.h"

#include <algorithm>
#include <cmath>

namespace strevan {
namespace {

constexpr uint16_t kMode = 0x0000;
constexpr uint16_t kGate = 0x0001;
constexpr uint16_t kSoftReset = 0x0002;
constexpr uint16_t kSyncState = 0x0003;
constexpr uint16_t kModeSettings = 0x0012;
constexpr uint16_t kIfNco = 0x0106;
constexpr uint16_t kQamErrorPower = 0x011B;
constexpr uint16_t kCarrierState = 0x011D;
constexpr uint16_t kVsbSpectrum = 0x0126;
constexpr uint16_t kTimingState = 0x021B;
constexpr uint16_t kPointI = 0x040F;
constexpr uint16_t kPointQ = 0x0411;
constexpr uint16_t kVsbErrorPower = 0x0417;
constexpr uint16_t kQamSpectrum = 0x0504;
constexpr uint16_t kFecState = 0x050A;

constexpr uint8_t kGateClosed = 0x20;
constexpr int kPointRange = 512;
constexpr uint32_t kPointMask = 0x3FF;

// What a standard needs of the driver, and what it gives.
struct Reception {
    // Acquired checks the first four fields against the registers and the tuner. The others set
    // the decoding threshold, the error power and the grid of points.
    uint8_t mode;
    uint16_t modeSettings;
    uint32_t ifNco;
    int tunerModulation;
    double thresholdDb;
    double signalPower;
    int levelsPerAxis;
};

// In the order of RfStandard.
constexpr Reception kReceptions[] = {
    {3, 0x32C4, 0x405E983E, 0, 15, 25'600, 8},
    {0, 0x2A00, 0x4CCCCCCD, 1, 22, 688'128, 8},
    {1, 0x2A80, 0x4CCCCCCD, 1, 28, 696'320, 16},
};

const Reception& ReceptionOf(const Carrier& carrier) {
    // The table covers the standards up to Qam256, so Acquired turns away later ones before it
    // calls this.
    return kReceptions[static_cast<size_t>(carrier.description.standard)];
}

bool IsVsb(const Carrier& carrier) {
    return carrier.description.standard == RfStandard::Vsb8;
}

bool IsDecodable(const Carrier* carrier) {
    return carrier != nullptr && carrier->description.snrDb >= ReceptionOf(*carrier).thresholdDb;
}

}  // namespace

void VsbQamModel::Reset() {
    // Registers that are not listed read as 0. Bit 0 of kSoftReset must be set for reception, so a
    // driver that clears it has to set it again.
    registers_ = {{kGate, kGateClosed}, {kSoftReset, 1}};
    tuner_.SetGate(false);
}

uint32_t VsbQamModel::Stored(uint16_t first, int size) const {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = registers_.find(first + i);
        // The first register holds the highest byte: 0x32 followed by 0xC4 gives 0x32C4.
        value = value << 8 | (byte != registers_.end() ? byte->second : 0);
    }
    return value;
}

void VsbQamModel::Store(uint16_t first, int size, uint32_t value) {
    for (int i = 0; i < size; ++i) {
        // Storing in a byte drops the higher bits, so 0x32C4 leaves 0x32 in the first register and
        // 0xC4 in the second.
        registers_[first + i] = value >> 8 * (size - 1 - i);
    }
}

Carrier* VsbQamModel::Acquired() {
    Carrier* carrier = tuner_.Tuned();
    if (carrier == nullptr || carrier->description.standard > RfStandard::Qam256) return nullptr;
    const Reception& needed = ReceptionOf(*carrier);
    // The two bits have opposite senses: set means inverted for 8VSB, clear means inverted for
    // QAM.
    const bool inverted =
        IsVsb(*carrier) ? (Stored(kVsbSpectrum, 1) & 0x80) != 0 : (Stored(kQamSpectrum, 1) & 0x02) == 0;
    const bool fits = (Stored(kSoftReset, 1) & 1) != 0 && (Stored(kMode, 1) & 3) == needed.mode &&
                      Stored(kModeSettings, 2) == needed.modeSettings && Stored(kIfNco, 4) == needed.ifNco &&
                      tuner_.Modulation() == needed.tunerModulation &&
                      inverted == carrier->description.inverted;
    return fits ? carrier : nullptr;
}

LoopedStream* VsbQamModel::Stream() {
    Carrier* carrier = Acquired();
    return IsDecodable(carrier) ? &carrier->streams.front() : nullptr;
}

void VsbQamModel::Measure() {
    const Carrier* carrier = Acquired();
    const bool vsb = carrier != nullptr && IsVsb(*carrier);
    const bool qam = carrier != nullptr && !vsb;
    const bool locked = IsDecodable(carrier);
    uint32_t error = 0;
    if (carrier != nullptr) {
        // Each 10 dB divides the error by ten: 25,600 at 20 dB gives 256.
        const double power =
            ReceptionOf(*carrier).signalPower / std::pow(10, carrier->description.snrDb / 10);
        // The upper limit keeps a measured value apart from the 0xFFFF that the QAM register shows
        // without a QAM carrier.
        error = std::clamp(std::lround(power), 1L, 0xFFFEL);
    }
    // A decodable 8VSB carrier gives 0, a decodable QAM carrier 0x0A, and everything else 0x08.
    Store(kSyncState, 1, (vsb && locked ? 0 : 0x08) | (qam && locked ? 0x02 : 0));
    Store(kVsbErrorPower, 3, vsb ? error : 0xFFFFF);
    Store(kQamErrorPower, 2, qam ? error : 0xFFFF);
    // Carrier and timing show a carrier that fits even if it is too weak to decode, unlike the
    // sync and FEC registers.
    Store(kCarrierState, 1, (vsb ? 0x80 : 0) | (qam ? 0x02 : 0));
    Store(kTimingState, 1, qam ? 0x06 : 0);
    // The interleaver is always I = 128, J = 4.
    Store(kFecState, 1, qam && locked ? 0x6D : 0);
}

uint32_t VsbQamModel::NextPoint() {
    const Carrier* carrier = Acquired();
    const auto axis = [&](bool modulated) {
        std::uniform_real_distribution<double> anywhere(-kPointRange, kPointRange);
        // Without modulation this even spread over the whole range is the result, as for Q of an
        // 8VSB carrier.
        double value = anywhere(random_);
        if (modulated) {
            const double step = 2.0 * kPointRange / ReceptionOf(*carrier).levelsPerAxis;
            // An even spread over the range has a power of about 512 * 512 / 3, and the noise lies
            // below that by the signal-to-noise ratio: at 20 dB its deviation is about 30.
            const double noise = kPointRange / std::sqrt(3 * std::pow(10, carrier->description.snrDb / 10));
            // Moves the value to the middle of its level: with 8 levels the step is 128, and 200
            // becomes 1.5 * 128 = 192.
            value = (std::floor(value / step) + 0.5) * step + std::normal_distribution(0.0, noise)(random_);
        }
        // Ten bits in two's complement, so -1 becomes 0x3FF and -512 becomes 0x200.
        return std::clamp<int>(std::lround(value), -kPointRange, kPointRange - 1) & kPointMask;
    };
    const uint32_t i = axis(carrier != nullptr);
    return i | axis(carrier != nullptr && !IsVsb(*carrier)) << 16;
}

void VsbQamModel::Receive(ByteSpan bytes) {
    if (bytes.size() < sizeof selected_) return;
    // The first two bytes select a register, and a write without more bytes prepares a read from
    // there.
    selected_ = bytes[0] << 8 | bytes[1];
    uint16_t number = selected_;
    for (const uint8_t value : bytes.subspan(sizeof selected_)) {
        registers_[number++] = value;
    }
    tuner_.SetGate((Stored(kGate, 1) & kGateClosed) == 0);
    // Comes after the new settings and the gate, and overwrites whatever was written to the status
    // registers. Reads do not measure, so a driver gets fresh values by selecting a register
    // again.
    Measure();
    if (selected_ == kPointI) {
        const uint32_t point = NextPoint();
        Store(kPointI, 2, point);
        Store(kPointQ, 2, point >> 16);
    }
}

uint8_t VsbQamModel::Send(size_t index) {
    return Stored(selected_ + index, 1);
}

}  // namespace strevan
