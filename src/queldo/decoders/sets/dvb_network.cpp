// The DVB descriptors of networks, bouquets and delivery systems (EN 300 468, 6.2).
#include "common/time_text.h"
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// This table is for DVB-S2. It cannot be shared with DVB-SH, where value 2 means 0.15 and not
// 0,20.
constexpr ValueName kRollOffs[] = {{0, "α = 0,35"}, {1, "α = 0,25"}, {2, "α = 0,20"}};
constexpr ValueName kModulationSystems[] = {{0, "DVB-S"}, {1, "DVB-S2"}};
// The two modulation tables differ only at 3, which is 16-QAM in DVB-S and has no name in DVB-S2.
// DecodeSatelliteDelivery picks one by the modulation system bit.
constexpr ValueName kDvbSModulations[] = {{0, "Auto"}, {1, "QPSK"}, {2, "8PSK"}, {3, "16-QAM"}};
constexpr ValueName kDvbS2Modulations[] = {{0, "Auto"}, {1, "QPSK"}, {2, "8PSK"}};

// The field is 4 bits wide. 0 and 10 to 14 have no row, and 15 means that there is no inner coding
// at all.
constexpr ValueName kInnerFec[] = {
    {1, "1/2 Conv. Code Rate"}, {2, "2/3 Conv. Code Rate"}, {3, "3/4 Conv. Code Rate"},
    {4, "5/6 Conv. Code Rate"}, {5, "7/8 Conv. Code Rate"}, {6, "8/9 Conv. Code Rate"},
    {7, "3/5 Conv. Code Rate"}, {8, "4/5 Conv. Code Rate"}, {9, "9/10 Conv. Code Rate"},
    {15, "No Conv. Coding"},
};
constexpr ValueName kOuterFec[] = {{1, "No Outer FEC Coding"}, {2, "RS(204/188)"}};
constexpr ValueName kCableModulations[] = {
    {1, "16-QAM"}, {2, "32-QAM"}, {3, "64-QAM"}, {4, "128-QAM"}, {5, "256-QAM"}};

constexpr ValueName kBandwidths[] = {{0, "8MHz"}, {1, "7MHz"}, {2, "6MHz"}, {3, "5MHz"}};
constexpr ValueName kPriorities[] = {{0, "Low Priority"}, {1, "High Priority"}};
constexpr ValueName kConstellations[] = {{0, "QPSK"}, {1, "16-QAM"}, {2, "64-QAM"}};
constexpr ValueName kHierarchies[] = {
    {0, "Non-hierarchical, Native Interleaver"},
    {1, "α = 1, Native Interleaver"},
    {2, "α = 2, Native Interleaver"},
    {3, "α = 4, Native Interleaver"},
    {4, "Non_hierarchical, In-depth Interleaver"},
    {5, "α = 1, In-depth Interleaver"},
    {6, "α = 2, In-depth Interleaver"},
    {7, "α = 4, In-depth Interleaver"},
};
constexpr ValueName kCodeRates[] = {{0, "1/2"}, {1, "2/3"}, {2, "3/4"}, {3, "5/6"}, {4, "7/8"}};
constexpr ValueName kTransmissionModes[] = {{0, "2k Mode"}, {1, "8k Mode"}, {2, "4k Mode"}};
constexpr ValueName kCodingTypes[] = {{1, "Satellite"}, {2, "Cable"}, {3, "Terrestrial"}};
constexpr ValueName kMpeFec[] = {{0, "Not Used"}, {1, "Read-Solomon(255, 191, 64)"}};

void DecodeNetworkName(FieldCursor& in) {
    in.String8("Network Name", in.BytesLeft());
}

void DecodeStuffing(FieldCursor& in) {
    while (in.HasMore()) {
        in.Value("Stuffing Byte", 8);
    }
}

