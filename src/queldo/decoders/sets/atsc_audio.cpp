// The audio descriptors of ATSC: AC-3 (A/52, Annex A) and DTS-HD.
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// Decodes the AC-3 and DTS-HD audio descriptors that ATSC uses. Both formats announce optional
// parts before they appear, so the decoders keep early flags and codes in local variables and
// consult them later. DecodeAc3 reads a fixed head of three bytes and then tests HasMore before
// each further part. DecodeDtsHd reads one byte of flags, then the substreams those flags
// announce, and each substream reads its own assets within a limit.
constexpr ValueName kSampleRates[] = {
    {0, "48 kHz"},
    {1, "44.1 kHz"},
    {2, "32 kHz"},
    {4, "48 or 44.1 kHz"},
    {5, "48 or 32 kHz"},
    {6, "44.1 or 32 kHz"},
    {7, "48 or 44.1 or 32 kHz"},
};

// The position is the code: the low five bits of the bit rate code index this array, so entries
// can't be reordered or left out.
constexpr int kNominalKbps[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                192, 224, 256, 320, 384, 448, 512, 576, 640};

constexpr ValueName kSurroundModes[] = {
    {0, "Not indicated"}, {1, "NOT Dolby surround encoded"}, {2, "Dolby surround encoded"}};

constexpr ValueName kServiceModes[] = {
    {0, "Main audio service (Complete main)"},
    {1, "Main audio service (Music and effects)"},
    {2, "Associated service (Visually impaired)"},
    {3, "Associated service (Hearing impaired)"},
    {4, "Associated service (Dialog)"},
    {5, "Associated service (Comentary)"},
    {6, "Associated service (Emergency)"},
    {7, "Main audio service (Karaoke)"},
};

// Values 0 to 7 name an exact coding mode, while 8 to 13 give only a number of channels. The tests
// for mono and dual mono in DecodeAc3 therefore match the exact modes alone.
constexpr ValueName kChannels[] = {
    {0, "Audio coding mode: 1+1"},         {1, "Audio coding mode: 1/0"},
    {2, "Audio coding mode: 2/0"},         {3, "Audio coding mode: 3/0"},
    {4, "Audio coding mode: 2/1"},         {5, "Audio coding mode: 3/1"},
    {6, "Audio coding mode: 2/2"},         {7, "Audio coding mode: 3/2"},
    {8, "Num of encoded channels: 1"},     {9, "Num of encoded channels: <= 2"},
    {10, "Num of encoded channels: <= 3"}, {11, "Num of encoded channels: <= 4"},
    {12, "Num of encoded channels: <= 5"}, {13, "Num of encoded channels: <= 6"},
};

constexpr ValueName kPriorities[] = {{1, "Primary Audio"}, {2, "Other Audio"}, {3, "Not specified"}};

constexpr ValueName kTextCodes[] = {{0, "2-byte unicode characters"},
                                    {1, "1-byte characters using the ISO Latin-1 alphabet"}};

constexpr ValueName kDtsSampleRates[] = {{2, "32 kHz"}, {12, "48 kHz"}, {13, "96 kHz"}, {14, "192 kHz"}};

// Bit 5 marks the rate as an upper limit and the lower five bits pick it. Code 14 gives "384
// kbps"; code 46 is 0x20 + 14 and gives "Upper limit 384 kbps". The table has 19 entries, so an
// index of 19 or more is "Unknown" with or without the limit bit.
std::string GetAc3BitRateText(uint64_t code) {
    constexpr uint64_t kUpperLimit = 0x20;
    const uint64_t index = code & ~kUpperLimit;
    if (index >= std::size(kNominalKbps)) return "Unknown";
    return fmt::sprintf((code & kUpperLimit) != 0 ? "Upper limit %d kbps" : "%d kbps", kNominalKbps[index]);
}

// Either form fills exactly one byte, 3 + 2 + 3 bits or eight flags, so the text that follows
// starts at the same place for both kinds of service.
void DecodeAc3Association(FieldCursor& in, bool mainService) {
    if (mainService) {
        in.Value("Main ID", 3);
        in.Value("Priority", 2, kPriorities);
        in.Reserved(3);
        return;
    }
    for (int i = 1; i <= 8; ++i) {
        in.Flag(fmt::sprintf("ASVC Flag %d", i));
    }
}

void DecodeAc3Text(FieldCursor& in) {
    const size_t length = in.Length("Text Length", 7);
    // The code is read even when the length is 0, since the two share a byte. Returning before
    // this read would leave the language flags one bit out of step.
    const bool latin1 = in.Value("Text Code", 1, kTextCodes);
    if (length == 0) return;
    if (latin1) {
        in.String8("Text", length);
    } else {
        in.String16("Text", length);
    }
}

// Both flags and the reserved bits come first, and then the languages in the same order. A flag
// may be set in a descriptor that ends early, hence the test of HasMore beside each.
void DecodeAc3Languages(FieldCursor& in) {
    const bool first = in.Flag("Language Flag 1");
    const bool second = in.Flag("Language Flag 2");
    in.Reserved(6);
    if (first && in.HasMore()) in.Value("Language", 24);
    if (second && in.HasMore()) in.Value("Language 2", 24);
}

