// Whole passes of the engine over a hostile stream.
#include "common/bit_reader.h"
#include "fuzz/fuzz_targets.h"
#include "queldo_control/analysis.h"
#include "queldo_control/config/defaults.h"
#include "support/multiplex.h"
#include "support/packets.h"

namespace strevan::test {
namespace {

using Mode = _QUELDO_ANALYZE_MODE_e;

// Not whole packets, so that every pass leaves bytes over.
constexpr size_t kBytesPerPass = 4000;

// `size` includes the CRC. A size with no data before the CRC, or one reaching past the span,
// leaves the bytes alone; otherwise the repaired copy goes back over the original.
void RepairCrc(std::span<uint8_t> bytes, size_t size) {
    if (size <= kSectionCrcSize || size > bytes.size()) return;
    std::ranges::copy(WithRepairedCrc(Bytes(bytes.begin(), bytes.begin() + size)), bytes.begin());
}

// Of the sections and MIPs that fit their packet, so that a mutation reaches the parsers. A packet that
// ends in 0 is left as it is.
void RepairCrcs(Bytes& stream) {
    constexpr uint8_t kUnitStart = 0x40;
    for (size_t index = 0; index < stream.size() / kPacketSize; ++index) {
        const Packet packet = PacketAt(stream, index);
        // Packets ending in 0 keep their wrong CRCs, so the engine meets those too.
        if ((packet[1] & kUnitStart) == 0 || packet.back() == 0) continue;
        if (PidOf(packet) == kMipPid) {
            // The length byte can claim up to 255, which is more than a packet holds; RepairCrc
            // then does nothing.
            RepairCrc(packet, kPacketHeaderSize + 2 + packet[5]);
        } else if (const auto section = packet.subspan(kPacketHeaderSize + 1);
                   section[0] != 0 || section[1] != 1) {
            // The 12-bit length counts what follows the first three bytes: B0 0D gives 3 + 13 =
            // 16. Payloads that begin 00 00 01 are PES packets and were left out by the condition
            // above.
            RepairCrc(section, 3 + ((section[1] & 0x0F) << 8 | section[2]));
        }
    }
}

// Every table and a few units of each stream, without the null packets between them.
Bytes Seed(Mode mode, Standard standard) {
    Program program = SimpleProgram(1);
    program.descriptors = Hex("09 04 1811 E1D2");
    program.tracks.push_back({StreamType::Ac3, 0x0110});
    program.tracks.push_back({StreamType::PrivateSections, 0x0111, Hex("6F 03 8010E3")});
    program.tracks.push_back({StreamType::PrivateSections, 0x0112, Hex("74 00")});
    program.tracks.push_back({StreamType::Scte35, 0x0113});
    const std::pair<uint8_t, std::string_view> headers[] = {
        {StreamType::H264, "00000001 6764 0028 ACD9 4078 0227 E5C0 4400 0003 0004 0000 0300 C83C 60C6 58"},
        {StreamType::Hevc, "00000001 4201 0101 6000 0003 0090 0000 0300 0003 0078 A003 C080 10E5 96"},
        {StreamType::AacAdts, "FFF9 4C80 00FF FC FFF9 4C80 00FF FC"},
        {StreamType::AacLatm, "56E0 0820 0011 901F E000 00 56E0 08"},
    };
    for (const auto& [type, header] : headers) {
        // Adding the type gives each of these tracks its own PID: type 0x1B gets 0x013B.
        const auto pid = static_cast<uint16_t>(0x0120 + type);
        program.tracks.push_back({type, pid, {}, ElementaryStream{.units = {{Hex(header), 50ms}}}});
    }

    const Multiplex mux{.standard = standard, .length = 250ms, .programs = {program}};
    Bytes stream = mux.Builder().Build(mux.length);
    // FuzzEngine takes the mode back out of this first byte.
    Bytes seed = {static_cast<uint8_t>(mode)};
    for (size_t index = 0; index < stream.size() / kPacketSize; ++index) {
        const Packet packet = PacketAt(stream, index);
        if (PidOf(packet) != kNullPid) seed.insert(seed.end(), packet.begin(), packet.end());
    }
    return seed;
}

}  // namespace

// The configuration comes by value, so clearing its recording settings does not touch the
// caller's.
void Analyse(_QUELDO_CONFIG_t config, ByteSpan stream) {
    config.record = {};
    _QUELDO_STATUS_t status;
    EventLogger log(config, status);
    const auto analysis = std::make_unique<Analysis>(config, log);
    UnitSnapshot units;
    TS_BITRATE_Total_u rates;
    // The packetizer reads the slot before too, as the reader keeps it.
    std::array<InputSlot, 2> slots;
    size_t passes = 0;
    for (BitReader in(stream); in.HasMore();) {
        // The two slots take turns, so the one filled in the pass before is still intact while
        // this one is packetized.
        InputSlot& slot = slots[passes++ % slots.size()];
        // Taken before the read below moves the reader on, so it is the position of the slot's
        // first byte.
        slot.origin.position = static_cast<int64_t>(in.GetBitOffset() / 8);
        // The last pass may be shorter: 10,000 bytes make passes of 4000, 4000 and 2000. HasMore
        // ensures at least one byte, which `bytes.back()` below needs.
        const ByteSpan bytes = in.ReadBytes(kBytesPerPass);
        std::ranges::copy(bytes, slot.Room(bytes.size()).begin());
        slot.SetSize(bytes.size());
        analysis->Examine(analysis->Packetize(slot));
        analysis->units.UpdateSnapshot(units);
        analysis->pids.CopyTo(rates);
        // The data itself decides when alarms are cleared, so a mutation can move the clearing to
        // another pass.
        if (bytes.back() == 1) analysis->ClearAlarms();
    }
}

void FuzzEngine(ByteSpan input) {
    if (input.empty()) return;
    _QUELDO_CONFIG_t config = DefaultConfig();
    // The remainder folds any byte into 0 to 3, so no input is turned away for its mode.
    config.s4_AnalyzeMode = static_cast<Mode>(input[0] % 4);
    // Every mode but DVB, plain MPEG-2 included, gets the ATSC profile.
    config.tr = TrProfile(config.s4_AnalyzeMode == Mode::Dvb ? _QUELDO_TR101290_PROFILE_e::Dvb
                                                             : _QUELDO_TR101290_PROFILE_e::Atsc);
    Bytes stream(input.begin() + 1, input.end());
    // Works on a copy, since the input itself must not be changed.
    RepairCrcs(stream);
    Analyse(config, stream);
}

std::vector<Bytes> EngineSeeds() {
    // FuzzConfiguration uses the first seed as its stream, so the order matters there.
    return {Seed(Mode::Dvb, Standard::Dvb), Seed(Mode::Atsc, Standard::Atsc),
            Seed(Mode::Mpeg2, Standard::Mpeg2)};
}

}  // namespace strevan::test