// The body is 11 bytes: 32 + 16 + 1 + 2 + 2 + 1 + 2 + 28 + 4 = 88 bits.
void DecodeSatelliteDelivery(FieldCursor& in) {
    in.Value("Frequency", 32);
    in.Value("Orbital Position", 16);
    in.Flag("West East Flag");
    in.Value("Polarization", 2, kPolarizations);
    // The meaning of these 2 bits depends on the modulation system bit that follows them. They are
    // read under the name '00', which fits DVB-S, and the field is kept so that it can be renamed.
    const Field rollOff = in.Count("'00'", 2);
    const bool s2 = in.Value("Modulation System", 1, kModulationSystems);
    // For DVB-S2 the field already read becomes the roll-off. With bits 01 and a system bit of 1
    // it shows "α = 0,25", and with a system bit of 0 it stays as it was.
    if (s2) rollOff.SetName("Roll Off").SetText(NameOf(kRollOffs, rollOff));
    // The two arrays have different lengths, so the conditional has no common type unless one side
    // is converted to ValueNames first.
    in.Value("Modulation Type", 2, s2 ? ValueNames(kDvbS2Modulations) : kDvbSModulations);
    in.Value("Symbol Rate", 28);
    in.Value("FEC Inner", 4, kInnerFec);
}

// The 12 reserved bits and the 4 bits of outer FEC fill two bytes together. The body is 32 + 12 +
// 4 + 8 + 28 + 4 = 88 bits, 11 bytes as for the satellite.
void DecodeCableDelivery(FieldCursor& in) {
    in.Value("Frequency", 32);
    in.Reserved(12);
    in.Value("FEC Outer", 4, kOuterFec);
    in.Value("Modulation", 8, kCableModulations);
    in.Value("Symbol Rate", 28);
    in.Value("FEC Inner", 4, kInnerFec);
}

void DecodeBouquetName(FieldCursor& in) {
    in.String8("Bouquet Name", in.BytesLeft());
}

// Each entry is 24 + 6 + 1 + 1 + 16 + 40 + 16 = 104 bits, so a 26-byte body gives two groups.
void DecodeLocalTimeOffset(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Local Time Offset Info");
        in.Value("Country Code", 24);
        in.Value("Country Region ID", 6);
        in.Reserved(1);
        // The sign is a separate bit, and the offsets before and after the change are both sent
        // without one.
        in.Value("Local Time Offset Polarity", 1);
        entry.ShowValueOf(in.Value("Local Time Offset", 16));
        const Field change = in.Value("Time Of Change", 40);
        // The 40 bits are a 16-bit Modified Julian Date and six BCD digits of time. The raw number
        // says little to a reader, so the formatted time is set as its text.
        change.SetText(FormatMjdTime(change));
        in.Value("Next Time Offset", 16);
    }
}

// The fields before the last reserved block take 56 bits, and with it the body is 88 bits, 11
// bytes. Several fields cross byte boundaries, such as the LP code rate, so the order and widths
// have to stay as they are.
void DecodeTerrestrialDelivery(FieldCursor& in) {
    in.Value("Centre Frequency", 32);
    in.Value("Bandwidth", 3, kBandwidths);
    in.Value("Priority", 1, kPriorities);
    in.Flag("Time Slicing Indicator");
    in.Flag("MPE-FEC Indicator");
    in.Reserved(2);
    in.Value("Constellation", 2, kConstellations);
    in.Value("Hierarchy Information", 3, kHierarchies);
    in.Value("Code Rate - HP Stream", 3, kCodeRates);
    in.Value("Code Rate - LP Stream", 3, kCodeRates);
    in.Value("Guard Interval", 2, kGuardIntervals);
    in.Value("Transmission Mode", 2, kTransmissionModes);
    in.Flag("Other Frequency Flag");
    in.Reserved(32);
}

void DecodeMultilingualNetworkName(FieldCursor& in) {
    MultilingualNames(in, "Network Name Info", "Network Name Length", "Network Name");
}

