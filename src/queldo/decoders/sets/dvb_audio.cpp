// The audio descriptors of DVB (EN 300 468, Annexes D, G and H).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// Decodes the DVB descriptors for AC-3, Enhanced AC-3, DTS, AAC and ancillary data. The two AC-3
// forms share a scheme: DecodeAc3Flags turns four flags into a list of names, the caller reads the
// other half of that byte, and DecodeAc3Options then reads one byte for each name. The remaining
// decoders read their fields directly in stream order.
constexpr ValueName kMixInfo[] = {{1, "Contain Metadata In Independent Substream"},
                                  Otherwise("Control Mixing With Another AC-3 or Enhanced AC-3 Stream")};

constexpr ValueName kDtsSampleRates[] = {
    {0, "Invalid"},    {1, "8 kHz"},     {2, "16 kHz"},   {3, "32 kHz"},    {4, "64 kHz"},     {5, "128 kHz"},
    {6, "11,025 kHz"}, {7, "22,05 kHz"}, {8, "44,1 kHz"}, {9, "88,02 kHz"}, {10, "176,4 kHz"}, {11, "12 kHz"},
    {12, "24 kHz"},    {13, "48 kHz"},   {14, "96 kHz"},  {15, "192 kHz"},
};

// The last three codes name a kind of coding and not a rate.
constexpr ValueName kDtsBitRates[] = {
    {5, "128 kbps"},   {6, "192 kbps"},   {7, "224 kbps"},     {8, "256 kbps"},   {9, "320 kbps"},
    {10, "384 kbps"},  {11, "448 kbps"},  {12, "512 kbps"},    {13, "576 kbps"},  {14, "640 kbps"},
    {15, "768 kbps"},  {16, "960 kbps"},  {17, "1024 kbps"},   {18, "1152 kbps"}, {19, "1280 kbps"},
    {20, "1344 kbps"}, {21, "1408 kbps"}, {22, "1411,2 kbps"}, {23, "1472 kbps"}, {24, "1536 kbps"},
    {25, "1920 kbps"}, {26, "2048 kbps"}, {27, "3072 kbps"},   {28, "3840 kbps"}, {29, "Open"},
    {30, "Variable"},  {31, "Lossless"},
};

constexpr ValueName kDtsSurroundModes[] = {
    {0, "1/ Mono"},
    {2, "2/ L+R (Stereo)"},
    {3, "2/ (L+R)+(L-R) (Sum-diffefence)"},
    {4, "2/ LT+RT (Left and Right Total)"},
    {5, "3/ C+L+R"},
    {6, "3/ L+R+S"},
    {7, "4/ C+L+R+S"},
    {8, "4/ L+R+SL+SR"},
    {9, "5/ C+L+R+SL+SR"},
};

constexpr ValueName kOnOff[] = {{0, "OFF"}, {1, "ON"}};

constexpr ValueName kExtendedSurround[] = {
    {0, "No Extended Surround"}, {1, "Matrixed Extended Surround"}, {2, "Discrete Extended Surround"}};

// The names of the bytes that the flags announce.
using Ac3Options = std::vector<std::string_view>;

// Reads only the upper half of the flag byte; the caller must consume the lower four bits before
// the options. The list keeps the order of the flags, which is the order of the bytes. Its views
// refer to string literals, so they stay valid after the return.
Ac3Options DecodeAc3Flags(FieldCursor& in) {
    Ac3Options options;
    if (in.Flag("Component Type Flag")) options.emplace_back("Component Type");
    if (in.Flag("BSID Flag")) options.emplace_back("BS ID");
    if (in.Flag("MainID Flag")) options.emplace_back("Main ID");
    if (in.Flag("ASVC Flag")) options.emplace_back("ASVC");
    return options;
}

// Each option is a single byte, and what is left counts as additional information. An AC-3 body of
// four bytes with the first two flags set has the flag byte, Component Type, BS ID and one
// additional byte.
void DecodeAc3Options(FieldCursor& in, const Ac3Options& options) {
    for (const std::string_view name : options) {
        in.Value(name, 8);
    }
    RemainingValue(in, "Additional Info Byte");
}

void DecodeAc3(FieldCursor& in) {
    const Ac3Options options = DecodeAc3Flags(in);
    in.Reserved(4);
    DecodeAc3Options(in, options);
}

void DecodeEnhancedAc3(FieldCursor& in) {
    Ac3Options options = DecodeAc3Flags(in);
    in.Flag("Mix Info Exists", kMixInfo);
    // The substream names must be appended after those from the first four flags, because their
    // bytes come last. A flag byte of 0x84 yields Component Type and then Substream 1.
    if (in.Flag("Substream 1 Flag")) options.emplace_back("Substream 1");
    if (in.Flag("Substream 2 Flag")) options.emplace_back("Substream 2");
    if (in.Flag("Substream 3 Flag")) options.emplace_back("Substream 3");
    DecodeAc3Options(in, options);
}

// The standard lists these flags from the least significant bit up.
void DecodeAncillaryData(FieldCursor& in) {
    const auto identifier = in.Group("Ancillary Data Identifier");
    // Reading starts at the most significant bit, so the reserved bit 7 comes first and DVB-Video,
    // bit 0, last. An identifier of 0x02 sets only Extended Ancillary Data.
    in.Reserved(1, "'0'");
    in.Value("RDS via UECP", 1);
    in.Value("MPEG-4 Ancillary Data", 1);
    in.Value("Scale Factor Error Check(ScF-CRC)", 1);
    in.Value("DAB Ancillary Data", 1);
    in.Value("Announcement Switching Data", 1);
    in.Value("Extended Ancillary Data", 1);
    in.Value("DVB-Video Ancillary Data", 1);
}

// The fields add up to 4 + 6 + 7 + 14 + 6 + 1 + 2 = 40 bits. Few of them end on a byte border, but
// together they fill five bytes, so the additional bytes start aligned.
void DecodeDts(FieldCursor& in) {
    in.Value("Sample Rate Code", 4, kDtsSampleRates);
    in.Value("Bit Rate Code", 6, kDtsBitRates);
    in.Value("nblks", 7);
    in.Value("fsize", 14);
    in.Value("Surround Mode", 6, kDtsSurroundModes);
    in.Flag("LFE Flag", kOnOff);
    in.Value("Extended Surround Flag", 2, kExtendedSurround);
    RemainingValue(in, "Additional Info Bytes");
}

void DecodeAac(FieldCursor& in) {
    in.Value("Profile And Level", 8);
    // The descriptor may consist of the profile byte alone. Otherwise a flag byte follows, and the
    // type is present only if its flag is set.
    if (!in.HasMore()) return;
    const bool hasType = in.Flag("AAC Type Flag");
    in.Reserved(7);
    if (hasType) in.Value("AAC Type", 8);
    RemainingValue(in, "Additional Info Bytes");
}

// The entry for 0x7B reads plain DTS, while the table of ATSC audio descriptors gives the same tag
// to DTS-HD.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x6A, "AC-3 Descriptor", DecodeAc3},
    {0x6B, "Ancillary Data Descriptor", DecodeAncillaryData},
    {0x7A, "Enhanced AC-3 Descriptor", DecodeEnhancedAc3},
    {0x7B, "DTS Descriptor", DecodeDts},
    {0x7C, "AAC Descriptor", DecodeAac},
};

}  // namespace

SyntaxTable DvbAudioDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
