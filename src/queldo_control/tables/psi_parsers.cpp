// The tables of ISO/IEC 13818-1, 2.4.4, the AIT of TS 102 809 and the splice information of SCTE 35.
#include "queldo_control/tables/syntax_reader.h"

namespace strevan {
namespace {

bool HasCaDescriptor(DescriptorLoop loop) {
    // Runs through the whole loop without stopping at a match, and gives false for an empty loop.
    bool found = false;
    ForEachDescriptor(loop, [&](uint8_t tag, ByteSpan) { found |= tag == kCaDescriptorTag; });
    return found;
}

void ReadPatEntry(SyntaxReader& in, PatRecord::Entry& entry) {
    in.Get(entry.programNumber);
    in.SkipBits(3);
    in.Get(entry.pid, 13);
}

void ReadPmtStream(SyntaxReader& in, PmtRecord::Stream& stream) {
    in.Get(stream.streamType);
    in.SkipBits(3);
    in.Get(stream.pid, 13);
    // Sized is left to pass over the reserved bits that fill the 12-bit length up to two bytes, so
    // none are skipped here.
    stream.descriptors = in.Sized(12);
    // Tells that the PMT lists a CA descriptor for the stream, not that its packets are scrambled
    // at the moment.
    stream.scrambled = HasCaDescriptor(stream.descriptors);
}

void ReadApplication(SyntaxReader& in, AitRecord::Application& application) {
    in.Get(application.organisationId);
    in.Get(application.applicationId);
    in.Get(application.controlCode);
    application.descriptors = in.Sized(12);
}

enum SpliceCommand : uint8_t {
    SpliceNull = 0x00,
    SpliceSchedule = 0x04,
    SpliceInsert = 0x05,
    TimeSignal = 0x06,
    BandwidthReservation = 0x07,
    PrivateCommand = 0xFF,
};

void SkipSpliceTime(BitReader& in) {
    // With the flag set, 6 reserved bits and a 33-bit time follow, 5 bytes in all; without it, 7
    // reserved bits fill the one byte.
    in.SkipBits(in.ReadFlag() ? 39 : 7);
}

// A splice_insert, or one event of a splice_schedule.
void SkipSpliceEvent(BitReader& in, bool scheduled) {
    in.SkipBits(32);
    const bool cancelled = in.ReadFlag();
    in.SkipBits(7);
    // A cancelled event ends here, after 5 bytes.
    if (cancelled) return;
    in.SkipBits(1);
    const bool wholeProgram = in.ReadFlag();
    const bool hasDuration = in.ReadFlag();
    // Reserved in a schedule, where it has no effect: the loop below tests `scheduled` first.
    const bool immediate = in.ReadFlag();
    in.SkipBits(4);
    // A splice of the whole program has one time and no count byte. Otherwise a count comes first,
    // and a component tag before each time.
    for (int times = wholeProgram ? 1 : in.Read<uint8_t>(); times > 0; --times) {
        if (!wholeProgram) in.SkipBits(8);
        if (scheduled) {
            in.SkipBits(32);
        } else if (!immediate) {
            SkipSpliceTime(in);
        }
    }
    // The duration takes 40 bits if present; the last 32 bits are there in either case. A timed
    // splice_insert for the whole program with a duration so measures 5 + 1 + 5 + 5 + 4 = 20
    // bytes.
    in.SkipBits((hasDuration ? 40 : 0) + 32);
}

// Nothing for a command that is unknown. A private one has no syntax to measure: it is taken to reach up
// to an empty descriptor loop.
std::optional<size_t> MeasureCommand(uint8_t type, ByteSpan bytes) {
    constexpr size_t kLoopLengthSize = 2;
    BitReader in(bytes);
    switch (type) {
        case SpliceNull:
        case BandwidthReservation: break;
        case SpliceSchedule:
            for (int events = in.Read<uint8_t>(); events > 0; --events) {
                SkipSpliceEvent(in, true);
            }
            break;
        case SpliceInsert: SkipSpliceEvent(in, false); break;
        case TimeSignal: SkipSpliceTime(in); break;
        // Of 10 bytes the command gets 8. With fewer than two bytes left, std::min keeps the
        // subtraction from wrapping, and the command is empty.
        case PrivateCommand: in.SkipBytes(bytes.size() - std::min(bytes.size(), kLoopLengthSize)); break;
        default: return std::nullopt;
    }
    // Each syntax above adds up to whole bytes, so the division drops nothing.
    return in.GetBitOffset() / 8;
}

}  // namespace

ParsedTable ParsePat(const TableBodies& table) {
    return ParseSections<PatRecord>(
        table, [](SyntaxReader& in, PatRecord& pat) { in.Loop(in.TakeRest(), pat.entries, ReadPatEntry); });
}

ParsedTable ParseCat(const TableBodies& table) {
    // Each section's descriptors stay a loop of their own, which PsiManager::ApplyCat walks one by
    // one.
    return ParseSections<CatRecord>(
        table, [](SyntaxReader& in, CatRecord& cat) { cat.descriptors.push_back(in.TakeRest()); });
}

ParsedTable ParsePmt(const TableBodies& table) {
    return ParseSections<PmtRecord>(table, [](SyntaxReader& in, PmtRecord& pmt) {
        in.SkipBits(3);
        const auto pcrPid = in.Read<uint16_t>(13);
        // The first section's PCR PID holds for the whole table. Each section adds a loop below,
        // even an empty one, so the list is empty only for the first; the test must come before
        // the push_back.
        if (pmt.programInfo.empty()) pmt.pcrPid = pcrPid;
        pmt.programInfo.push_back(in.Sized(12));
        in.Loop(in.TakeRest(), pmt.streams, ReadPmtStream);
        // Joined with |=, so that a later section without CA descriptors does not clear what an
        // earlier one set.
        pmt.scrambled |= HasCaDescriptor(pmt.programInfo.back()) ||
                         std::ranges::any_of(pmt.streams, &PmtRecord::Stream::scrambled);
    });
}

ParsedTable ParseAit(const TableBodies& table) {
    return ParseSections<AitRecord>(table, [](SyntaxReader& in, AitRecord& ait) {
        ait.commonDescriptors.push_back(in.Sized(12));
        // The applications have a length of their own, unlike the streams of a PMT, which take the
        // rest of the section.
        in.Loop(in.Sized(12), ait.applications, ReadApplication);
    });
}

ParsedTable ParseSpliceInfo(const TableBodies& table) {
    return ParseSections<SpliceInfoRecord>(table, [](SyntaxReader& in, SpliceInfoRecord& splice) {
        in.Get(splice.protocolVersion);
        in.Get(splice.encryptedPacket, 1);
        in.Get(splice.encryptionAlgorithm, 6);
        in.Get(splice.ptsAdjustment, 33);
        in.Get(splice.cwIndex);
        in.SkipBits(12);
        in.Get(splice.commandLength, 12);
        in.Get(splice.commandType);
        const auto measured = MeasureCommand(splice.commandType, in.Rest());
        // An unknown command fails the table even if its length was sent.
        if (!measured) return in.Fail();
        // The length that was sent wins; the measured one stands in only for the value that means
        // unknown.
        splice.command = in.ReadBytes(
            splice.commandLength == SpliceInfoRecord::kUnknownLength ? *measured : splice.commandLength);
        splice.descriptors = in.Sized(16);
        if (splice.encryptedPacket != 0) in.SkipBytes(kSectionCrcSize);
    });
}

}  // namespace strevan
