// The DVB descriptors of services (EN 300 468, 6.2).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// A row with one number names a single value, and a row with two names an inclusive range, so 0x90
// falls under "User Defined" while 0xFF has no row. The gaps, such as 0x09 and 0x12 to 0x15, have
// no name here. Both the service list and the service descriptor look types up in this table.
constexpr ValueName kServiceTypes[] = {
    {0x01, "Digital TV"},
    {0x02, "Digital Radio Sound"},
    {0x03, "Teletext"},
    {0x04, "NVOD Reference"},
    {0x05, "NVOD Time-shifted"},
    {0x06, "Mosaic"},
    {0x07, "FM Radio"},
    {0x08, "DVB SRM"},
    {0x0A, "Advanced Codec Digital Radio Sound"},
    {0x0B, "Advanced Codec Mosaic"},
    {0x0C, "Data Broadcast"},
    {0x0D, "Common Interface Usage"},
    {0x0E, "RCS Map"},
    {0x0F, "RCS FLS"},
    {0x10, "DVB MHP"},
    {0x11, "MPEG-2 HD Digital TV"},
    {0x16, "Advanced Codec SD Digital TV"},
    {0x17, "Advanced Codec SD Time-shifted"},
    {0x18, "Advanced Codec SD Reference"},
    {0x19, "Advanced Codec HD Digital TV"},
    {0x1A, "Advanced Codec HD NVOD Time-shifted"},
    {0x1B, "Advanced Codec HD NVOD Reference"},
    {0x1C, "Advanced Codec Frame Compatible Plano-stereoscopic HD Digital TV"},
    {0x1D, "Advanced Codec Frame Compatible Plano-stereoscopic HD NVOD Time-shifted"},
    {0x1E, "Advanced Codec Frame Compatible Plano-steereoscopic HD NVOD Reference"},
    {0x80, 0xFE, "User Defined"},
};

// The coded number is one less than the count it stands for: 0 is one cell and 7 is eight, the
// most that three bits can express.
constexpr ValueName kMosaicCells[] = {{0, "One Cell"},    {1, "Two Cells"},  {2, "Three Cells"},
                                      {3, "Four Cells"},  {4, "Five Cells"}, {5, "Six Cells"},
                                      {6, "Seven Cells"}, {7, "Eight Cells"}};
constexpr ValueName kCellPresentations[] = {
    {0, "Undefined"}, {1, "Video"}, {2, "Still Picture"}, {3, "Graphics/Text"}};

// The values are the coded ones, counting up from 1, and DecodeLogicalCell compares them with the
// number it read. The order matters there, because it tests a range from kServiceRelated to
// kEventRelated.
enum CellLinkage { kBouquetRelated = 1, kServiceRelated, kMosaicRelated, kEventRelated };
constexpr ValueName kCellLinkages[] = {
    {0, "Undefined"},
    {kBouquetRelated, "Bouquet Related"},
    {kServiceRelated, "Service Related"},
    {kMosaicRelated, "Other Mosaic Related"},
    {kEventRelated, "Event Related"},
};

// The index of a row equals its value, which DecodeAnnouncementIndicator relies on when it walks
// the table by size. The same values also appear as a plain 4-bit number in the reference entries.
constexpr ValueName kAnnouncementTypes[] = {
    {0, "Emergency Alarm"}, {1, "Road Traffic Flash"}, {2, "Public Transport Flash"}, {3, "Warning Message"},
    {4, "News Flash"},      {5, "Weather Flash"},      {6, "Event Announcement"},     {7, "Personal Call"},
};

// Values 1 to 3 are followed by the address of a service and a component tag; 0 is not, since the
// usual audio stream needs no pointer.
constexpr ValueName kAnnouncementReferences[] = {
    {0, "Announcement is broadcast in the usual audio stream of the service"},
    {1, "Announcement is broadcast in a separate audio stream that is part of the service"},
    {2, "Announcement is broadcast by means of a different service within the same transport stream"},
    {3, "Announcement is broadcast by means of a different service within a different transport stream"},
};

// Entries are three bytes each and run to the end of the descriptor, so an empty descriptor gives
// no groups.
void DecodeServiceList(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Service Info");
        entry.ShowValueOf(in.Value("Service ID", 16));
        // The group gets the name of the service type as its text, so an entry can be understood
        // without opening it.
        entry.SetText(in.Value("Service Type", 8, kServiceTypes).Get().text);
    }
}

void DecodeService(FieldCursor& in) {
    in.Value("Service Type", 8, kServiceTypes);
    OptionalText(in, "Service Provider Name Length", "Service Provider Name");
    OptionalText(in, "Service Name Length", "Service Name");
}

