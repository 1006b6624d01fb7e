// The descriptors of ISO/IEC 13818-1 and -6, and four of other standards that PMTs carry everywhere.
#include <array>

#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// The field holds a code, not a rate: code 3 means 25 frames per second.
constexpr ValueName kFrameRates[] = {{1, "23.976"}, {2, "24"}, {3, "25"},    {4, "29.97"},
                                     {5, "30"},     {6, "50"}, {7, "59.94"}, {8, "60"}};

// Values 8 to 14 have no name; the base layer sits apart at 15, the highest value of the 4-bit
// field.
constexpr ValueName kHierarchyTypes[] = {
    {1, "MPEG-2 Video Spatial Scalability"},  {2, "MPEG-2 Video SNR Scalability"},
    {3, "MPEG-2 Video Temporal Scalability"}, {4, "MPEG-2 Video Data partitioning"},
    {5, "MPEG-2 Audio Extension bitstream"},  {6, "MPEG-2 Private Stream"},
    {7, "MPEG-2 Multi-view Profile"},         {15, "Base layer"},
};

constexpr ValueName kAlignmentTypes[] = {
    {1, "Video - Slice/Access Unit / Audio - Sync Word"},
    {2, "Video - Access Unit"},
    {3, "Video - GOP/SEQ"},
    {4, "Video - SEQ"},
};

constexpr ValueName kAudioTypes[] = {
    {0, "Undefined"}, {1, "Clean effects"}, {2, "Hearing impaired"}, {3, "Visual impaired commentary"}};

// Each range starts at level 1.
constexpr ValueName kMpeg4AudioProfiles[] = {
    {0x10, 0x13, "Main"},
    {0x18, 0x1B, "Scalable"},
    {0x20, 0x21, "Speech"},
    {0x28, 0x2A, "Synthesis"},
    {0x30, 0x37, "High quality audio"},
    {0x38, 0x3F, "Low delay audio"},
    {0x40, 0x43, "Natural audio"},
    {0x48, 0x4D, "Mobile audio internetworking"},
};

// The flag is a negative one, so 0 stands for the messages being possible and 1 for their absence.
constexpr ValueName kFramePacking[] = {{0, "Frame Packing SEI or Stereo Video Info SEI"},
                                       {1, "SEI’s are not present"}};

// The last row supplies the text for values that the others don't list, such as 5.
constexpr ValueName kCueStreamTypes[] = {
    {0, "Splice Insert, Splice Null, Splice Schedule"},
    {1, "All Commands"},
    {2, "Segmentation"},
    {3, "Tiered Splicing"},
    {4, "Tiered Segmentation"},
    Otherwise("User Defined"),
};

// With no other row, every value gets this text. It is used for structures that are shown as one
// block and not taken apart.
constexpr ValueName kDefinedByMpeg4[] = {Otherwise("defined by ISO/IEC 14496-1")};

// An MPEG-1 only stream has just the first byte (1 + 4 + 1 + 1 + 1 bits). Otherwise two more bytes
// follow with the profile, the chroma format and the frame rate extension.
void DecodeVideoStream(FieldCursor& in) {
    in.Flag("Multiple Frame Rate Flag");
    in.Value("Frame Rate Code", 4, kFrameRates);
    const bool mpeg1Only = in.Flag("MPEG1 Only Flag");
    in.Flag("Constrained Parameter Flag");
    in.Flag("Still Picture Flag");
    if (mpeg1Only) return;
    in.Value("Profile And Level Indication", 8);
    in.Value("Chroma Format", 2);
    in.Flag("Frame Rate Extension Flag");
    in.Reserved(5);
}

void DecodeAudioStream(FieldCursor& in) {
    in.Flag("Free Format Flag");
    in.Value("ID", 1);
    in.Value("Layer", 2);
    in.Flag("Variable Rate Audio Indicator");
    in.Reserved(3);
}

