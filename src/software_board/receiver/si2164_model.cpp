/*
 * Answers command bytes as the demodulator would, from the description of the carrier that the
 * tuner puts out. Execute leads from reset through the boot loader to running, and Run serves the
 * commands of the running chip. Properties collect in properties_, while Acquired compares the
 * carrier with inForce_, the copy taken at a restart, so a driver must send Restart after its
 * settings. Decoded adds the noise threshold and the PLP selection to that test. Both are worked
 * out afresh at each call, so a retuned tuner shows at once in the status replies and in Stream.
 */
#include "software_board/receiver/si2164_model.h"

#include <algorithm>
#include <cmath>

namespace strevan {
namespace {

using enum RfStandard;

enum Opcode : uint8_t {
    ExitBootloader = 0x01,
    PartInfo = 0x02,
    Sleep = 0x13,
    SetProperty = 0x14,
    GetProperty = 0x15,
    DvbT2Status = 0x50,
    DvbT2PlpSelect = 0x52,
    DvbT2PlpInfo = 0x53,
    DvbT2TxId = 0x54,
    DvbSStatus = 0x60,
    DvbS2Status = 0x70,
    Ber = 0x82,
    Per = 0x83,
    Uncorrectable = 0x84,
    Restart = 0x85,
    Fer = 0x86,
    Status = 0x87,
    SsiSqi = 0x8B,
    DvbCStatus = 0x90,
    DvbC2Status = 0x91,
    DvbC2Select = 0x93,
    DvbC2PlpInfo = 0x94,
    DvbC2DsInfo = 0x95,
    DvbC2SysInfo = 0x96,
    McnsStatus = 0x98,
    DvbTStatus = 0xA0,
    DvbTTpsExtra = 0xA1,
    System = 0xC0,
};

// The second byte of a System command.
enum SystemCommand : uint8_t { PowerUp = 0x06, PassThrough = 0x0D, StartClock = 0x12 };

constexpr uint8_t kCarrierLock = 0x02;
constexpr uint8_t kDataLock = 0x04;
constexpr uint8_t kNoSignal = 0x20;

// Every carrier belongs to the same network.
constexpr uint16_t kCellId = 1;
constexpr uint16_t kNetworkId = 0xFF01;
constexpr uint16_t kSystemId = 0x8001;
constexpr uint8_t kTsPayload = 3;

// 0 for a standard that the chip does not know.
uint16_t ModulationOf(RfStandard standard) {
    switch (standard) {
        case DvbT: return 2;
        case DvbC: return 3;
        case DvbT2: return 7;
        case DvbC2: return 11;
        default: return 0;
    }
}

// Automatic detection can choose between these two standards.
bool IsTerrestrial(uint16_t modulation) {
    return modulation == ModulationOf(DvbT) || modulation == ModulationOf(DvbT2);
}

int BitsPerSymbol(const CarrierDescription& carrier) {
    // Above 3 the code is the number of bits plus 3, so 9 gives 6 bits. Code 3 would come to 0
    // that way and is the exception with 2 bits.
    return carrier.constellation == 3 ? 2 : carrier.constellation - 3;
}

// Roughly what the error correction needs.
double ThresholdDb(const CarrierDescription& carrier) {
    // Constellation code 9 has 6 bits and so needs 3 * 6 - 1 = 17 dB.
    return 3.0 * BitsPerSymbol(carrier) - 1;
}

// EN 302 755, 7.2.3.1: PLP_COD, from the code rate of the status reply.
int PlpCodeRate(const CarrierDescription& carrier) {
    constexpr uint8_t kByPlpCod[] = {1, 13, 2, 3, 4, 5, 10, 12};
    // The position in the table is the result: code rate 13 gives 1. A rate that is not listed
    // ends at position 8, which the remainder turns into 0.
    return (std::ranges::find(kByPlpCod, carrier.codeRate) - kByPlpCod) % std::ssize(kByPlpCod);
}

// The ids of the PLPs, by data slice.
std::map<uint8_t, Bytes> DataSlicesOf(const CarrierDescription& carrier) {
    // The map sorts by slice id, and RunDvbC2 counts slices in that order. Within a slice the PLPs
    // keep the order of the carrier.
    std::map<uint8_t, Bytes> slices;
    for (const PlpDescription& plp : carrier.plps) {
        slices[plp.dataSlice].push_back(plp.id);
    }
    return slices;
}

}  // namespace

// Unlike PowerDown alone, this also closes the gate, so the tuner leaves the bus.
void Si2164Model::Reset() {
    PowerDown();
    tuner_.SetGate(false);
    ClearReply();
}

void Si2164Model::PowerDown() {
    state_ = State::Reset;
    // After Sleep or PowerUp the clock must be started again before the next PowerUp is accepted.
    clockRuns_ = false;
    properties_.clear();
    // With nothing in force Acquired finds no carrier, which is why Stream need not look at
    // state_.
    inForce_.clear();
    selection_.reset();
}

Carrier* Si2164Model::Acquired() {
    using enum Si2164Property;
    Carrier* carrier = tuner_.Tuned();
    if (carrier == nullptr) return nullptr;
    const CarrierDescription& signal = carrier->description;
    const uint16_t modulation = ModulationOf(signal.standard);
    // Detection swaps DVB-T and DVB-T2 for each other, but both the carrier and the modulation in
    // force must be one of the two.
    const bool detected =
        inForce_[AutoDetect] != 0 && IsTerrestrial(modulation) && IsTerrestrial(inForce_[Modulation]);
    // The test for 0 comes first because a modulation that was never set also reads as 0 and would
    // match an unknown standard.
    if (modulation == 0 || (modulation != inForce_[Modulation] && !detected)) return nullptr;

    // A property that is 0 or was never set accepts any value.
    const auto allows = [&](Si2164Property property, uint32_t value) {
        return inForce_[property] == 0 || inForce_[property] == value;
    };
    bool fits = true;
    if (IsTerrestrial(modulation)) {
        // The bandwidth in force must match exactly, while the tuner's filter may be wider: a
        // carrier of 8,000,000 Hz needs 8000 here and at least 8 from the tuner.
        fits = inForce_[BandwidthKhz] * 1000u == signal.bandwidthHz &&
               tuner_.BandwidthMhz() * 1'000'000u >= signal.bandwidthHz;
    }
    if (signal.standard == DvbT2) fits = fits && allows(T2Profile, signal.liteProfile ? 2 : 1);
    if (signal.standard == DvbC) {
        fits =
            allows(SymbolRateKsps, signal.symbolRate / 1000) && allows(Constellation, signal.constellation);
    }
    return fits ? carrier : nullptr;
}

// The result indexes both the PLPs and the streams of the carrier, so the two lists must run in
// the same order.
std::optional<size_t> Si2164Model::Decoded() {
    const Carrier* carrier = Acquired();
    if (carrier == nullptr) return {};
    const CarrierDescription& signal = carrier->description;
    // No carrier is hierarchical.
    if (signal.snrDb < ThresholdDb(signal) ||
        (signal.standard == DvbT && inForce_[Si2164Property::LowPriority] != 0)) {
        return {};
    }
    // DVB-T and DVB-C ignore a selection, which may be left from another standard, since Restart
    // does not clear it.
    if (!selection_ || signal.standard == DvbT || signal.standard == DvbC) return 0;
    // Id and data slice must both match. A selection that matches no PLP leaves the carrier lock
    // on but gives no data lock.
    for (size_t index = 0; index < signal.plps.size(); ++index) {
        if (signal.plps[index].id == selection_->plpId &&
            signal.plps[index].dataSlice == selection_->dataSlice)
            return index;
    }
    return {};
}

bool Si2164Model::Demodulates(RfStandard standard) {
    const Carrier* carrier = Acquired();
    return carrier != nullptr && carrier->description.standard == standard;
}

uint8_t Si2164Model::Locks() {
    return (Acquired() != nullptr ? kCarrierLock : 0) | (Decoded() ? kDataLock : 0);
}

LoopedStream* Si2164Model::Stream() {
    const auto plp = Decoded();
    // Read from properties_, so a change of the output mode works without a restart.
    const bool wired = static_cast<TsMode>(properties_[Si2164Property::TsMode]) == TsMode::Parallel;
    return plp && wired ? &Acquired()->streams[*plp] : nullptr;
}

Si2164Model::Reply Si2164Model::Execute(const Bytes& command) {
    // System commands come before the test for reset, as PowerUp is the way out of that state.
    if (command[0] == System) return ExecuteSystem(command);
    if (state_ == State::Reset) return {};
    if (command[0] == PartInfo) return Pack({1, 64, '1', '0', 0, {0, 2}, {0, 4}, 1});
    if (state_ == State::Running) return Run(command);
    if (command[0] != ExitBootloader) return {};
    state_ = State::Running;
    return Bytes();
}

Si2164Model::Reply Si2164Model::ExecuteSystem(const Bytes& command) {
    switch (command[1]) {
        // The gate works in every state, so the tuner can be reached before the demodulator is
        // powered up.
        case PassThrough: tuner_.SetGate(command[2] & 1); break;
        case StartClock: clockRuns_ = true; break;
        case PowerUp:
            if (!clockRuns_) return {};
            // PowerDown drops the old settings and sets the state to Reset, so it has to come
            // before the new state.
            PowerDown();
            state_ = State::BootLoader;
            break;
        default: return {};
    }
    return Bytes();
}

Si2164Model::Reply Si2164Model::Run(const Bytes& command) {
    const auto property = static_cast<Si2164Property>(LittleEndian(command, 2, 2));
    const Carrier* carrier = Acquired();
    switch (command[0]) {
        case Sleep: PowerDown(); return Bytes();
        case Restart: inForce_ = properties_; return Bytes();
        // Falls through so that the reply carries the value now stored. It comes into force at the
        // next Restart.
        case SetProperty: properties_[property] = LittleEndian(command, 4, 2); [[fallthrough]];
        case GetProperty:
            // Refreshed before the reply is packed, so a read gives the rate of the present
            // carrier, and a value written to this property is replaced.
            properties_[Si2164Property::FoundSymbolRateKsps] =
                carrier ? carrier->description.symbolRate / 1000 : 0;
            return Pack({0, {properties_[property], 2}});
        case Status: return DemodulatorStatus();
        // A locked signal has no errors: 0 times 10^-8.
        case Ber:
        case Per:
        case Fer: return Pack({Decoded() ? 8 : 0, 0});
        case SsiSqi: {
            // The host passes the signal level as a signed byte: -65 gives 2 * 25 = 50, and the
            // result stays between 0 and 100.
            const int strength = 2 * (static_cast<int8_t>(command[1]) + 90);
            // Ten points for each dB above the threshold: 25 dB against 17 gives 80. Decoded has
            // already ruled out a negative margin and a null carrier.
            const int quality =
                Decoded() ? std::lround(10 * (carrier->description.snrDb - ThresholdDb(carrier->description)))
                          : 0;
            return Pack({std::clamp(strength, 0, 100), std::min(quality, 100)});
        }
        case DvbTStatus: return StandardStatus(DvbT);
        case DvbT2Status: return StandardStatus(DvbT2);
        case DvbCStatus: return StandardStatus(DvbC);
        case DvbC2Status: return StandardStatus(DvbC2);
        case DvbTTpsExtra: return Pack({0, {Demodulates(DvbT) ? kCellId : 0, 2}});
        case DvbT2PlpSelect:
        case DvbC2Select:
            // Bit 0 of the third byte tells a selection from a return to the first PLP.
            selection_ = command[2] & 1 ? std::optional(Selection{command[1], command[3]}) : std::nullopt;
            return Bytes();
        case Uncorrectable:
        case DvbSStatus:
        case DvbS2Status:
        case McnsStatus: return Bytes();
        default:
            // These two use Acquired without a test for null, so they may run only after
            // Demodulates has found their standard.
            return Demodulates(DvbT2) ? RunDvbT2(command) : Demodulates(DvbC2) ? RunDvbC2(command) : Reply();
    }
}

Bytes Si2164Model::DemodulatorStatus() {
    Carrier* carrier = Acquired();
    const auto plp = Decoded();
    // 24,130,000 bits per second give 2413.
    const long tensOfKbps = plp ? std::lround(carrier->streams[*plp].BitRate() / 10'000) : 0;
    // A carrier that the settings do not fit shows neither a lock nor kNoSignal; that bit means
    // that the tuner puts out nothing. Without an acquired carrier the modulation in force is
    // reported.
    return Pack({0,
                 Locks() | (tuner_.Tuned() == nullptr ? kNoSignal : 0),
                 carrier != nullptr ? ModulationOf(carrier->description.standard)
                                    : inForce_[Si2164Property::Modulation],
                 {tensOfKbps, 2},
                 {properties_[Si2164Property::TsClockKhz] / 10, 2}});
}

Bytes Si2164Model::StandardStatus(RfStandard standard) {
    if (!Demodulates(standard)) return {};
    const CarrierDescription& signal = Acquired()->description;
    // A carrier too weak to decode, or a selection that matches nothing, reports the first PLP. So
    // each carrier needs at least one, DVB-T and DVB-C included.
    const PlpDescription& plp = signal.plps[Decoded().value_or(0)];
    // Two inversions cancel out: an inverted carrier behind an inverting tuner counts as upright.
    const int inverted = signal.inverted != tuner_.Inverts();
    const int fftAndGuard = signal.fftMode | signal.guardInterval << 4;

    // The start that the four standards share. The signal-to-noise ratio is in quarters of a dB,
    // so 20.5 dB gives 82.
    Bytes reply = Pack({0, Locks(), std::lround(signal.snrDb * 4), {0, 2}, {0, 2}});
    const auto add = [&](std::initializer_list<Value> values) {
        std::ranges::copy(Pack(values), std::back_inserter(reply));
    };
    // DVB-C2 has a layout of its own, with the inversion in bit 7 instead of bit 6.
    if (standard == DvbC2) {
        constexpr int kReady = 2;
        add({kReady | signal.constellation << 3 | inverted << 7,
             signal.codeRate | signal.guardInterval << 4,
             plp.dataSlice,
             plp.id,
             {signal.hz, 4}});
        return reply;
    }
    // The reply for DVB-C ends with this byte.
    add({signal.constellation | inverted << 6});
    if (standard == DvbT) {
        constexpr int kNotHierarchical = 1;
        constexpr int kTpsBitsWithCellId = 31;
        add({signal.codeRate | signal.codeRate << 4, fftAndGuard, kNotHierarchical, kTpsBitsWithCellId});
    } else if (standard == DvbT2) {
        constexpr int kPp4RotatedLongFrames = 3 | 1 << 5 | 1 << 6;
        constexpr int kVersion131 = 2 << 4;
        add({fftAndGuard, std::ssize(signal.plps), kPp4RotatedLongFrames | signal.liteProfile << 7,
             signal.codeRate | kVersion131, plp.id});
    }
    return reply;
}

Si2164Model::Reply Si2164Model::RunDvbT2(const Bytes& command) {
    const CarrierDescription& signal = Acquired()->description;
    if (command[0] == DvbT2TxId) return Pack({0, {kCellId, 2}, {kNetworkId, 2}, {kSystemId, 2}});
    // The request names a PLP by its position in the list, not by its id.
    if (command[0] != DvbT2PlpInfo || command[1] >= signal.plps.size()) return {};

    // A data PLP of type 1 in group 1, rotated and with long FEC frames, in every T2 frame.
    constexpr int kBlocks = 202;
    constexpr int kInterleaverLength = 3;
    constexpr int kHighEfficiencyMode = 2;
    // 2, 4, 6 and 8 bits per symbol give 0, 1, 2 and 3.
    const int modulation = (BitsPerSymbol(signal) / 2 - 1) & 3;
    // The block count is split over two bytes: 202 puts a 1 in the low bit of the sixth and 74 in
    // the upper seven bits of the seventh, and 128 + 74 = 202.
    return Pack({signal.plps[command[1]].id, kTsPayload | 1 << 5, 0, 0, PlpCodeRate(signal) << 1 | 1 << 4,
                 kBlocks >> 7 | 1 << 3 | 1 << 5 | modulation << 6, (kBlocks & 0x7F) << 1, 1 << 1,
                 kInterleaverLength << 1, 0, kHighEfficiencyMode << 1});
}

Si2164Model::Reply Si2164Model::RunDvbC2(const Bytes& command) {
    const CarrierDescription& signal = Acquired()->description;
    const auto slices = DataSlicesOf(signal);
    // A position past the last slice gives end(), which the callers test for.
    const auto sliceAt = [&](size_t index) {
        return std::next(slices.begin(), static_cast<ptrdiff_t>(std::min(index, slices.size())));
    };
    if (command[0] == DvbC2SysInfo) {
        // The fourth value is the lower edge of the signal: 330 MHz with a bandwidth of 8 MHz
        // gives 326 MHz.
        return Pack({std::ssize(slices),
                     {kNetworkId, 2},
                     {signal.bandwidthHz, 4},
                     {signal.hz - signal.bandwidthHz / 2, 4},
                     {kSystemId, 2}});
    }
    if (command[0] == DvbC2DsInfo) {
        // With bit 0 of the third byte set, the second byte is a slice id, otherwise a position.
        const auto slice = command[2] & 1 ? slices.find(command[1]) : sliceAt(command[1]);
        if (slice != slices.end()) return Pack({slice->first, std::ssize(slice->second), 0, {signal.hz, 4}});
    }
    if (command[0] == DvbC2PlpInfo) {
        constexpr int kNormalPlp = 2 << 5;
        const auto slice = sliceAt(command[3]);
        // Slice and PLP are both given by position here, and either one out of range leads to the
        // empty reply below.
        if (slice != slices.end() && command[1] < slice->second.size()) {
            return Pack({slice->second[command[1]], kTsPayload | kNormalPlp});
        }
    }
    return {};
}

}  // namespace strevan