// One flag applies to all the countries that follow. The seven reserved bits complete its byte, so
// that the codes start on a byte boundary.
void DecodeCountryAvailability(FieldCursor& in) {
    in.Flag("Country Availability Flag");
    in.Reserved(7);
    while (in.HasMore()) {
        // Country codes are read with the language reader, under another label.
        in.Language("Country Code");
    }
}

// Each entry takes six bytes. The three numbers are kept as they are read, because the text of the
// group repeats them as four hex digits each: a service ID of 26 becomes 0x001A.
void DecodeNvodReference(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("NVOD Reference Info");
        const uint64_t stream = in.Value("TS ID", 16);
        const uint64_t network = in.Value("Original Network ID", 16);
        const uint64_t service = in.Value("Service ID", 16);
        entry.SetText(fmt::sprintf("TS ID = 0x%04X/ Original Network ID = 0x%04X/ Service ID = 0x%04X",
                                   stream, network, service));
    }
}

void DecodeTimeShiftedService(FieldCursor& in) {
    in.Value("Reference Service ID", 16);
}

// Shared by the mosaic and announcement decoders. The original network comes first here, whereas
// an NVOD reference puts the transport stream first, so the two layouts can't be swapped.
void DecodeServiceTriplet(FieldCursor& in) {
    in.Value("Original Network ID", 16);
    in.Value("TS ID", 16);
    in.Value("Service ID", 16);
}

// Reads one logical cell: a 16-bit head (6 + 7 + 3), a list of elementary cells, then a linkage
// whose value decides which IDs follow.
void DecodeLogicalCell(FieldCursor& in) {
    const auto logical = in.Group("Cell Info");
    logical.ShowValueOf(in.Value("Logical Cell ID", 6));
    in.Reserved(7);
    in.Value("Logical Cell Presentation Info", 3, kCellPresentations);
    // The length counts bytes, and each elementary cell fills exactly one (2 reserved bits and a
    // 6-bit ID), so it serves as the number of cells too. A length of 3 gives three groups, and 0
    // gives none.
    for (uint64_t cells = in.Length("Elementary Cell Field Length"); cells > 0; --cells) {
        const auto elementary = in.Group("Cell Info");
        in.Reserved(2);
        elementary.ShowValueOf(in.Value("Elementary Cell ID", 6));
    }
    const uint64_t linkage = in.Value("Cell Linkage Info", 8, kCellLinkages);
    // Linkage 1 is followed by a bouquet ID alone, 2 and 3 by a service triplet, and 4 by a
    // triplet and an event ID. With 0 or a value above 4 nothing more is read, and the next
    // logical cell starts at once.
    if (linkage == kBouquetRelated) in.Value("Bouquet ID", 16);
    if (linkage >= kServiceRelated && linkage <= kEventRelated) DecodeServiceTriplet(in);
    if (linkage == kEventRelated) in.Value("Event ID", 16);
}

// The first byte holds the entry point bit and the two grid dimensions. Logical cells of varying
// size then follow until the data runs out, so an error in the size of one would shift all later
// ones.
void DecodeMosaic(FieldCursor& in) {
    in.Value("Mosaic Entry Point", 1);
    in.Count("Number Of Horizontal Elementary Cells", 3, kMosaicCells);
    in.Reserved(1);
    in.Count("Number Of Vertical Elementary Cells", 3, kMosaicCells);
    while (in.HasMore()) {
        DecodeLogicalCell(in);
    }
}

void DecodeCaIdentifier(FieldCursor& in) {
    while (in.HasMore()) {
        in.Value("CA System ID", 16);
    }
}

// Three bytes of flags and lengths come first, then the five strings in the same order as their
// lengths. All lengths must therefore be read and kept before the first string.
void DecodeTelephone(FieldCursor& in) {
    in.Reserved(2);
    in.Value("Foreign Availability", 1);
    in.Value("Connection Type", 5);
    in.Reserved(1);
    const size_t prefix = in.Length("Country Prefix Length", 2);
    const size_t international = in.Length("International Area Code Length", 3);
    const size_t operatorCode = in.Length("Operator Code Length", 2);
    in.Reserved(1);
    const size_t national = in.Length("National Area Code Length", 3);
    const size_t core = in.Length("Core Number Length", 4);
    in.String8("Country Prefix", prefix);
    in.String8("International Area Code", international);
    in.String8("Operator Code", operatorCode);
    in.String8("National Area Code", national);
    in.String8("Core Number", core);
}

