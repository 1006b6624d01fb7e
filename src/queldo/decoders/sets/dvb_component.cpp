// The DVB descriptors of a service's components, but for audio (EN 300 468, 6.2).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// The stream content in the high byte, the component type in the low one.
constexpr ValueName kStreamContents[] = {
    {0x101, 0x108, "MPEG-2 Video"},
    {0x109, 0x110, "MPEG-2 High Definition Video"},
    {0x201, 0x248, "MPEG-1 Layer 2 Audio"},
    {0x301, "EBU Teletext Subtitles"},
    {0x302, "Associated EBU Teletext"},
    {0x303, "VBI data"},
    {0x310, 0x315, "DVB Subtitle"},
    {0x320, 0x325, "DVB Subtitle"},
    {0x330, "Open (in-vision) Sign Language Interpretation For the Deaf"},
    {0x331, "Closed Sign Language Interpretation For the Deaf"},
    {0x340, "Video Up-sampled From Standard Definition Source Material"},
    {0x400, 0x47F, "AC-3 Audio"},
    {0x480, 0x4FF, "Enhanced AC-3 Audio"},
    {0x501, 0x508, "H.264/AVC Video"},
    {0x50B, 0x510, "H.264/AVC High Definition Video"},
    {0x580, 0x583, "H.264/AVC High Definition Video"},
    {0x601, 0x605, "HE-AAC Audio"},
    {0x640, 0x642, "HE-AAC Audio"},
    {0x644, 0x646, "HE-AAC v2 Audio"},
    {0x647, "HE-AAC Audio"},
    {0x648, "HE-AAC Audio"},
    {0x649, "HE-AAC v2 Audio"},
    {0x64A, "HE-AAC v2 Audio"},
    {0x700, 0x77F, "DTS audio mode"},
    {0x801, "DVB SRM Data"},
    {0x802, 0x8FE, "DVB CPCM"},
};

// Uses the same key as kStreamContents, as a component type means nothing without its stream
// content: type 0x03 is a 16:9 picture under content 1 (0x103) but stereo sound under content 2
// (0x203). Contents 4 and 7 have no rows here, so their types get a name for the stream but none
// for the type. Ranges include both ends.
constexpr ValueName kComponentTypes[] = {
    {0x101, "4:3 Aspect Ratio, 25Hz"},
    {0x102, "16:9 Aspect Ratio With Pan Vectors, 25Hz"},
    {0x103, "16:9 Aspect Ratio Without Pan Vectors, 25Hz"},
    {0x104, "> 16:9 Aspect Ratio, 25Hz"},
    {0x105, "4:3 Aspect Ratio, 30Hz"},
    {0x106, "16:9 Aspect Ratio With Pan Vectors, 30Hz"},
    {0x107, "16:9 Aspect Ratio Without Pan Vectors, 30Hz"},
    {0x108, "> 16:9 Aspect Ratio, 30Hz"},
    {0x109, "4:3 Aspect Ratio, 25Hz"},
    {0x10A, "16:9 Aspect Ratio With Pan Vectors, 25Hz"},
    {0x10B, "16:9 Aspect Ratio Without Pan Vectors, 25Hz"},
    {0x10C, "> 16:9 Aspect Ratio, 25Hz"},
    {0x10D, "4:3 Aspect Ratio, 30Hz"},
    {0x10E, "16:9 Aspect Ratio With Pan Vectors, 30Hz"},
    {0x10F, "16:9 Aspect Ratio Without Pan Vectors, 30Hz"},
    {0x110, "> 16:9 Aspect Ratio, 30Hz"},
    {0x201, "Single Mono Channel"},
    {0x202, "Dual Mono Channel"},
    {0x203, "Stereo (2 Channel)"},
    {0x204, "Multi-lingual, Multi-channel"},
    {0x205, "Surround Sound"},
    {0x240, "Description For the Visually Impaired"},
    {0x241, "For the Hard of Hearing"},
    {0x242, "Receiver-mixed Supplementary Audio"},
    {0x247, "Receiver Mix Audio Description"},
    {0x248, "Broadcaster Mix Audio Description"},
    {0x310, "No Monitor Aspect Ratio Criticality"},
    {0x311, 0x315, "Normal"},
    {0x320, 0x325, "For the Hard of Hearing"},
    {0x501, "4:3 Aspect Ratio, 25Hz"},
    {0x503, "16:9 Aspect Ratio, 25Hz"},
    {0x504, "> 16:9 Aspect Ratio, 25Hz"},
    {0x505, "4:3 Aspect Ratio, 30Hz"},
    {0x507, "16:9 Aspect Ratio, 30Hz"},
    {0x508, "> 16:9 Aspect Ratio, 30Hz"},
    {0x50B, "16:9 Aspect Ratio, 25Hz"},
    {0x50C, "> 16:9 Aspect Ratio, 25Hz"},
    {0x50F, "16:9 Aspect Ratio, 30Hz"},
    {0x510, "> 16:9 Aspect Ratio, 30Hz"},
    {0x580, "Plano-Stereoscopic Frame, 16:9 Aspect Ratio, 25Hz, Side-by-Side"},
    {0x581, "Plano-Stereoscopic Frame, 16:9 Aspect Ratio, 25Hz, Top-and-Bottom"},
    {0x582, "Plano-stereoscopic Frame, 16:9 Aspect Ratio, 30Hz, Side-by-Side"},
    {0x583, "Stereoscopic Frame, 16:9 Aspect Ratio, 30Hz, Top-and-Bottom"},
    {0x601, "Single Mono Channel"},
    {0x603, "Stereo"},
    {0x605, "Surround Sound"},
    {0x640, "Description For the Visually Impaired"},
    {0x641, "For the Hard of Hearing"},
    {0x642, "Receiver-mixed Supplementary Audio"},
    {0x643, "Stereo"},
    {0x644, "Description For the Visually Impaired"},
    {0x645, "For the Hard of Hearing"},
    {0x646, "Receiver-mixed Supplementary Audio"},
    {0x647, 0x64A, "Description For the Visually Impaired"},
};

