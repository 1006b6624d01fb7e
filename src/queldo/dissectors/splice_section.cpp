// The splice_info_section and its commands (SCTE 35, 9.6 and 9.7).
#include "common/transport_stream.h"
#include "queldo/dissectors/section_bodies.h"

namespace strevan::dissect {
namespace {

// The values after kSchedule count on from it: kInsert is 5, kTimeSignal 6 and
// kBandwidthReservation 7. DecodeSpliceCommand() relies on them being consecutive.
enum Command : uint8_t {
    kNull = 0,
    kSchedule = 4,
    kInsert,
    kTimeSignal,
    kBandwidthReservation,
    kPrivate = 0xFF
};

// Older equipment does not state the length of its commands.
constexpr size_t kUnstatedLength = 0xFFF;

constexpr ValueName kCommandTypes[] = {
    {kNull, "Splice Null"},
    {kSchedule, "Splice Schedule"},
    {kInsert, "Splice Insert"},
    {kTimeSignal, "Time Signal"},
    {kBandwidthReservation, 8, "Bandwidth Reservation"},
    {kPrivate, "Private Command"},
};

// Takes five bytes with a time, 1 + 6 + 33 bits, and one byte without, 1 + 7 bits.
void DecodeSpliceTime(SectionCursor& in) {
    const bool specified = in.Value("Time Specified Flag", 1);
    in.Reserved(specified ? 6 : 7);
    if (specified) in.Value("PTS Time", 33);
}

// An event of a schedule has UTC times; an inserted one has a PTS, unless it is immediate.
Field DecodeEvent(SectionCursor& in, bool scheduled) {
    // Returned on both paths, so that a schedule can show it on the row of the splice.
    const Field id = in.Value("Splice Event ID", 32);
    const bool cancelled = in.Value("Splice Event Cancel Indicator", 1);
    in.Reserved(7);
    // A cancelled event ends here, after five bytes.
    if (cancelled) return id;

    in.Value("Out Of Network Indicator", 1);
    const bool wholeProgram = in.Value("Program Splice Flag", 1);
    const bool hasDuration = in.Value("Duration Flag", 1);
    // The short circuit matters: a scheduled event does not have this bit, and reading it would
    // shift all that follows. The reserved bits make up for it, 3 + 5 or 4 + 4, so both forms fill
    // a byte.
    const bool immediate = !scheduled && in.Value("Splice Immediate Flag", 1);
    in.Reserved(scheduled ? 5 : 4);
    // The time comes once for the whole program or once for each component, in the same form. An
    // immediate splice has none.
    const auto decodeTime = [&] {
        if (scheduled) {
            in.Value("UTC Splice Time", 32);
        } else if (!immediate) {
            DecodeSpliceTime(in);
        }
    };
    if (wholeProgram) {
        decodeTime();
    } else {
        for (uint64_t i = 0, count = in.Count("Component Count", 8); i < count; ++i) {
            const auto component = in.Group(fmt::sprintf("Component - %u", i));
            component.ShowValueOf(in.Value("Component Tag", 8));
            decodeTime();
        }
    }
    // The optional duration is 1 + 6 + 33 bits, again whole bytes.
    if (hasDuration) {
        in.Value("Auto Return", 1);
        in.Value("Reserved", 6);
        in.Value("Duration", 33);
    }
    in.Value("Unique Program ID", 16);
    in.Value("Avail Num", 8);
    in.Value("Avails Expeted", 8);
    return id;
}

void DecodeCommandFields(SectionCursor& in, uint64_t type) {
    switch (type) {
        case kSchedule:
            for (uint64_t i = 0, count = in.Count("Splice Count", 8); i < count; ++i) {
                const auto splice = in.Group(fmt::sprintf("Splice - %u", i));
                splice.ShowValueOf(DecodeEvent(in, true));
            }
            break;
        case kInsert: DecodeEvent(in, false); break;
        case kTimeSignal: DecodeSpliceTime(in); break;
        case kPrivate:
            in.Value("Identifier", 32);
            in.Data("Private Bytes", in.BytesLeft());
            break;
        // Splice Null and Bandwidth Reservation have no fields. Unknown types do not get this far.
        default: break;
    }
}

void DecodeSpliceCommand(SectionCursor& in, uint64_t type, size_t length) {
    const bool known =
        type == kNull || (type >= kSchedule && type <= kBandwidthReservation) || type == kPrivate;
    // Only its length says where a private command ends.
    if (!known || (type == kPrivate && length == kUnstatedLength)) return in.Fail();
    const auto command = in.Group("Splice Command");
    // With 0xFFF there is no length to limit by, so the fields themselves decide where the command
    // ends.
    if (length == kUnstatedLength) return DecodeCommandFields(in, type);
    const auto limit = in.Limit(length);
    DecodeCommandFields(in, type);
    // Goes on to the stated end even if the fields stop earlier, because the descriptor loop
    // length is read from there.
    in.SkipRest();
}

}  // namespace

void DecodeSpliceInfo(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    const bool encrypted = in.Value("Encrypted Packet", 1);
    in.Value("Encryption Algorithm", 6);
    in.Value("PTS Adjustment", 33);
    in.Value("CW Index", 8);
    in.Reserved(12);
    // The length comes before the type in the section, so it is read in a statement of its own. As
    // two arguments of one call, the reads could happen in either order.
    const size_t commandLength = in.Length("Splice Command Length", 12);
    DecodeSpliceCommand(in, in.Value("SPlice Command Type", 8, kCommandTypes), commandLength);
    in.DescriptorLoop("Descriptor Loop Length", 16, DescriptorSet::Splice);

    // An encrypted section has a CRC of its own before the outer one, which the caller has already
    // set apart. Whatever precedes it is stuffing: 7 bytes left give 3 of stuffing and 4 of CRC.
    // Comparing before subtracting keeps the unsigned size from wrapping around.
    const size_t innerCrcSize = encrypted ? kSectionCrcSize : 0;
    if (in.BytesLeft() > innerCrcSize) in.Data("Alignment Stuffing", in.BytesLeft() - innerCrcSize);
    if (encrypted) in.Value("E CRC 32", 32);
}

}  // namespace strevan::dissect