// Four bytes, in which each 4-bit or 6-bit field is preceded by the reserved bits that fill up its
// byte. Leaving out one Reserved call would shift all later fields.
void DecodeHierarchy(FieldCursor& in) {
    in.Reserved(4);
    in.Value("Hierarchy Type", 4, kHierarchyTypes);
    in.Reserved(2);
    in.Value("Hierarchy Layer Index", 6);
    in.Reserved(2);
    in.Value("Hierarchy Embedded Layer Index", 6);
    in.Reserved(2);
    in.Value("Hierarchy Channel", 6);
}

// The identifier is looked up in the same names as the one that opens splice descriptors. What
// follows it depends on the registrant, so it is shown as one value.
void DecodeRegistration(FieldCursor& in) {
    in.Value("Format Identifier", 32, kCueIdentifier);
    RemainingValue(in, "Additional Identification Info");
}

void DecodeDataStreamAlignment(FieldCursor& in) {
    in.Value("Alignment Type", 8, kAlignmentTypes);
}

// The two 14-bit sizes and the 4-bit ratio fill 32 bits together; no field but the first starts on
// a byte boundary, so the order and widths must stay as they are.
void DecodeTargetBackgroundGrid(FieldCursor& in) {
    in.Count("Horizontal Size", 14);
    in.Count("Vertical Size", 14);
    in.Value("Aspect Ratio Information", 4);
}

void DecodeVideoWindow(FieldCursor& in) {
    in.Value("Horizontal Offset", 14);
    in.Value("Vertical Offset", 14);
    in.Value("Window Priority", 4);
}

// The 13-bit PID shares two bytes with three reserved bits. The rest belongs to the CA system and
// is shown as private data.
void DecodeConditionalAccess(FieldCursor& in) {
    in.Value("CA System ID", 16);
    in.Reserved(3);
    in.Value("CA PID", 13);
    RemainingPrivateData(in);
}

// Entries are four bytes long, a three-letter code and an audio type, and repeat until the data
// ends.
void DecodeLanguage(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("ISO 639 Language");
        entry.ShowValueOf(in.Language());
        in.Value("Audio Type", 8, kAudioTypes);
    }
}

// The accuracy is given as an integer and a negative power of ten. Both parts are shown as coded,
// without working out the product.
void DecodeSystemClock(FieldCursor& in) {
    in.Flag("External Clock Reference Indicator");
    in.Reserved(1);
    in.Value("Clock Accuracy Integer", 6);
    in.Value("Clock Accuracy Exponent", 3);
    in.Reserved(5);
}

// Each 15-bit bound shares its two bytes with one leading bit: the valid flag for the lower bound
// and a reserved bit for the upper.
void DecodeMultiplexBufferUtilization(FieldCursor& in) {
    in.Flag("Bound Valid Flag");
    in.Value("LTW_offset Lower Bound", 15);
    in.Reserved(1);
    in.Value("LTW Offset Upper Bound", 15);
}

void DecodeCopyright(FieldCursor& in) {
    in.Value("Copyright Identifier", 32);
    RemainingValue(in, "Additional Copyright Info");
}

// The raw number is shown. The standard counts it in units of 50 bytes per second, so 1000 means
// 50,000 bytes or 400 kbit per second.
void DecodeMaximumBitrate(FieldCursor& in) {
    in.Reserved(2);
    in.Value("Maximum Bitrate", 22);
}

void DecodePrivateDataIndicator(FieldCursor& in) {
    in.Value("Private Data Indicator", 32);
}

void DecodeSmoothingBuffer(FieldCursor& in) {
    in.Reserved(2);
    in.Count("SB Leak Rate", 22);
    in.Reserved(2);
    in.Count("SB Size", 22);
}

void DecodeStd(FieldCursor& in) {
    in.Reserved(7);
    in.Flag("Leak Valid Flag");
}