constexpr ValueName kTeletextTypes[] = {
    {1, "Initial Teletext Page"},
    {2, "Teletext Subtitle Page"},
    {3, "Additional Information Page"},
    {4, "Programme Schedule Page"},
    {5, "Teletext Subtitle Page For Hearing Impaired People"},
};

// This table also steers the parsing: DecodeVbiData splits the data into lines only for the
// services named here. Adding a row therefore changes how that service is read, not just how it is
// labelled.
constexpr ValueName kVbiDataServices[] = {
    {1, "EBU Teletext"}, {2, "Inverted Teletext"}, {4, "VPS"},
    {5, "WSS"},          {6, "Closed Captioning"}, {7, "Monochrome 4:2:2 Samples"}};

constexpr ValueName kScramblingModes[] = {
    {0x01, "DVB-CSA1"},
    {0x02, "DVB-CSA2"},
    {0x03, "DVB-CSA3 (Standard Mode)"},
    {0x04, "DVB-CSA3 (Minimally Enhanced Mode)"},
    {0x05, "DVB-CSA3 (Fully Enhanced Mode)"},
    {0x70, 0x7F, "ATIS defined (ATIS-0800006)"},
    {0x80, 0xFE, "User defined"},
};

// No count is given, so entries are read until the body ends. Each has a service ID, a length and
// that many bytes of data, and a length of 0 leaves an entry without lines.
void DecodeVbiData(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("VBI Data Info");
        const Field service = in.Value("Data Service ID", 8, kVbiDataServices);
        entry.ShowValueOf(service);
        const size_t length = in.Length("Data Service Descriptor Length");
        // An empty name means that the service isn't in the table. Its bytes are passed over as
        // reserved, with the length turned into bits, so that the next entry is found: a length of
        // 3 skips 24 bits.
        if (NameOf(kVbiDataServices, service).empty()) {
            in.Reserved(length * 8);
            continue;
        }
        // For a known service each byte describes one line, 2 + 1 + 5 bits, so the length is also
        // the number of lines.
        for (size_t i = 0; i < length; ++i) {
            const auto line = in.Group("Data Service Info");
            in.Reserved(2);
            in.Value("Field Parity", 1);
            in.Value("Line Offset", 5);
        }
    }
}

// Shared by the two teletext descriptors, whose entries differ only in the name of the group.
// After the language, an entry takes 5 + 3 + 8 bits, two bytes, and entries repeat until the body
// ends.
void DecodeTeletextPages(FieldCursor& in, std::string_view groupName) {
    while (in.HasMore()) {
        const auto entry = in.Group(groupName);
        in.Language();
        entry.ShowValueOf(in.Value("Teletext Type", 5, kTeletextTypes));
        in.Value("Teletext Magazine Number", 3);
        in.Value("Teletext Page Number", 8);
    }
}

