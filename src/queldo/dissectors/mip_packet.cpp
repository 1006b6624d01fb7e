// The DVB-T mega-frame initialization packet (TS 101 191, 6).
#include "common/transport_stream.h"
#include "queldo/decoders/mip_functions.h"
#include "queldo/dissectors/section_bodies.h"

namespace strevan::dissect {
namespace {

constexpr ValueName kSynchronizationIds[] = {{0, "SFN Synchronization"}};
constexpr ValueName kPeriodicFlags[] = {{0, "Aperiodic Mode"}, {1, "Periodic Mode"}};
constexpr ValueName kConstellations[] = {{0, "QPSK"}, {1, "16-QAM"}, {2, "64-QAM"}};
constexpr ValueName kHierarchies[] = {{0, "Non-hierarchical"}, {1, "α= 1"}, {2, "α= 2"}, {3, "α= 4"}};
constexpr ValueName kCodeRates[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};
constexpr ValueName kGuardIntervals[] = {{0, "1/32"}, {1, "1/16"}, {2, "1/8"}, {3, "1/4"}};
constexpr ValueName kTransmissionModes[] = {{0, "2K Mode"}, {1, "8K Mode"}};
constexpr ValueName kBandwidths[] = {{0, "7 MHz"}, {1, "8 MHz"}, {2, "6 MHz"}};
constexpr ValueName kPriorities[] = {{0, "Low Priority TS"}, {1, "Non-hierarchical or High Priority TS"}};

// In steps of 100 ns.
void DecodeTime(SectionCursor& in, std::string_view name) {
    const Field time = in.Value(name, 24);
    // Ten steps make a microsecond, so the quotient and the remainder give one decimal without
    // floating point: 12345 is shown as "1234.5 us".
    time.SetText(fmt::sprintf("%d.%d us", time / 10, time % 10));
}

void DecodeTps(SectionCursor& in) {
    const auto tps = in.Group("TPS MIP");
    in.Value("Constellation", 2, kConstellations);
    in.Value("Hierarchy Info", 3, kHierarchies);
    in.Value("Code Rate", 3, kCodeRates);
    in.Value("Guard Interval", 2, kGuardIntervals);
    in.Value("Transmission Mode", 2, kTransmissionModes);
    in.Value("Bandwidth", 2, kBandwidths);
    in.Value("Priority", 1, kPriorities);
    // Fills the 15 bits above up to 32, so that the next field starts on a byte boundary.
    in.Reserved(17);
}

}  // namespace

void DecodeMip(SectionCursor& in) {
    in.Value("Synchronization ID", 8, kSynchronizationIds);
    // The stated length counts the CRC, but the caller has already limited the cursor to the bytes
    // before it, so its size is added back. With 30 bytes left, lengths up to 34 pass. A shorter
    // one passes too, and the caller skips what no field covers.
    if (const size_t length = in.Length("Section Length"); length > in.BytesLeft() + kSectionCrcSize)
        return in.Fail();
    in.Value("Pointer", 16);
    in.Value("Periodic Flag", 1, kPeriodicFlags);
    in.Reserved(15);
    DecodeTime(in, "Synchronization Time Stamp");
    DecodeTime(in, "Maximum Delay");
    DecodeTps(in);
    // Transmitters are read only within this length, so the bytes behind it are not taken for
    // further ones.
    const auto loop = in.Limit(in.Length("Individual Addressing Length"));
    while (in.HasMore()) {
        const auto transmitter = in.Group("Individual Addressing Info");
        transmitter.ShowValueOf(in.Identifier("TX Identifier", 16));
        // The argument is read before the call starts, so DecodeMipFunctions() finds the cursor
        // just behind the length.
        DecodeMipFunctions(in, in.Read("Function Loop Length", 8, FieldKind::Reserved));
    }
}

}  // namespace strevan::dissect