void DecodeMultilingualBouquetName(FieldCursor& in) {
    MultilingualNames(in, "Bouquet Name Info", "Bouquet Name Length", "Bouquet Name");
}

void DecodePrivateDataSpecifier(FieldCursor& in) {
    in.Value("Private Data Specifier", 32);
}

void DecodeFrequencyList(FieldCursor& in) {
    in.Reserved(6);
    in.Value("Coding Type", 2, kCodingTypes);
    // The counter only numbers the labels and starts at 1. The end is set by the data: a 9-byte
    // body has 1 byte of coding type and two frequencies, "Centre Frequency 1" and "Centre
    // Frequency 2".
    for (int i = 1; in.HasMore(); ++i) {
        in.Value(fmt::sprintf("Centre Frequency %d", i), 32);
    }
}

// Each value is padded with 2 reserved bits to whole bytes: 24 + 24 + 16 = 64 bits.
void DecodePartialTransportStream(FieldCursor& in) {
    in.Reserved(2);
    in.Value("Peak Rate", 22);
    in.Reserved(2);
    in.Value("Minimum Overall Smoothing Rate", 22);
    in.Reserved(2);
    in.Value("Maximum Overall Smoothing Buffer", 14);
}

// Serves two tags, 0x67 and 0x68, whose bodies are both a plain run of bytes.
void DecodeDataBytes(FieldCursor& in) {
    RemainingValue(in, "Data Bytes");
}

// The cell list and the cell frequency link have the same subcell loop and differ only in what
// follows the 8-bit ID. That part is passed in as decodeSubcell, which must read exactly one
// subcell's data or the next ID is taken from the wrong place.
void DecodeSubcells(FieldCursor& in, DecodeFunction decodeSubcell) {
    const auto loop = in.Limit(in.Length("Subcell Info Loop Length"));
    while (in.HasMore()) {
        const auto subcell = in.Group("Subcell Info");
        const Field id = in.Value("Cell ID Extension", 8);
        // The text is written in hex with two digits, enough for the 8-bit ID. An ID of 5 gives
        // "Cell ID Extension = 0x05".
        subcell.ShowValueOf(id).SetText(fmt::sprintf("Cell ID Extension = 0x%02X", id.Get().value));
        decodeSubcell(in);
    }
}

// Reads 16 + 16 + 12 + 12 = 56 bits. The prefix keeps the labels of cells and subcells apart, and
// it is a std::string because two string literals cannot be joined with +.
void DecodeArea(FieldCursor& in, const std::string& area) {
    in.Value(area + " Latitude", 16);
    in.Value(area + " Longitude", 16);
    in.Value(area + " Extent Of Latitude", 12);
    in.Value(area + " Extent Of Longitude", 12);
}

void DecodeCellList(FieldCursor& in) {
    while (in.HasMore()) {
        const auto cell = in.Group("Cell Info");
        cell.ShowValueOf(in.Value("Cell ID", 16));
        DecodeArea(in, "Cell");
        // A subcell is 1 + 7 = 8 bytes here, so a loop length of 16 gives two.
        DecodeSubcells(in, [](FieldCursor& subcell) { DecodeArea(subcell, "Subcell"); });
    }
}

void DecodeCellFrequencyLink(FieldCursor& in) {
    while (in.HasMore()) {
        const auto cell = in.Group("Cell Info");
        cell.ShowValueOf(in.Value("Cell ID", 16));
        in.Value("Frequency", 32);
        // A subcell is 1 + 4 = 5 bytes here, so a loop length of 10 gives two.
        DecodeSubcells(in, [](FieldCursor& subcell) { subcell.Value("Transposer Frequency", 32); });
    }
}

