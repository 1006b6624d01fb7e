// The descriptors of the resolution provider notification table (TS 102 323, 5.3).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// Reads 87 bits (40 + 40 + 6 + 1), one short of a byte boundary. Each caller must consume the last
// bit itself: one reads it as its scheduled flag, the other skips it as reserved.
void DecodeAuthorityRecord(FieldCursor& in) {
    in.Value("First Valid Date", 40);
    in.Value("Last Valid Date", 40);
    in.Value("Weighting", 6);
    in.Flag("Complete Flag");
}

void DecodeRarOverDvbStream(FieldCursor& in) {
    DecodeAuthorityRecord(in);
    const bool scheduled = in.Flag("Scheduled Flag");
    in.Value("TS ID", 16);
    in.Value("Original Network ID", 16);
    in.Value("Service ID", 16);
    in.Value("Component Tag", 8);
    // Only a scheduled download carries a start time, a duration and a cycle time.
    if (!scheduled) return;
    in.Value("Download Start Time", 40);
    in.Value("Download Period Duration", 8);
    in.Value("Download Cycle Time", 8);
}

void DecodeRarOverIp(FieldCursor& in) {
    DecodeAuthorityRecord(in);
    in.Reserved(1);
    SizedText(in, "URL Length", "URL");
}

// Entries of five bytes repeat to the end of the descriptor.
void DecodeRntScan(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Scan Info");
        entry.ShowValueOf(in.Value("TS ID", 16));
        in.Value("Original Network ID", 16);
        in.Value("Scan Weighting", 8);
    }
}

// These tags apply to the RNT alone; the DVB service set gives 0x41 another meaning.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x40, "RAR Over DVB Stream Descriptor", DecodeRarOverDvbStream},
    {0x41, "RAR Over IP Descriptor", DecodeRarOverIp},
    {0x42, "RNT Scan Descriptor", DecodeRntScan},
};

}  // namespace

SyntaxTable RntDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
