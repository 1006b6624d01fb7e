// The DVB extension descriptor, whose first byte chooses its layout (EN 300 468, 6.4).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// The enumerators are the values of the 2-bit transport mode. Modes 2 and 3 have no constant, and
// DecodeImageIcon reads no icon data or URL for them.
enum IconTransport { kIconInline, kIconByUrl };
constexpr ValueName kIconTransportModes[] = {
    {kIconInline, "The Icon is delivered in the icon_data_bytes"},
    {kIconByUrl, "The location of the icon file is identified by URL"},
};
constexpr ValueName kCoordinateSystems[] = {{0, "720x576"}, {1, "1280x720"}, {2, "1920x1080"}};
constexpr ValueName kMixTypes[] = {{0, "Supplementary Stream"}, {1, "Complete And Independent Stream"}};

constexpr ValueName kEditorialClassifications[] = {
    {0, "Main Audio"},
    {1, "Audio Description For the Visually Impaired"},
    {2, "Clean Audio For the Hearing Impaired"},
    {3, "Spoken Subtitles For the Visually Impaired"},
};

constexpr ValueName kReceiverCategories[] = {{0, "All Reveivers"},
                                             {1, "DVB-T2 or DVB-S2 or DVB-C2 capable Receiver Only"}};

// The rows are not contiguous: 4 to 7 and 12 to 15 fit the 4-bit field but have no name. In the
// named ones, values from 8 up are the major changes.
constexpr ValueName kChangeTypes[] = {
    {0, "Message Only"},
    {1, "Minor - Default"},
    {2, "Minor - Multiplex Removed"},
    {3, "Minor - Service Changed"},
    {8, "Major - Default"},
    {9, "Major - Multiplex Frequency Changed"},
    {10, "Major - Multiplex Coverage Changed"},
    {11, "Major - Multiplex Added"},
};

void DecodeIconData(FieldCursor& in) {
    SizedBytes(in, "Icon Data Length", "Icon Data Bytes");
}

// An icon may be split over several descriptors. Number 0 has the header with transport mode,
// position and type, and the later ones have only the icon ID and more data bytes.
void DecodeImageIcon(FieldCursor& in) {
    // Used as a flag: 0 is the first part, and 1 to 15 are continuations.
    const bool continuation = in.Value("Descriptor Number", 4);
    in.Value("Last Descriptor Number", 4);
    in.Reserved(5);
    in.Value("Icon ID", 3);
    if (continuation) return DecodeIconData(in);

    const uint64_t transport = in.Value("Icon Transport Mode", 2, kIconTransportModes);
    // Both branches end on a byte boundary. With a position the mode, the flag and the rest take 2
    // + 1 + 3 + 2 + 12 + 12 = 32 bits, and without one 2 + 1 + 5 = 8. The reserved widths must be
    // kept, or the icon type length would be read from the wrong bits.
    if (in.Flag("Position Flag")) {
        in.Value("Coordinate System", 3, kCoordinateSystems);
        in.Reserved(2);
        in.Value("Icon Horizontal Origin", 12);
        in.Value("Icon Vertical Origin", 12);
    } else {
        in.Reserved(5);
    }
    SizedText(in, "Icon Type Length", "Icon Type");
    if (transport == kIconInline) DecodeIconData(in);
    if (transport == kIconByUrl) SizedText(in, "URL Length", "URL");
}

void DecodeSelectors(FieldCursor& in) {
    ByteList(in, "Selectors", "Selector Byte", in.BytesLeft());
}

void DecodeCpcmDeliverySignalling(FieldCursor& in) {
    in.Value("CPCM Version", 8);
    DecodeSelectors(in);
}

void DecodeCp(FieldCursor& in) {
    in.Value("CP System ID", 16);
    in.Reserved(3);
    in.Value("CP PID", 13);
    in.DumpDataBytes("Private Data", in.BytesLeft());
}

void DecodeCpIdentifier(FieldCursor& in) {
    while (in.HasMore()) {
        in.Value("CP System ID", 16);
    }
}