// The fixed part is 1 + 2 + 2 + 3 + 8 + 4 + 4 = 24 bits, and the selector takes all that is left.
void DecodeTimeSliceFecIdentifier(FieldCursor& in) {
    in.Value("Time Slicing", 1);
    in.Value("MPE FEC", 2, kMpeFec);
    in.Reserved(2, "'11'");
    in.Count("Frame Size", 3);
    in.Value("Max Burst Duration", 8);
    in.Value("Max Average Rate", 4);
    in.Value("Time Slice FEC ID", 4);
    RemainingValue(in, "ID Selector Bytes");
}

// Both flags are in the first byte, and the parts they announce follow in this order. The body is
// 1 byte with neither, 2 with only the stream identifier, 4 with only the scrambling index and 5
// with both.
void DecodeS2SatelliteDelivery(FieldCursor& in) {
    const bool hasSequence = in.Flag("Scrambling Sequence Selector");
    const bool multipleStreams = in.Flag("Multiple Input Stream Flag");
    in.Flag("Backwards Compatibility Indicator");
    in.Reserved(5);
    if (hasSequence) {
        // The 18-bit index is padded in front to 24 bits, so that the stream identifier starts on
        // a byte boundary.
        in.Reserved(6);
        in.Value("Scrambling Sequence Index", 18);
    }
    if (multipleStreams) in.Value("Input Stream Identifier", 8);
}

void DecodeXaitLocation(FieldCursor& in) {
    in.Value("XAIT Original Network ID", 16);
    in.Value("XAIT Service ID", 16);
    in.Value("XAIT Version Number", 5);
    in.Value("XAIT Updatee Policy", 3);
}

// Each entry is 16 + 1 + 5 + 10 = 32 bits. The service ID and channel number are kept to make one
// line of text for the group, so the list can be read without opening each entry.
void DecodeLogicalChannel(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Logical Channel Info");
        const uint64_t service = in.Value("Service ID", 16);
        in.Value("Visible Service Flag", 1);
        in.Reserved(5);
        const uint64_t channel = in.Identifier("Logical Channel Number", 10);
        entry.SetText(in.Style().Format("Service ID : 0x%04X, LCN : 0x%03X", service, channel));
    }
}

// Tag 0x83 lies in the range that EN 300 468 leaves to users, so the logical channel layout is a
// private one and other broadcasters may use the tag differently.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x40, "Network Name Descriptor", DecodeNetworkName},
    {0x42, "Stuffing Descriptor", DecodeStuffing},
    {0x43, "Satellite Delivery System Descriptor", DecodeSatelliteDelivery},
    {0x44, "Cable Delivery System Descriptor", DecodeCableDelivery},
    {0x47, "Bouquet Name  Descriptor", DecodeBouquetName},
    {0x58, "Local Time Offset Descriptor", DecodeLocalTimeOffset},
    {0x5A, "Terrestrial Delivery System Descriptor", DecodeTerrestrialDelivery},
    {0x5B, "Multilingual Network Name Descriptor", DecodeMultilingualNetworkName},
    {0x5C, "Multilingual Bouquet Name Descriptor", DecodeMultilingualBouquetName},
    {0x5F, "Private Data Specifier Descriptor", DecodePrivateDataSpecifier},
    {0x62, "Frequency List Descriptor", DecodeFrequencyList},
    {0x63, "Partial Transport Stream Descriptor", DecodePartialTransportStream},
    {0x67, "Transport Stream Descriptor", DecodeDataBytes},
    {0x68, "DSNG Descriptor", DecodeDataBytes},
    {0x6C, "Cell List Descriptor", DecodeCellList},
    {0x6D, "Cell Frequency Link Descriptor", DecodeCellFrequencyLink},
    {0x77, "Time Slice FEC Identifier Descriptor", DecodeTimeSliceFecIdentifier},
    {0x79, "S2 Satellite Delivery System Descriptor", DecodeS2SatelliteDelivery},
    {0x7D, "XAIT Location Descriptor", DecodeXaitLocation},
    {0x83, "Logical Channel Descriptor", DecodeLogicalChannel},
};

}  // namespace

SyntaxTable DvbNetworkDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