// The descriptor may end after any of its parts (A/52, A.4.3).
void DecodeAc3(FieldCursor& in) {
    constexpr uint64_t kDualMono = 0;
    constexpr uint64_t kMono = 1;
    constexpr uint64_t kFirstAssociatedService = 2;
    constexpr uint64_t kVoiceOverOrKaraoke = 7;

    in.Value("Sample Rate Code", 3, kSampleRates);
    in.Value("BS ID", 5);
    const Field bitRate = in.Value("Bitrate Code", 6);
    bitRate.SetText(GetAc3BitRateText(bitRate));
    in.Value("Surround Mode", 2, kSurroundModes);
    const Field mode = in.Value("BS Mode", 3, kServiceModes);
    const uint64_t channels = in.Value("Num Channels", 4, kChannels);
    // Service mode 7 has two meanings, told apart by the channels: with coding mode 1/0 it is a
    // voice over, otherwise the karaoke text of the table stands. Only the text changes, so the
    // comparison of the mode further down still sees 7.
    if (mode == kVoiceOverOrKaraoke && channels == kMono) mode.SetText("Associated service (Voice over)");
    in.Value("Full SVC", 1);

    if (in.HasMore()) in.Value("Langcod", 8);
    // Dual mono carries two separate channels, so only coding mode 0 has a second language byte.
    if (in.HasMore() && channels == kDualMono) in.Value("Langcod2", 8);
    // Modes 0 and 1 take the main service form. All others, 7 included, take the ASVC flags.
    if (in.HasMore()) DecodeAc3Association(in, mode < kFirstAssociatedService);
    if (in.HasMore()) DecodeAc3Text(in);
    if (in.HasMore()) DecodeAc3Languages(in);
    RemainingValue(in, "Additional Info");
}

// The fixed part is 5 + 4 + 13 + 2 = 24 bits, three bytes. The type and language flags sit in
// front of the bit rate, but the fields they announce come after it, so both are kept until then.
void DecodeDtsHdAsset(FieldCursor& in, uint64_t number) {
    const auto asset = in.Group(fmt::sprintf("Asset - %u", number));
    in.Value("Asset Construction", 5);
    in.Flag("VBR Flag");
    const bool scaled = in.Flag("Post Encode BR Scaling Flag");
    const bool hasComponentType = in.Flag("Component Type Flag");
    const bool hasLanguage = in.Flag("Language Code Flag");
    in.Value(scaled ? "Bit-Rate Scaled" : "Bit-Rate", 13);
    in.Reserved(2);
    if (hasComponentType) in.Value("Component Type", 8);
    if (hasLanguage) in.Language();
}

void DecodeDtsHdSubstream(FieldCursor& in, std::string_view name) {
    const auto substream = in.Group(name);
    // The length counts its own byte.
    const size_t length = in.Length("Substream Length");
    // A length of 0 can't cover its own byte, and subtracting 1 from the unsigned value would wrap
    // round to a huge limit.
    if (length == 0) return in.Fail();
    // A length of 9 leaves 8 bytes here: two for the fields up to the reserved bits, the other six
    // for the assets.
    const auto limit = in.Limit(length - 1);
    const uint64_t assets = in.Count("Num Assets", 3);
    in.Count("Channel Count", 5);
    in.Flag("LFE Flag");
    in.Value("Sampling Frequency", 4, kDtsSampleRates);
    in.Value("Sample Resolution", 1);
    in.Reserved(2);
    for (uint64_t i = 0; i < assets; ++i) {
        DecodeDtsHdAsset(in, i);
    }
}

void DecodeDtsHd(FieldCursor& in) {
    std::vector<std::string> substreams;
    // The five flags and the 3 reserved bits form the first byte. The names of the set flags are
    // collected in order, because the substreams follow in that same order.
    for (const std::string name :
         {"Substream Core", "Substream 0", "Substream 1", "Substream 2", "Substream 3"}) {
        if (in.Value(name + " Flag", 1)) substreams.push_back(name);
    }
    in.Reserved(3);
    if (!in.HasMore()) return;
    for (const std::string& name : substreams) {
        DecodeDtsHdSubstream(in, name);
    }
    // Returning here keeps an empty group from being shown when nothing follows the substreams.
    if (!in.HasMore()) return;
    const auto info = in.Group("Additional Info Bytes");
    for (int i = 0; in.HasMore(); ++i) {
        in.Value(fmt::sprintf("Data Byte - %d", i), 8);
    }
}

// Tag 0x7B also appears in the table of DVB audio descriptors, with another syntax. The tag alone
// doesn't settle the decoder; the table that is searched does.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x7B, "DTS-HD Audio Descriptor", DecodeDtsHd},
    {0x81, "AC-3 Audio Descriptor", DecodeAc3},
};

}  // namespace

SyntaxTable AtscAudioDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