void DecodeSupplementaryAudio(FieldCursor& in) {
    in.Value("Mix Type", 1, kMixTypes);
    in.Value("Editorial Classification", 5, kEditorialClassifications);
    in.Reserved(1);
    // The presence bit is the left operand, so it is read from the stream in any case. HasMore
    // then keeps a descriptor that ends here from being read for a language it does not have.
    if (in.Value("Language Code Present", 1) && in.HasMore()) in.Language();
    RemainingPrivateData(in);
}

// The fixed part is 96 bits, 12 bytes. The invariant stream adds 32 bits, so one change takes 12
// or 16 bytes.
void DecodeNetworkChange(FieldCursor& in) {
    const auto change = in.Group("Network Change Notify Info");
    change.ShowValueOf(in.Value("Network Change ID", 8));
    in.Value("Network Change Version", 8);
    in.Value("Start Time Of Change", 40);
    in.Value("Change Duration", 24);
    in.Value("Receiver Category", 3, kReceiverCategories);
    // The flag comes in the middle of the fixed part, but the two IDs it announces come after the
    // message ID, so it is kept until then.
    const bool hasInvariantStream = in.Value("Invariant TS Present", 1);
    in.Value("Change Type", 4, kChangeTypes);
    in.Value("Message ID", 8);
    if (!hasInvariantStream) return;
    in.Value("Invariant TS TSID", 16);
    in.Value("Invariant TS ONID", 16);
}

void DecodeNetworkChangeNotify(FieldCursor& in) {
    while (in.HasMore()) {
        const auto cell = in.Group("Cell Info");
        cell.ShowValueOf(in.Value("Cell ID", 16));
        // The limit belongs to one cell and ends with the body of the outer loop. The inner
        // HasMore therefore stops at the end of this cell's changes, and the outer one looks at
        // the whole descriptor again.
        const auto loop = in.Limit(in.Length("Loop Length"));
        while (in.HasMore()) {
            DecodeNetworkChange(in);
        }
    }
}

void DecodeMessage(FieldCursor& in) {
    in.Value("Message ID", 8);
    in.Language();
    in.String8("Message", in.BytesLeft());
}

// The levels add up. Depth 0 reads nothing, depth 1 reads 8 bits, depth 2 reads 8 + 8, and depth 3
// reads 8 + 8 + 16 = 32.
void DecodeRegionCodes(FieldCursor& in, uint64_t depth) {
    if (depth >= 1) in.Value("Primary Region Code", 8);
    if (depth >= 2) in.Value("Secondary Region Code", 8);
    if (depth >= 3) in.Value("Tertiary Region Code", 16);
}

void DecodeTargetRegion(FieldCursor& in) {
    in.Language("Country Code");
    while (in.HasMore()) {
        const auto region = in.Group("Region Info");
        in.Reserved(5);
        // A region may name its own country. Without the flag only the country code at the head of
        // the descriptor is there to go by.
        const bool hasCountry = in.Flag("Country Code Flag");
        const uint64_t depth = in.Value("Rgion Depth", 2);
        if (hasCountry) in.Language("Country Code");
        DecodeRegionCodes(in, depth);
    }
}

void DecodeTargetRegionName(FieldCursor& in) {
    in.Language("Country Code");
    in.Language();
    while (in.HasMore()) {
        const auto region = in.Group("Region Info");
        const uint64_t depth = in.Value("Region Depth", 2);
        // The 2-bit depth and the 6-bit length share one byte, hence the explicit width. The
        // length is read first because it is an argument of String8, and the name can be at most
        // 63 bytes long.
        region.ShowValueOf(in.String8("Region Name", in.Length("Region Name Length", 6)));
        // In this descriptor the primary code is present even at depth 0, unlike in
        // DecodeTargetRegion. Raising 0 to 1 makes the shared function read it. The template
        // argument is needed because uint64_t and int would not deduce to one type.
        DecodeRegionCodes(in, std::max<uint64_t>(depth, 1));
    }
}

void DecodeServiceRelocated(FieldCursor& in) {
    in.Value("Old Original Network ID", 16);
    in.Value("Old TS ID", 16);
    in.Value("Old Service ID", 16);
}

