// The delivery system descriptors of DVB-T2, DVB-SH and DVB-C2 (EN 300 468, 6.4).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

constexpr ValueName kAntennaModes[] = {{0, "SISO"}, {1, "MISO"}};
constexpr ValueName kT2Bandwidths[] = {{0, "8 MHz"}, {1, "7 MHz"},  {2, "6 MHz"},
                                       {3, "5 MHz"}, {4, "10 MHz"}, {5, "1,712 MHz"}};
// The numbering belongs to DVB-T2. 2k is 0 here but 1 in kShTransmissionModes, so the two tables
// cannot be merged. The field is 3 bits wide, and 6 and 7 have no row.
constexpr ValueName kT2TransmissionModes[] = {{0, "2k Mode"}, {1, "8k Mode"},  {2, "4k Mode"},
                                              {3, "1k Mode"}, {4, "16k Mode"}, {5, "32k Mode"}};
constexpr ValueName kTfs[] = {{0, "No TFS Arrangement"}, {1, "TFS Arrangement"}};

constexpr ValueName kShModulationTypes[] = {{0, "TDM"}, {1, "OFDM"}};
constexpr ValueName kShInterleaverPresence[] = {{0, "No"}, {1, "Present"}};
constexpr ValueName kShBandwidths[] = {
    {0, "8 MHz"}, {1, "7 MHz"}, {2, "6 MHz"}, {3, "5 MHz"}, {4, "1,7 MHz"}};
constexpr ValueName kShConstellations[] = {{0, "QPSK"},
                                           {1, "16-QAM Non Hierarchical"},
                                           {2, "16-QAM Hierarchical Alpha=1"},
                                           {3, "16-QAM Hierarchical Alpha=2"}};
constexpr ValueName kShCodeRates[] = {
    {0, "1/5 Standard"}, {1, "2/9 Standard"},      {2, "1/4 Standard"},       {3, "2/7 Standard"},
    {4, "1/3 Standard"}, {5, "1/3 Complementary"}, {6, "2/5 Standard"},       {7, "2/5 Complementary"},
    {8, "1/2 Standard"}, {10, "2/3 Standard"},     {11, "2/3 Complementary"},
};
constexpr ValueName kShTransmissionModes[] = {{0, "1k"}, {1, "2k"}, {2, "4k"}, {3, "8k"}};
constexpr ValueName kShRollOffs[] = {{0, "α = 0.35"}, {1, "α = 0.25"}, {2, "α = 0.15"}};
constexpr ValueName kShModulationModes[] = {{0, "QPSK"}, {1, "8PSK"}, {2, "16APSK"}};

constexpr ValueName kC2FrequencyTypes[] = {
    {0, "Data Slice Tuning Frequency"},
    {1, "C2 System Center Frequency"},
    {2, "Initial Tuning Position For A Static Data Slice"},
};
constexpr ValueName kC2SymbolDurations[] = {{0, "448μs (4k FFT mode for 8MHz CATV systems)"},
                                            {1, "597,33μs (4k FFT mode for 6MHz CATV systems)"}};
constexpr ValueName kC2GuardIntervals[] = {{0, "1/128"}, {1, "1/64"}};

// The length is read first and becomes the cursor's limit, so HasMore asks about this loop and not
// about the whole descriptor. A length of 12 bytes gives three groups of 32 bits, a length of 0
// gives none.
void DecodeT2Frequencies(FieldCursor& in) {
    // The variable is not read again, but it carries the limit and has to stay in scope until the
    // while loop is done.
    const auto loop = in.Limit(in.Length("Frequency Loop Length"));
    while (in.HasMore()) {
        const auto entry = in.Group("Centre Frequency Info");
        entry.ShowValueOf(in.Value("Centre Frequency", 32));
    }
}

// The TFS flag sits once in the descriptor's fixed part and decides the form of each cell, which
// is why the caller passes it in. With slicing a cell has a counted list of frequencies, without
// it exactly one.
void DecodeT2Cell(FieldCursor& in, bool timeFrequencySlicing) {
    const auto cell = in.Group("Cell Info");
    cell.ShowValueOf(in.Value("Cell ID", 16));
    if (timeFrequencySlicing) {
        DecodeT2Frequencies(in);
    } else {
        in.Value("Centre Frequency", 32);
    }
    // Subcells follow in both forms. Each takes 8 + 32 bits, so a length of 10 bytes gives two of
    // them.
    const auto loop = in.Limit(in.Length("Subcell Info Loop Length"));
    while (in.HasMore()) {
        const auto subcell = in.Group("Subcell Info");
        subcell.ShowValueOf(in.Value("Cell ID Extension", 8));
        in.Value("Transposer Frequency", 32);
    }
}