void DecodeIbp(FieldCursor& in) {
    in.Flag("Closed Gop Flag");
    in.Flag("Identical Gop Flag");
    in.Length("Max Gop Length", 14);
}

// The layout after the carousel ID depends on the format ID. Format 1 has a block describing one
// module, and formats 0 and 1 both end in private data. With other formats nothing after the
// format ID is read here.
void DecodeCarouselIdentifier(FieldCursor& in) {
    constexpr uint64_t kStandardBoot = 0;
    constexpr uint64_t kEnhancedBoot = 1;
    in.Value("Carousel ID", 32);
    // ISO/IEC 13818-6 asks for no more; the format is DVB's addition.
    if (!in.HasMore()) return;
    const uint64_t format = in.Value("Format ID", 8);
    // The second condition lets a descriptor end right after its format ID.
    if (format == kEnhancedBoot && in.HasMore()) {
        in.Value("Module Version", 8);
        in.Value("Module ID", 16);
        in.Count("Block Size", 16);
        in.Count("Module Size", 32);
        in.Value("Compression Method", 8);
        in.Count("Original Size", 32);
        in.Value("Time Out", 8);
        const size_t keyLength = in.Length("Object Key Length");
        // Value takes its size in bits, while the length counts bytes: a key of 4 bytes is read as
        // 32 bits. A length of 0 adds no key field.
        if (keyLength > 0 && in.HasMore()) in.Value("Object Key Data", keyLength * 8);
    }
    if (format == kStandardBoot || format == kEnhancedBoot) RemainingPrivateData(in);
}

void DecodeAssociationTag(FieldCursor& in) {
    in.Value("Association Tag", 16);
    in.Value("Use", 16);
    in.Length("Selector Length");
    RemainingPrivateData(in);
}

void DecodeMpeg4Video(FieldCursor& in) {
    in.Value("MPEG4 Visual Profile And Level", 8);
}

// The one byte codes profile and level together. The loop finds the range the value falls in and
// derives the level from its distance to the start: 0x29 lies in 0x28 to 0x2A, so it is
// "Synthesis" at level 0x29 - 0x28 + 1 = 2.
void DecodeMpeg4Audio(FieldCursor& in) {
    const Field field = in.Value("MPEG4 Audio Profile And Level", 8);
    for (const ValueName& profile : kMpeg4AudioProfiles) {
        // The ranges don't overlap, so at most one row sets the text and no break is needed. A
        // value between ranges, such as 0x14, gets no text here.
        if (field < profile.first || field > profile.last) continue;
        field.SetText(fmt::sprintf("Profile: %s, Level: %d", profile.name, field - profile.first + 1));
    }
}

// After the two label bytes the whole remainder becomes one field, marked as defined by MPEG-4.
// The check avoids asking for a field of zero bits.
void DecodeIod(FieldCursor& in) {
    in.Value("Scope Of IOD Label", 8);
    in.Value("IOD Label", 8);
    if (!in.HasMore()) return;
    in.Read("Initial Object Descriptor", in.BitsLeft(), FieldKind::Descriptor, kDefinedByMpeg4);
}

void DecodeSl(FieldCursor& in) {
    in.Value("ES ID", 16);
}

void DecodeFmc(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("FMC Info");
        // SetText runs before ShowValueOf and its result is passed on, so the ID already has its
        // text when the group takes it over.
        entry.ShowValueOf(in.Value("ES ID", 16).SetText("ISO/IEC 14496-1 SL-packetized stream"));
        in.Value("Flex Mux Channel", 8).SetText("used for this SL_packetized stream");
    }
}

void DecodeExternalEsId(FieldCursor& in) {
    in.Value("External ES ID", 16);
}

void DecodeMuxCode(FieldCursor& in) {
    // The entry is not parsed further: all bits left go into one field, and its text points to the
    // standard that defines them.
    in.Read("MuxCodeTableEntry()", in.BitsLeft(), FieldKind::Group, kDefinedByMpeg4);
}