void DecodeXaitPid(FieldCursor& in) {
    if (in.HasMore()) in.Value("XAIT PID", 16);
}

void DecodeVideoDepthRange(FieldCursor& in) {
    constexpr uint64_t kDisparityHint = 0;
    while (in.HasMore()) {
        const auto range = in.Group("Range Info");
        const Field type = in.Value("Range Type", 8);
        if (type == kDisparityHint) {
            // Type 0 is the only one named here. Its two 12-bit hints fill 3 bytes, while the
            // bytes of other types are listed as they are.
            type.SetText("Production Disparity Hint");
            in.Length("Range Length");
            const auto hint = in.Group("Productin Disparty Hint Info");
            in.Value("Video Max Disparity Hint", 12);
            in.Value("Video Min Disparity Hint", 12);
        } else {
            SizedBytes(in, "Range Length", "Range Selector Bytes");
        }
        range.ShowValueOf(type);
    }
}

// The flags and numbers take 5 + 3 + 5 + 3 + 7 + 1 = 24 bits. The stream count is shown as sent,
// so a value of 2 stands for three streams.
void DecodeT2mi(FieldCursor& in) {
    in.Reserved(5, "0");
    in.Value("T2MI Stream ID", 3);
    in.Reserved(5, "0");
    in.Value("Num T2MI Streams Minus One", 3);
    in.Reserved(7, "0");
    in.Value("PCR ISCR Common Clock Flag", 1);
    if (in.HasMore()) in.Reserved(in.BitsLeft(), "0");
}

constexpr DescriptorSyntax kExtensions[] = {
    {0x00, "Image Icon Descriptor", DecodeImageIcon},
    {0x01, "CPCM Delivery Signalling Descriptor", DecodeCpcmDeliverySignalling},
    {0x02, "CP Descriptor", DecodeCp},
    {0x03, "CP Identifier Descriptor", DecodeCpIdentifier},
    {0x06, "Supplementary Audio Descriptor", DecodeSupplementaryAudio},
    {0x07, "Network Change Notify Descriptor", DecodeNetworkChangeNotify},
    {0x08, "Message Descriptor", DecodeMessage},
    {0x09, "Target Region Descriptor", DecodeTargetRegion},
    {0x0A, "Target Region Name Descriptor", DecodeTargetRegionName},
    {0x0B, "Service Relocated Descriptor", DecodeServiceRelocated},
    {0x0C, "XAIT PID Descriptor", DecodeXaitPid},
    {0x10, "Video Depth Range Descriptor", DecodeVideoDepthRange},
    {0x11, "T2MI Descriptor", DecodeT2mi},
};

// This row is reached by its address and not by a search, so its tag of 0 does not clash with the
// image icon, which has the real tag 0x00.
constexpr DescriptorSyntax kUnknownExtension = {0, kUserDefinedDescriptor, DecodeSelectors};

// The search runs from the general extensions to the delivery systems and then to the fallback, so
// syntax is never null when it is used. Tag 0x04 is missing in kExtensions and is found as T2 in
// the second table. A tag in neither is shown as user defined with its bytes as selectors.
void DecodeExtension(FieldCursor& in) {
    const Field tag = in.Value("Descriptor Tag Extension", 8);
    const DescriptorSyntax* syntax = FindSyntax(kExtensions, tag);
    // The pointer is used after the temporary table object is gone, so the rows must have static
    // storage, as those of DvbDeliveryExtensions do.
    if (!syntax) syntax = FindSyntax(DvbDeliveryExtensions(), tag);
    if (!syntax) syntax = &kUnknownExtension;
    tag.SetText(syntax->name);
    syntax->decode(in);
}

// All extensions share the outer tag 0x7F, so one row is enough here and the choice is left to
// DecodeExtension.
constexpr DescriptorSyntax kDescriptors[] = {{0x7F, "Extension Descriptor (User Defined)", DecodeExtension}};

}  // namespace

SyntaxTable DvbExtensionDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
