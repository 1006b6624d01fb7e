// The descriptors of the splice_info_section (SCTE 35, 10).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// The type tells how to interpret the UPID bytes; the decoder shows it but reads the bytes the
// same way for each type.
constexpr ValueName kUpidTypes[] = {{0, "Not Used"}, {1, "User Defined"}, {2, "ISCI"},   {3, "Ad-ID"},
                                    {4, "UMID"},     {5, "ISAN"},         {6, "V-ISAN"}, {7, "TID"},
                                    {8, "TI"},       {9, "ADI"}};

// Start and end types come in pairs, such as 0x30 and 0x31; values in the gaps have no name.
constexpr ValueName kSegmentationTypes[] = {
    {0x00, "Not Indicated"},
    {0x01, "Content Identification"},
    {0x10, "Program Start"},
    {0x11, "Program End"},
    {0x12, "Program Early Termiation"},
    {0x13, "Program Breakaway"},
    {0x14, "Program Resumption"},
    {0x15, "Program Runover Planned"},
    {0x16, "Program Runover Unplanned"},
    {0x20, "Chapter Start"},
    {0x21, "Chapter End"},
    {0x30, "Provider Advertisement Start"},
    {0x31, "Provider Advertisement End"},
    {0x32, "Distributor Adventisement Start"},
    {0x33, "Distributor Adventisement End"},
    {0x40, "Unscheduled Event Start"},
    {0x41, "Unscheduled Event End"},
};

// Every splice descriptor opens with an identifier, and may end there.
template <DecodeFunction DecodeBody>
void Identified(FieldCursor& in) {
    // The body is a template argument, so each instance is a plain function that fits into the
    // descriptor table.
    in.Value("Identifier", 32, kCueIdentifier);
    if (in.HasMore()) DecodeBody(in);
}

void DecodeAvail(FieldCursor& in) {
    in.Value("Provider Avail ID", 32);
}

void DecodeDtmf(FieldCursor& in) {
    in.Value("Preroll", 8);
    in.Value("DTMF Count", 3);
    in.Reserved(5);
    // The text has no length of its own here and takes all bytes left.
    in.String8("DTMF Text", in.BytesLeft());
}

// Each component takes six bytes: an 8-bit tag, 7 reserved bits and a 33-bit offset, as wide as a
// PTS.
void DecodeComponentOffsets(FieldCursor& in) {
    const uint64_t count = in.Value("Component Count", 8);
    for (uint64_t i = 0; i < count; ++i) {
        const auto component = in.Group(fmt::sprintf("Component %u", i));
        component.ShowValueOf(in.Value("Component Tag", 8));
        in.Reserved(7);
        in.Value("PTS Offset", 33);
    }
}

void DecodeSegmentation(FieldCursor& in) {
    in.Value("Segmentation Event ID", 32);
    const bool cancelled = in.Value("Segmentation Event Cancel Indicator", 1);
    in.Reserved(7);
    // A cancelled event consists of its ID and this byte alone.
    if (cancelled) return;

    const bool wholeProgram = in.Value("Program Segmentation Flag", 1);
    const bool hasDuration = in.Value("Segmentation Duration Flag", 1);
    in.Reserved(6);
    // The component list exists only if the segmentation doesn't cover the whole program. It comes
    // before the duration, so the order of these two lines is fixed by the format.
    if (!wholeProgram) DecodeComponentOffsets(in);
    // The duration counts ticks of the 90 kHz clock: 2,700,000 means 30 seconds.
    if (hasDuration) in.Value("Segmentation Duration", 40);
    in.Value("Segmentation UPID Type", 8, kUpidTypes);
    // The length is in bytes and Read takes bits, so 12 becomes 96. For 0 no UPID field is added.
    if (const size_t length = in.Length("Segmentation UPID Length"))
        in.Read("Segmentation UPID", length * 8, FieldKind::Length);
    in.Value("Segmentation Type ID", 8, kSegmentationTypes);
    in.Value("Segmentation Num", 8);
    in.Value("Segmentation Expected", 8);
    // Later editions add sub-segment numbers to some types.
    if (in.HasMore()) DumpPayload(in);
}

// Each row wraps its decoder in Identified, so the bodies can assume that the identifier has been
// read.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x00, "Avail Descriptor", Identified<DecodeAvail>},
    {0x01, "DTMF Descriptor", Identified<DecodeDtmf>},
    {0x02, "Segmentation Descriptor", Identified<DecodeSegmentation>},
};

}  // namespace

SyntaxTable SpliceDescriptors() {
    return kDescriptors;
}

// Shows a payload without a specific decoder, but still reads the identifier as a named field
// first.
void DumpSplicePayload(FieldCursor& in) {
    Identified<DumpPayload>(in);
}

}  // namespace strevan