void DecodeFmxBufferSize(FieldCursor& in) {
    in.Read("FlexMuxBufferDescriptor", in.BitsLeft(), FieldKind::Descriptor, kDefinedByMpeg4);
}

void DecodeMultiplexBuffer(FieldCursor& in) {
    in.Count("MB Buffer Size", 24);
    in.Value("TB Leak Rate", 24);
}

using ConstraintFlags = std::array<bool, 6>;

// The profile number alone is ambiguous for some profiles, and a constraint flag settles it: 66 is
// "Baseline", but "Constrained Baseline" when flag 1 is set. Flag 3 marks the intra variants of
// 110, 122 and 244, and flag 4 the progressive form of 100. The index into the array is the number
// of the constraint set.
std::string_view GetAvcProfileText(uint64_t profile, const ConstraintFlags& constraints) {
    switch (profile) {
        case 44: return "CAVLC 4:4:4 Intra";
        case 66: return constraints[1] ? "Constrained Baseline" : "Baseline";
        case 77: return "Main";
        case 88: return "Extended";
        case 100: return constraints[4] ? "Progressive High" : "High";
        case 110: return constraints[3] ? "High 10 Intra" : "High 10";
        case 122: return constraints[3] ? "High 4:2:2 Intra" : "High 4:2:2";
        case 244: return constraints[3] ? "High 4:4:4 Intra" : "High 4:4:4 Predictive";
        default: return "Unknown";
    }
}

// The field for the profile is kept, because its text depends on flags that come after it in the
// stream.
void DecodeAvcVideo(FieldCursor& in) {
    const Field profile = in.Value("Profile IDC", 8);
    ConstraintFlags constraints{};
    // Six flags are read in the order of their numbers; with the 2-bit field after the loop they
    // make up one byte.
    for (size_t i = 0; i < constraints.size(); ++i) {
        constraints[i] = in.Flag(fmt::sprintf("Constraint Set%d Flag", i));
    }
    profile.SetText(GetAvcProfileText(profile, constraints));
    in.Count("AVC Compatible Flags", 2);
    const Field level = in.Value("Level IDC", 8);
    // The level is coded as ten times its usual number, so 41 is split into 41 / 10 = 4 and 41 %
    // 10 = 1 and shown as "4.1".
    level.SetText(fmt::sprintf("%X.%X", level / 10, level % 10));
    in.Flag("AVC Still Present");
    in.Flag("AVC 24 Hour Picture Flag");
    in.Flag("Frame Packing SEI Not Present Flag", kFramePacking);
    in.Reserved(5);
}

void DecodeMpeg2Aac(FieldCursor& in) {
    in.Value("MPEG2 AAC Profile", 8);
    in.Value("MPEG2 AAC Channel Configuration", 8);
    in.Value("MPEG2 AAC Additional Information", 8);
}

void DecodeStreamIdentifier(FieldCursor& in) {
    in.Value("Component Tag", 8);
}

// The ID decides how the rest is read. The two MHP values are followed by a list of application
// types of two bytes each, possibly empty; for any other ID the rest is shown as one value.
void DecodeDataBroadcastId(FieldCursor& in) {
    constexpr uint64_t kMhpObjectCarousel = 0x00F0;
    constexpr uint64_t kMhpEncapsulation = 0x00F1;
    const uint64_t id = in.Value("Data Broadcast ID", 16);
    if (id != kMhpObjectCarousel && id != kMhpEncapsulation) return RemainingValue(in, "ID Specific Data");
    while (in.HasMore()) {
        const auto entry = in.Group("Interactive Application");
        in.Reserved(1);
        entry.ShowValueOf(in.Value("Application Type", 15));
    }
}