void DecodeT2Delivery(FieldCursor& in) {
    in.Value("PLP ID", 8);
    in.Value("T2 System ID", 16);
    // The descriptor may end after the PLP and system IDs. A 3-byte body stops here, and a longer
    // one goes on with 16 bits of modulation data and then the cells.
    if (!in.HasMore()) return;
    in.Value("SISO/MISO", 2, kAntennaModes);
    in.Value("Bandwidth", 4, kT2Bandwidths);
    in.Reserved(2);
    in.Value("Guard Interval", 3, kGuardIntervals);
    in.Value("Transmission Mode", 3, kT2TransmissionModes);
    in.Flag("Other Frequency Flag");
    const bool timeFrequencySlicing = in.Flag("TFS Flag", kTfs);
    while (in.HasMore()) {
        DecodeT2Cell(in, timeFrequencySlicing);
    }
}

// The fields add up to 16 bits, the same as in DecodeShTdm, so the interleaver data starts at the
// same offset after either branch.
void DecodeShOfdm(FieldCursor& in) {
    in.Value("BandWidth", 3, kShBandwidths);
    in.Flag("Priority");
    in.Value("Constellation And Hierarchy", 3, kShConstellations);
    in.Value("Code Rate", 4, kShCodeRates);
    in.Value("Guard Interval", 2, kGuardIntervals);
    in.Value("Transmission Mode", 2, kShTransmissionModes);
    in.Value("Common Frequency", 1);
}

void DecodeShTdm(FieldCursor& in) {
    in.Value("Polarization", 2, kPolarizations);
    in.Value("Roll Off", 2, kShRollOffs);
    in.Value("Modulation Mode", 2, kShModulationModes);
    in.Value("Code Rate", 4, kShCodeRates);
    in.Value("Symbol Rate", 5);
    in.Reserved(1);
}

// The short form is 6 + 2 bits, one byte. The full form is 6 + 6 + 6 + 8 + 6 bits, four bytes.
// Both end on a byte boundary, which the next entry of the loop needs.
void DecodeShInterleaver(FieldCursor& in, bool shortForm) {
    in.Value("Common Multiplier", 6);
    if (shortForm) {
        in.Reserved(2);
        return;
    }
    in.Value("Nof Late Taps", 6);
    in.Value("Nof Slices", 6);
    in.Value("Slice Distance", 8);
    in.Value("Non Late Increments", 6);
}

void DecodeShDelivery(FieldCursor& in) {
    in.Value("Diversity Mode", 4);
    in.Reserved(4);
    while (in.HasMore()) {
        const auto entry = in.Group("Modulation Info");
        const Field ofdm = in.Value("Modulation Type", 1, kShModulationTypes);
        entry.ShowValueOf(ofdm);
        // The two interleaver bits come before the modulation fields, while the data they describe
        // comes after them. They are kept in variables until then.
        const bool hasInterleaver = in.Flag("Interleaver Presence", kShInterleaverPresence);
        const bool shortInterleaver = in.Value("Interleaver Type", 1);
        in.Reserved(5);
        // Modulation type 1 is OFDM and 0 is TDM, so the field itself serves as the condition.
        if (ofdm) {
            DecodeShOfdm(in);
        } else {
            DecodeShTdm(in);
        }
        if (hasInterleaver) DecodeShInterleaver(in, shortInterleaver);
    }
}

void DecodeC2Delivery(FieldCursor& in) {
    in.Value("PLP ID", 8);
    in.Value("Data Slice ID", 8);
    in.Value("C2 Tuning Frequency", 32);
    in.Value("C2 Tuning Frequency Type", 2, kC2FrequencyTypes);
    in.Value("Active OFDM Symbol Duration", 3, kC2SymbolDurations);
    in.Value("Guard Interval", 3, kC2GuardIntervals);
}

// These tags are values of the extension tag, not of the outer descriptor tag. DecodeExtension
// searches its own table first and this one second, so a tag listed in both would never be found
// here.
constexpr DescriptorSyntax kExtensions[] = {
    {0x04, "T2 Delivery System Descriptor", DecodeT2Delivery},
    {0x05, "SH Delivery System Descriptor", DecodeShDelivery},
    {0x0D, "C2 Delivery System Descriptor", DecodeC2Delivery},
};

}  // namespace

SyntaxTable DvbDeliveryExtensions() {
    return kExtensions;
}

}  // namespace strevan
