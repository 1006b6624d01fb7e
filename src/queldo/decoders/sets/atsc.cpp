// The ATSC descriptors of channels and events (A/65, A/57).
#include "queldo/decoders/descriptor_syntax.h"
#include "queldo/decoders/multiple_string.h"

namespace strevan {
namespace {

// Turns the bodies of ATSC descriptors into named fields, with a small decoder for each syntax.
// The decoders read forward through the FieldCursor they are given, so the order and width of the
// reads are the format itself: a read that is dropped or resized shifts everything after it.
// Groups and limits live in local objects and end with the block that holds them. AtscDescriptors
// hands out kDescriptors, which pairs each tag with a display name and a decoder. The two DCC
// requests differ only in their labels and share one body.
constexpr ValueName kCaptionTypes[] = {{0, "EIA-608"}, {1, "EIA-708"}};
constexpr ValueName kAspectRatios[] = {{0, "4:3"}, {1, "16:9"}};
constexpr ValueName kContentIdSystems[] = {{0, "ISAN (ISO 15706[1]"}, {1, "V-ISAN (ISO 20925-1[2]"}};
constexpr ValueName k3dChannelTypes[] = {{4, "IP Hybrid 3DTV Service"}};
constexpr ValueName kUhdServiceTypes[] = {{1, "4K UHDTV Service"}};

void DecodeStuffing(FieldCursor& in) {
    RemainingValue(in, "Stuffing Bytes");
}

void DecodeCaptionService(FieldCursor& in) {
    in.Reserved(3);
    // The count alone ends the loop, so zero services leave no entries. After its language, each
    // entry takes 24 more bits: 8 for the type and the number or field, then 16 for the flags and
    // the reserved tail.
    for (uint64_t services = in.Count("Number Of Services", 5); services > 0; --services) {
        const auto entry = in.Group("Caption Service Info");
        entry.ShowValueOf(in.Language("Language"));
        const bool digital = in.Value("CC Type", 1, kCaptionTypes);
        in.Reserved(1);
        // Both branches must consume six bits, either a 6-bit service number or 5 reserved bits
        // and a 1-bit field, because Easy Reader follows at the same position in both cases.
        if (digital) {
            in.Value("Caption Service Number", 6);
        } else {
            in.Reserved(5);
            in.Value("Line21 Field", 1);
        }
        in.Value("Easy Reader", 1);
        in.Value("Wide Aspect Ratio", 1, kAspectRatios);
        in.Value("Code", 1);
        in.Reserved(13);
    }
}

void DecodeContentAdvisory(FieldCursor& in) {
    in.Reserved(2, "'11'");
    for (uint64_t regions = in.Count("Rating Region Count", 6); regions > 0; --regions) {
        const auto region = in.Group("Rating Region Info");
        region.ShowValueOf(in.Value("Rating Region", 8));
        // The dimensions of a region come before its description text, so they must all be read to
        // reach the text length. Each one takes 8 + 4 + 4 bits, two bytes, and a region with none
        // goes straight to its text.
        for (uint64_t dimensions = in.Count("Rated Dimensions", 8); dimensions > 0; --dimensions) {
            const auto dimension = in.Group("Rated Dimension Info");
            in.Value("Rating Dimension J", 8);
            in.Reserved(4);
            in.Value("Rating Value", 4);
        }
        // The length is read while the arguments are evaluated, so the cursor already stands at
        // the text when the call begins.
        DecodeMultipleStringStructure(in, "Rating Description Text", in.Length("Rating Description Length"));
    }
}

void DecodeConditionalAccess(FieldCursor& in) {
    in.Value("CA System ID", 16);
    RemainingPrivateData(in);
}

void DecodeParameterizedService(FieldCursor& in) {
    constexpr uint64_t k3dTv = 1;
    const Field tag = in.Value("Application Tag", 8);
    // The layout of the data depends on the tag, so data under another tag is shown whole and not
    // split into fields.
    if (tag != k3dTv) return RemainingValue(in, "Application Data");
    tag.SetText("3DTV");
    const auto data = in.Group("Application Data");
    in.Reserved(3);
    // The channel type is also shown on the group, so that it can be read without opening the
    // fields. With the 3 reserved bits it fills one byte.
    data.ShowValueOf(in.Value("3D Channel Type", 5, k3dChannelTypes));
    RemainingValue(in, "Reserved");
}

void DecodeExtendedChannelName(FieldCursor& in) {
    DecodeMultipleStringStructure(in, "Long Channel Name Text", in.BytesLeft());
}

void DecodeServiceLocation(FieldCursor& in) {
    in.Reserved(3);
    in.Read("PCR PID", 13, FieldKind::Clock);
    // After the stream type come 3 reserved bits and a 13-bit PID, which fill two bytes, and then
    // the language.
    for (uint64_t elements = in.Count("Number Of Elements", 8); elements > 0; --elements) {
        const auto element = in.Group("ES Info", FieldKind::StreamType);
        element.ShowValueOf(in.Read("Stream Type", 8, FieldKind::StreamType));
        in.Reserved(3);
        in.Value("ES PID", 13);
        in.Language();
    }
}

void DecodeTimeShiftedService(FieldCursor& in) {
    in.Reserved(3, "'111'");
    // Each service takes 6 + 10 + 4 + 10 + 10 = 40 bits, so an entry is five bytes although its
    // fields cross byte borders.
    for (uint64_t services = in.Count("Number Of Services", 5); services > 0; --services) {
        const auto entry = in.Group("Service Info");
        entry.ShowValueOf(in.Reserved(6, "'11111'"));
        in.Value("Time Shift", 10);
        in.Reserved(4, "'1111'");
        in.Value("Major Channel Number", 10);
        in.Value("Minor Channel Number", 10);
    }
}

void DecodeComponentName(FieldCursor& in) {
    DecodeMultipleStringStructure(in, "Component Name String", in.BytesLeft());
}

// The request gives the prefix of all three labels: "DCC Arriving Request" yields "DCC Arriving
// Request Type", and likewise for the text and its length.
void DecodeDccRequest(FieldCursor& in, const std::string& request) {
    in.Value(request + " Type", 8);
    DecodeMultipleStringStructure(in, request + " Text", in.Length(request + " Text Length"));
}

void DecodeDccDepartingRequest(FieldCursor& in) {
    DecodeDccRequest(in, "DCC Departing Request");
}

void DecodeDccArrivingRequest(FieldCursor& in) {
    DecodeDccRequest(in, "DCC Arriving Request");
}

void DecodeRedistributionControl(FieldCursor& in) {
    RemainingValue(in, "RC Information");
}

void DecodePrivateInfoDetails(FieldCursor& in, uint64_t type, size_t length) {
    constexpr uint64_t kChannelFlags = 1;
    const auto details = in.Group("Private Info Details");
    // The limit confines HasMore and the final read to this entry. Without it,
    // RemainingPrivateData would run on into the entries that follow. It must stay in a named
    // variable to last until the function returns.
    const auto limit = in.Limit(length);
    // An entry of type 1 may still have length 0, and then no flags are read. When present, they
    // take 1 + 1 + 6 bits, one byte, and whatever is left of the entry is shown as private data.
    if (type == kChannelFlags && in.HasMore()) {
        details.ShowValueOf(in.Flag("Hidden"));
        in.Flag("Hide Guide");
        in.Value("Service Type", 6);
    }
    RemainingPrivateData(in);
}

void DecodePrivateInformation(FieldCursor& in) {
    constexpr uint64_t kTta0 = 0x54544130;
    const Field format = in.Value("Format Identifier", 32);
    // The constant is the four ASCII characters read as one big-endian number: 0x54 'T', 0x54 'T',
    // 0x41 'A', 0x30 '0'.
    if (format == kTta0) format.SetText("TTA0");
    for (uint64_t entries = in.Count("Private Info Count", 8); entries > 0; --entries) {
        const auto entry = in.Group("Private Info");
        const Field type = in.Value("Private Info Type", 8);
        entry.ShowValueOf(type);
        // The type goes along because it decides how the details are read; the length is consumed
        // before the call.
        DecodePrivateInfoDetails(in, type, in.Length("Private Info Length"));
    }
}

void DecodeContentIdentifier(FieldCursor& in) {
    const auto structure = in.Group("Content ID Structure");
    structure.ShowValueOf(in.Value("ID System", 8, kContentIdSystems));
    OptionalBytes(in, "ID Length", "Content Identifier");
}

void DecodeUhdServiceInfo(FieldCursor& in) {
    in.Value("UHD Service Type", 4, kUhdServiceTypes);
    in.Reserved(4);
}

// Decoders are bound to tags only here, so a new syntax needs both a function and a row.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x80, "Stuffing Descriptor", DecodeStuffing},
    {0x86, "Caption Service Descriptor", DecodeCaptionService},
    {0x87, "Content Advisory Descriptor", DecodeContentAdvisory},
    {0x88, kUserDefinedDescriptor, DecodeConditionalAccess},
    {0x8D, "Parameterized Service Descriptor", DecodeParameterizedService},
    {0xA0, "Extended Channel Name Descriptor", DecodeExtendedChannelName},
    {0xA1, "Service Location Descriptor", DecodeServiceLocation},
    {0xA2, "Time Shifted Service Descriptor", DecodeTimeShiftedService},
    {0xA3, "Component Name Descriptor", DecodeComponentName},
    {0xA8, "DCC Departing Request Descriptor", DecodeDccDepartingRequest},
    {0xA9, "DCC Arriving Request Descriptor", DecodeDccArrivingRequest},
    {0xAA, "Redistribution Control Descriptor", DecodeRedistributionControl},
    {0xAD, "ATSC Private Information Descriptor", DecodePrivateInformation},
    {0xB6, "Content Identifier Descriptor", DecodeContentIdentifier},
    {0xD1, "UHD Service Info Descriptor", DecodeUhdServiceInfo},
};

}  // namespace

// The array has static storage, so a table that refers to it stays valid after the return.
SyntaxTable AtscDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