// Each application takes three bytes: a reserved bit with a 15-bit type, then three reserved bits
// with a 5-bit version.
void DecodeApplicationSignalling(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Application Info");
        in.Reserved(1);
        entry.ShowValueOf(in.Value("Application Type", 15));
        in.Reserved(3);
        in.Value("AIT Version Number", 5);
    }
}

void DecodeCueIdentifier(FieldCursor& in) {
    in.Value("Cue Stream Type", 8, kCueStreamTypes);
}

// Rows without a function give a tag its name only. The last four rows, from 0x52 on, are the ones
// from other standards. A new decoder has no effect until it is entered here.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x02, "Video Stream Descriptor", DecodeVideoStream},
    {0x03, "Audio Stream Descriptor", DecodeAudioStream},
    {0x04, "Hierarchy Descriptor", DecodeHierarchy},
    {0x05, "Registration Descriptor", DecodeRegistration},
    {0x06, "Data Stream Alignment Descriptor", DecodeDataStreamAlignment},
    {0x07, "Target Background Grid Descriptor", DecodeTargetBackgroundGrid},
    {0x08, "Video Window Descriptor", DecodeVideoWindow},
    {0x09, "Conditional Access Descriptor", DecodeConditionalAccess},
    {0x0A, "ISO 639 Language Descriptor", DecodeLanguage},
    {0x0B, "System Clock Descriptor", DecodeSystemClock},
    {0x0C, "Multiplex Buffer Utilization Descriptor", DecodeMultiplexBufferUtilization},
    {0x0D, "Copyright Descriptor", DecodeCopyright},
    {0x0E, "Maximum Bitrate Descriptor", DecodeMaximumBitrate},
    {0x0F, "Private Data Indicator Descriptor", DecodePrivateDataIndicator},
    {0x10, "Smoothing Buffer Descriptor", DecodeSmoothingBuffer},
    {0x11, "STD Descriptor", DecodeStd},
    {0x12, "IBP Descriptor", DecodeIbp},
    {0x13, "Carousel Identifier Descriptor", DecodeCarouselIdentifier},
    {0x14, "Association Tag Descriptor", DecodeAssociationTag},
    {0x15, "Deferred Association Tag Descriptor"},
    {0x1B, "MPEG4 Video Descriptor", DecodeMpeg4Video},
    {0x1C, "MPEG4 Audio Descriptor", DecodeMpeg4Audio},
    {0x1D, "IOD Descriptor", DecodeIod},
    {0x1E, "SL Descriptor", DecodeSl},
    {0x1F, "FMC Descriptor", DecodeFmc},
    {0x20, "Eexternal ES ID Descriptor", DecodeExternalEsId},
    {0x21, "MuxCode Descriptor", DecodeMuxCode},
    {0x22, "FmxBufferSize Descriptor", DecodeFmxBufferSize},
    {0x23, "MultiplexBuffer Descriptor", DecodeMultiplexBuffer},
    {0x24, "Content Labeling Descriptor"},
    {0x25, "Metadata Pointer Descriptor"},
    {0x26, "Metadata Descriptor"},
    {0x27, "Metadata STD Descriptor"},
    {0x28, "AVC Video Descriptor", DecodeAvcVideo},
    {0x29, "IPMP Descriptor"},
    {0x2A, "AVC Timing and HRD Descriptor"},
    {0x2B, "MPEG2 AAC Descriptor", DecodeMpeg2Aac},
    {0x2C, "FlexMuxTiming Descriptor"},
    {0x52, "Stream Identifier Descriptor", DecodeStreamIdentifier},
    {0x66, "Data Broadcast ID Descriptor", DecodeDataBroadcastId},
    {0x6F, "Application Signalling Descriptor", DecodeApplicationSignalling},
    {0x8A, "Cue Identifier Descriptor", DecodeCueIdentifier},
};

}  // namespace

// Gives other sources access to the table, which is local to this one and lives as long as the
// program.
SyntaxTable Mpeg2Descriptors() {
    return kDescriptors;
}

}  // namespace strevan