// Each entry is a language followed by two texts with their own lengths, so entries differ in size
// and can only be found by reading them in turn.
void DecodeMultilingualServiceName(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Service Name Info");
        entry.ShowValueOf(in.Language());
        SizedText(in, "Service Provider Name Length", "Service Provider Name");
        SizedText(in, "Service Name Length", "Service Name");
    }
}

void DecodeServiceMove(FieldCursor& in) {
    in.Value("New Original Network ID", 16);
    in.Value("New TS ID", 16);
    in.Value("New Service ID", 16);
}

// The descriptor may stop after the broadcast ID or after the selector bytes, and each check ends
// the decoding there instead of reading fields that are not present.
void DecodeDataBroadcast(FieldCursor& in) {
    in.Value("Data Broadcast ID", 16);
    if (!in.HasMore()) return;
    in.Value("Component Tag", 8);
    OptionalBytes(in, "Selector Length", "Selector Bytes");
    if (!in.HasMore()) return;
    in.Language();
    OptionalText(in, "Text Length", "Text");
}

// Announcement type n is bit n of the indicator, so the last type comes first.
void DecodeAnnouncementIndicator(FieldCursor& in) {
    // This is a function of its own so that the group object goes out of scope before the caller
    // opens a group for each reference.
    const auto indicator = in.Group("Announcement Support Indicator");
    in.Reserved(8);
    // The decrement happens inside the test, so the unsigned index runs from 7 down to 0 and stops
    // without being used after it wraps.
    for (size_t type = std::size(kAnnouncementTypes); type-- > 0;) {
        in.Flag(NameOf(kAnnouncementTypes, type));
    }
}

void DecodeAnnouncementSupport(FieldCursor& in) {
    DecodeAnnouncementIndicator(in);
    while (in.HasMore()) {
        const auto entry = in.Group("Reference Info");
        entry.ShowValueOf(in.Value("Announcement Type", 4, kAnnouncementTypes));
        in.Reserved(1);
        const uint64_t reference = in.Value("Reference Type", 3, kAnnouncementReferences);
        // Only references 1 to 3 carry a triplet and a component tag, seven bytes in all. For
        // other values the entry ends after its first byte, and the next one begins there.
        if (reference < 1 || reference > 3) continue;
        DecodeServiceTriplet(in);
        in.Value("Component Tag", 8);
    }
}

void DecodeServiceIdentifier(FieldCursor& in) {
    // There is no length field, so the identifier takes all bytes up to the end of the descriptor.
    in.String8("Textual Service Identifier Bytes", in.BytesLeft());
}

void DecodeServiceAvailability(FieldCursor& in) {
    in.Flag("Availability Flag");
    in.Reserved(7);
    while (in.HasMore()) {
        in.Value("Cell ID", 16);
    }
}

void DecodeDefaultAuthority(FieldCursor& in) {
    RemainingValue(in, "Default Authority Bytes");
}

void DecodeFtaContentManagement(FieldCursor& in) {
    in.Value("User Defined", 1);
    in.Reserved(3);
    in.Value("Do Not Scramble", 1);
    in.Value("Control Remote Access Over Internet", 2);
    in.Value("Do Not Apply Revocation", 1);
}

// Ties each tag to its name and decoder; a decoder in this set is reached through its row or from
// another decoder. Tags have meaning only within a set: 0x41 is the service list here, but RAR
// Over IP in the RNT set.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x41, "Service List Descriptor", DecodeServiceList},
    {0x48, "Service Descriptor", DecodeService},
    {0x49, "Country Availability Descriptor", DecodeCountryAvailability},
    {0x4B, "NVOD Reference Descriptor", DecodeNvodReference},
    {0x4C, "Time Shifted Service Descriptor", DecodeTimeShiftedService},
    {0x51, "Mosaic Descriptor", DecodeMosaic},
    {0x53, "CA Identifier Descriptor", DecodeCaIdentifier},
    {0x57, "Telephone Descriptor", DecodeTelephone},
    {0x5D, "Multilingual Service Name Descriptor", DecodeMultilingualServiceName},
    {0x60, "Service Move Descriptor", DecodeServiceMove},
    {0x64, "Data Broadcast Descriptor", DecodeDataBroadcast},
    {0x6E, "Announcement Support Descriptor", DecodeAnnouncementSupport},
    {0x71, "Service Identifier Descriptor", DecodeServiceIdentifier},
    {0x72, "Service Availability Descriptor", DecodeServiceAvailability},
    {0x73, "Default Authority Descriptor", DecodeDefaultAuthority},
    {0x7E, "FTA Content Management Descriptor", DecodeFtaContentManagement},
};

}  // namespace

// The rows are in an unnamed namespace, so other sources get them through this function. They have
// static storage duration and outlive any caller.
SyntaxTable DvbServiceDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
