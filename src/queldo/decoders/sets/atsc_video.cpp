// The descriptors of stereoscopic and HEVC video in ATSC (ISO/IEC 13818-1, A/71).
#include "common/stream_type.h"
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// Decodes the stereoscopic, HEVC and component list descriptors of ATSC video. Many fields exist
// only when an earlier flag, tag or length says so, so the decoders branch on values just read.
// The most involved path runs from DecodeComponentList to DecodeStreamInfoDetails, which picks a
// layout by stream type, length and number of components. DecodeUpsamplingFactors serves both the
// stereoscopic descriptor and the stereoscopic details of a component.
constexpr ValueName kStereoscopicServiceTypes[] = {
    {1, "Monoscopic service"}, {2, "Frame compatible service"}, {3, "Service compatible service"}};
constexpr ValueName kBaseViews[] = {{0, "Additional View"}, {1, "Base View"}};
constexpr ValueName kLeftViews[] = {{0, "Right"}, {1, "Left"}};
constexpr ValueName kUsableAs2d[] = {{0, "only 3D"}, {1, "usable as 2D"}};
// The last row covers a range, both ends included; the table names the horizontal and the vertical
// factor alike.
constexpr ValueName kUpsamplingFactors[] = {
    {1, "Unspecified"},      {2, "Same As Base View"}, {3, "3/4 Of Base View"},
    {4, "2/3 Of Base View"}, {5, "1/2 of Base View"},  {9, 15, "User Private"},
};
constexpr ValueName kHevcTiers[] = {{0, "Main"}, {1, "High"}};
constexpr ValueName kHevcProfiles[] = {{1, "Main"}, {2, "Main 10"}, {3, "Main Still Picture"}};
constexpr ValueName kHevcLevels[] = {{150, "Lv 5/ 3840x2160@30p"}, {153, "Lv 5.1/ 3840x2160@60p"}};
constexpr ValueName kAvcProfiles[] = {
    {1, "Baseline (profile_idc = 66)"}, {2, "Main (profile_idc = 77)"}, {3, "Hgih (profile_idc = 100)"}};
constexpr ValueName kCaptionDataRates[] = {{0, "9600 bps"}};

void DecodeStereoscopicProgramInfo(FieldCursor& in) {
    in.Reserved(5);
    in.Value("Stereoscopic Service Type", 3, kStereoscopicServiceTypes);
}

void DecodeUpsamplingFactors(FieldCursor& in) {
    in.Value("Horizontal Upsampling Factor", 4, kUpsamplingFactors);
    in.Value("Vertical Upsampling Factor", 4, kUpsamplingFactors);
}

void DecodeStereoscopicVideoInfo(FieldCursor& in) {
    in.Reserved(7);
    const bool baseView = in.Flag("Base Video Flag", kBaseViews);
    in.Reserved(7);
    // The flag decides both the meaning of the next bit and the length: a base view ends after two
    // bytes, while an additional view has a third byte with the upsampling factors.
    if (baseView) {
        in.Flag("Leftview Flag", kLeftViews);
    } else {
        in.Flag("Usable As 2D", kUsableAs2d);
        DecodeUpsamplingFactors(in);
    }
}

void DecodeProfileCompatibility(FieldCursor& in) {
    const auto flags = in.Group("Profile Compatibility Indication");
    // The 32 flags make up four bytes and are numbered from 00 in the order they are read, so 00
    // is the most significant bit.
    for (int i = 0; i < 32; ++i) {
        in.Flag(fmt::sprintf("Indicatior - %02u", i));
    }
}

void DecodeHevc(FieldCursor& in) {
    in.Value("Profile Space", 2).SetText("'00'");
    in.Flag("Tier Flag", kHevcTiers);
    in.Value("Profile IDC", 5, kHevcProfiles);
    DecodeProfileCompatibility(in);
    in.Flag("Progressive Source Flag");
    in.Flag("Interlaced Source Flag");
    in.Flag("Non-Packed Constraint Flag");
    in.Flag("Frame Only Constraint Flag");
    // These 44 bits and the four flags before them make six bytes, which puts the level on a byte
    // border.
    in.Reserved(44, "All '0'");
    in.Value("Level IDC", 8, kHevcLevels);
    const bool temporalSubset = in.Flag("Temporal Layer Subset Flag");
    in.Flag("HEVC Still Present Flag");
    in.Flag("HEVC 24hr Picture Present Flag");
    in.Reserved(5, "'11111'");
    // Without a temporal subset the descriptor is complete at 13 bytes. With one, two more bytes
    // follow, each with 5 reserved bits and a 3-bit ID.
    if (!temporalSubset) return;
    in.Reserved(5, "'11111'");
    in.Value("Temporal ID Min", 3);
    in.Reserved(5, "'11111'");
    in.Value("Temporal ID Max", 3);
}