// The table holds functions that take just the cursor, so each of the two tags needs a wrapper to
// supply its group name.
void DecodeVbiTeletext(FieldCursor& in) {
    DecodeTeletextPages(in, "VBI Teletext Info");
}

void DecodeTeletext(FieldCursor& in) {
    DecodeTeletextPages(in, "Teletext Info");
}

void DecodeComponent(FieldCursor& in) {
    in.Reserved(4);
    const Field content = in.Value("Stream Content", 4);
    const Field type = in.Value("Component Type", 8);
    // The names depend on both fields, so the two are read before either gets its text. The shift
    // binds tighter than the or: content 1 and type 3 give 0x103, which is "MPEG-2 Video" here and
    // "16:9 Aspect Ratio Without Pan Vectors, 25Hz" in the next line.
    content.SetText(NameOf(kStreamContents, content << 8 | type));
    type.SetText(NameOf(kComponentTypes, content << 8 | type));
    in.Value("Conponent Tag", 8);
    in.Language();
    // The description has no length of its own; it takes the rest of the body and may be absent.
    if (in.HasMore()) in.String8("Text Description", in.BytesLeft());
}

void DecodeSubtitling(FieldCursor& in) {
    constexpr uint64_t kSubtitleContent = 3;
    while (in.HasMore()) {
        const auto entry = in.Group("Subtitling Info");
        in.Language();
        const Field type = in.Value("Subtitling Type", 8);
        // A subtitling type is a component type whose stream content is implied, so the content is
        // supplied as 3 to form the key. Type 0x10 looks up 0x310, "No Monitor Aspect Ratio
        // Criticality", and 0x21 falls in the range from 0x320 to 0x325, "For the Hard of
        // Hearing".
        entry.ShowValueOf(type.SetText(NameOf(kComponentTypes, kSubtitleContent << 8 | type)));
        // The two page IDs complete the entry. Both must be read even if only one is of interest,
        // or the next pass would take the ancillary ID for a language.
        in.Value("Composition Page ID", 16);
        in.Value("Ancillary Page ID", 16);
    }
}

void DecodeMultilingualComponent(FieldCursor& in) {
    in.Value("Component Tag", 8);
    // One tag applies to all the texts that follow, so it is read once, ahead of the names in the
    // various languages.
    MultilingualNames(in, "Component Info", "Text Description Length", "Text");
}

void DecodeScrambling(FieldCursor& in) {
    in.Value("Scrambling Mode", 8, kScramblingModes);
}

// The standard lists these flags from the least significant bit up.
void DecodeAdaptationFieldData(FieldCursor& in) {
    const auto identifier = in.Group("Adaptation Field Data Identifier");
    // Bits 7 down to 3 are reserved and shown one by one, like the flags after them. The loop runs
    // five times, which leaves bits 2, 1 and 0 for the flags: an identifier of 0x02 sets only AU
    // Information.
    for (int bit = 7; bit >= 3; --bit) {
        in.Reserved(1, "'0'");
    }
    in.Value("PVR Assist Information Data Field", 1);
    in.Value("AU Information Data Field", 1);
    in.Value("Announcement Switching Data Field", 1);
}

// The two 16-bit fields are fixed, and any bytes after the first four belong to the CA system and
// are shown as private data.
void DecodeEcmRepetitionRate(FieldCursor& in) {
    in.Value("CA System ID", 16);
    in.Value("ECM Repetition Rate", 16);
    RemainingPrivateData(in);
}

// The decoders get no tag, so a function that served two rows could not tell which descriptor it
// was reading.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x45, "VBI Data Descriptor", DecodeVbiData},
    {0x46, "VBI Teletext Descriptor", DecodeVbiTeletext},
    {0x50, "Component Descriptor", DecodeComponent},
    {0x56, "Teletext Descriptor", DecodeTeletext},
    {0x59, "Subtitling Descriptor", DecodeSubtitling},
    {0x5E, "Multilingual Component Descriptor", DecodeMultilingualComponent},
    {0x65, "Scrambling Descriptor", DecodeScrambling},
    {0x70, "Adaptation Field Data Descriptor", DecodeAdaptationFieldData},
    {0x78, "ECM Repetition Rate Descriptor", DecodeEcmRepetitionRate},
};

}  // namespace

// The array itself is local to this file, and this function is the way to reach it from outside.
// As the array has static storage, a table that refers to it remains valid after the return.
SyntaxTable DvbComponentDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