void DecodeHevcTimingAndHrd(FieldCursor& in) {
    in.Flag("HRD Management Valid Flag");
    in.Reserved(6, "'111111'");
    // The body may be just this one byte. With the flag set, it is 6 bytes long for a 90 kHz clock
    // and 14 otherwise, as N and K add four bytes each.
    if (!in.Flag("Picture And Timing Info Present Flag")) return;
    const bool clockOf90kHz = in.Flag("90kHz Flag");
    in.Reserved(7, "'1111111'");
    if (!clockOf90kHz) {
        in.Count("N", 32);
        in.Count("K", 32);
    }
    in.Value("Num Units In Tick", 32);
}

void DecodeExtension(FieldCursor& in) {
    constexpr uint64_t kHevcTimingAndHrd = 3;
    // The descriptor tag only says that this is an extension; the first byte of the body holds a
    // second tag that selects the syntax.
    const Field tag = in.Value("Extension Descriptor Tag", 8);
    if (tag == kHevcTimingAndHrd) {
        tag.SetText("HEVC Timing And HRD Descriptor");
        DecodeHevcTimingAndHrd(in);
    } else {
        tag.SetText(kUserDefinedDescriptor);
        RemainingPrivateData(in);
    }
}

void DecodeStereoscopicDetails(FieldCursor& in) {
    in.Reserved(6, "'111111'");
    if (in.Flag("Base Video Flag")) {
        in.Flag("Leftview Flag");
    } else {
        in.Flag("Usable As 2D");
        // The details may be one byte long, and then there are no factors. HasMore sees this
        // through the limit that DecodeStreamInfoDetails has set.
        if (in.HasMore()) DecodeUpsamplingFactors(in);
    }
}

void DecodeStreamInfoDetails(FieldCursor& in, size_t length, uint64_t streamType, bool alone) {
    const auto details = in.Group("Stream Info Details");
    const auto limit = in.Limit(length);
    const bool avc = streamType == StreamType::H264;
    // The order of the tests matters, as the layouts overlap in length. Two bytes of H.264 details
    // are stereoscopic when the list has several components, but hold profile, level and caption
    // rate when the component is alone. One byte that isn't stereoscopic is profile and level for
    // any stream type, and anything else is private data.
    if (!alone && (avc || streamType == StreamType::H264AdditionalView) && length <= 2) {
        DecodeStereoscopicDetails(in);
    } else if (avc && length == 2) {
        in.Value("AVC Profile", 2, kAvcProfiles);
        in.Value("Level IDC", 6);
        in.Value("Caption Data Rate", 3, kCaptionDataRates);
        in.Reserved(5);
    } else if (length == 1) {
        in.Value("Profile", 2, kAvcProfiles);
        in.Value("Level", 3);
        in.Reserved(3);
    } else {
        RemainingPrivateData(in);
    }
}

void DecodeComponentList(FieldCursor& in) {
    in.Value("Alternate", 1);
    const uint64_t count = in.Count("Component Count", 7);
    for (uint64_t i = 0; i < count; ++i) {
        const auto component = in.Group("Component Info");
        const Field streamType = in.Read("Stream Type", 8, FieldKind::StreamType);
        // The position in the list gives the role: the first component is the primary one and all
        // later ones are alternates.
        component.ShowValueOf(streamType).SetText(i == 0 ? "Primary" : "Alternate");
        in.Value("Format Identifier", 32);
        const size_t length = in.Length("Length Of Details");
        // The caller keeps a length of 0 out, so the test for at most 2 in DecodeStreamInfoDetails
        // means 1 or 2. The last argument is true when this is the only component.
        if (length > 0) DecodeStreamInfoDetails(in, length, streamType, count == 1);
    }
}

constexpr DescriptorSyntax kDescriptors[] = {
    {0x35, "Stereoscopic Program Info Descriptor", DecodeStereoscopicProgramInfo},
    {0x36, "Stereoscopic Video Info Descriptor", DecodeStereoscopicVideoInfo},
    {0x38, "HEVC Descriptor", DecodeHevc},
    {0x3F, "Extension Descriptor", DecodeExtension},
    {0xBB, "Component List Descriptor", DecodeComponentList},
};

}  // namespace

SyntaxTable AtscVideoDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
