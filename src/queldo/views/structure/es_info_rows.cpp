/*
 * Turns the header found in an elementary stream into rows of label and value. FormatEsInfo visits
 * the variant, and overload resolution picks the RowsOf for the header type it holds; the page
 * goes along because two of the overloads differ by page. Codes become names through the tables at
 * the top, where an Otherwise entry takes the codes that have no entry of their own. Fields a
 * header does not carry are recognised by zero or negative values and mostly leave their row out.
 * Nothing here keeps state between calls.
 */
#include "queldo/views/structure/es_info_rows.h"

#include <fmt/printf.h>

#include <algorithm>

#include "common/value_names.h"
#include "queldo/views/structure/row_builders.h"

namespace strevan {
namespace {

// The codes fall as the profile rises: 5 is Simple, and 1 reaches Otherwise and reads "High". Any
// code not listed reads the same.
constexpr ValueName kMpeg2Profiles[] = {
    {5, "Simple"}, {4, "Main"}, {3, "SNR Scalable"}, {2, "Spatially Scalable"}, Otherwise("High")};
constexpr ValueName kMpeg2Levels[] = {{4, "High"}, {6, "High 1440"}, {8, "Main"}, Otherwise("Low")};
constexpr ValueName kHevcProfiles[] = {
    {1, "Main"}, {2, "Main 10"}, {3, "Main Still Pictue"}, Otherwise("Unknown")};
constexpr ValueName kChromaFormats[] = {{0, "Monochrome"}, {1, "4:2:0"}, {2, "4:2:2"}, Otherwise("4:4:4")};

// Layer codes run backwards, so 1 is layer III and 3 falls through to "I". This one has a name
// because the joint stereo rows below depend on it too.
constexpr uint8_t kLayer3 = 1;
constexpr uint8_t kJointStereo = 1;
constexpr ValueName kLayers[] = {{kLayer3, "III"}, {2, "II"}, Otherwise("I")};
constexpr ValueName kMpegAudioModes[] = {
    {0, "Stereo"}, {kJointStereo, "Joint Stereo"}, {2, "Dual Channel"}, {3, "Single Channel"}};
// Code 2 has no entry and there is no Otherwise, so its name comes back empty and the caller
// leaves the row out.
constexpr ValueName kEmphases[] = {{0, "No"}, {1, "50/15 microsec"}, {3, "CCITT J.17"}};

// Configuration 0 must not be looked up here, as Otherwise would give it the largest layout;
// AacModeRows stops it first.
constexpr ValueName kAacChannels[] = {
    {1, "Center"},
    {2, "Left, Right"},
    {3, "Left, Center, Right"},
    {4, "Left, Center, Right, Surround"},
    {5, "Left+Surround, Center, Right+Surround"},
    {6, "Left+Surround, Center, Right+Surround, LFE"},
    Otherwise("Left+Surround+Outside, Center, Right+Surround+Outside, LFE"),
};
constexpr ValueName kAacProfiles[] = {
    {0, "Main"}, {1, "Low Complexity"}, Otherwise("Scalable Sampling Rate")};

// The gaps in the list, such as 10, 11 and 18, read "Unknown", as does 0.
constexpr ValueName kAudioObjectTypes[] = {
    {1, "AAC Main"},
    {2, "AAC LC"},
    {3, "AAC SSR"},
    {4, "AAC LTP"},
    {5, "AAC LC (+SBR)"},
    {6, "AAC Scalable"},
    {7, "AAC TwinVQ"},
    {8, "AAC CELP"},
    {9, "AAC HVXC"},
    {12, "TTSI"},
    {13, "Main synthetic"},
    {14, "Wavetable synthesis"},
    {15, "General MIDI"},
    {16, "Algorithmic Synthesis, Audio FX"},
    {17, "ER AAC LC"},
    {19, "ER AAC LTP"},
    {20, "ER AAC Scalable"},
    {21, "ER Twin VQ"},
    {22, "ER BSAC"},
    {23, "ER AAC LD"},
    {24, "ER CELP"},
    {25, "ER HVXC"},
    {26, "ER HILN"},
    {27, "ER Parametic"},
    {28, "SSC"},
    Otherwise("Unknown"),
};

constexpr ValueName kAc3Modes[] = {
    {0, "CH1, CH2"},
    {1, "Center"},
    {2, "Left, Right"},
    {3, "Left, Center, Right"},
    {4, "Left, Right, Surround"},
    {5, "Left, Center, Right, Surround"},
    {6, "Left+Surround, Right+Surround"},
    Otherwise("Left+Surround, Center, Right+Surround"),
};

TreeRows SizeRows(int32_t width, int32_t height) {
    return {ValueRow("Horizontal Size", std::to_string(width)),
            ValueRow("Vertical Size", std::to_string(height))};
}

TreeRow FrameRateRow(double frameRate) {
    return ValueRow("Frame Rate", fmt::sprintf("%.2f", frameRate));
}

TreeRow ScanFormatRow(bool progressive) {
    return ValueRow("Scan Format", progressive ? "Progressive" : "Interlace");
}

// Three zero digits stand for monochrome; 4, 2 and 0 read "4:2:0".
TreeRow ChrominanceRow(ChromaDigits digits) {
    if (digits == ChromaDigits{}) return ValueRow("Chrominance", "Monochrome");
    return ValueRow("Chrominance", fmt::sprintf("%d:%d:%d", digits[0], digits[1], digits[2]));
}

// A rate of 0 means free format, where the header names no rate, so it is not shown as "0 kbps".
TreeRow BitrateRow(int32_t kbps) {
    return ValueRow("Bitrate", kbps == 0 ? "Free" : fmt::sprintf("%d kbps", kbps));
}

// %g drops trailing zeros: 48 reads "48 kHz" and 44.1 reads "44.1 kHz".
TreeRow SampleRateRow(double kilohertz) {
    return ValueRow("Sample Rate", fmt::sprintf("%g kHz", kilohertz));
}

TreeRows AacModeRows(uint8_t channelConfiguration) {
    if (channelConfiguration == 0) return {};
    return {ValueRow("Mode", NameOf(kAacChannels, channelConfiguration))};
}

// An empty variant gives no rows. The overload must exist for the visit in FormatEsInfo to
// compile.
TreeRows RowsOf(std::monostate /*header*/, ProgramPage /*page*/) {
    return {};
}

TreeRows RowsOf(const Mpeg2VideoHeader& video, ProgramPage /*page*/) {
    TreeRows rows;
    // Size and rate are tested apart from the chroma block below, so a header with only one of the
    // two parts filled still shows that part.
    if (video.width != 0) {
        rows = SizeRows(video.width, video.height);
        rows.push_back(
            ValueRow("Aspect Ratio", fmt::sprintf("%g:%g", video.aspectWidth, video.aspectHeight)));
        rows.push_back(FrameRateRow(video.frameRate));
    }
    // A first digit of 0 means that this part is absent, so ChrominanceRow never reads
    // "Monochrome" for MPEG-2 video.
    if (video.chroma[0] != 0) {
        rows.push_back(ScanFormatRow(video.progressive != 0));
        // The escaped profiles, such as 4:2:2, have neither of these codes.
        if (video.profile != 0) {
            rows.push_back(ValueRow("Profile", NameOf(kMpeg2Profiles, video.profile)));
            rows.push_back(ValueRow("Level", NameOf(kMpeg2Levels, video.level)));
        }
        rows.push_back(ChrominanceRow(video.chroma));
    }
    if (video.captionType != CaptionType::None) {
        rows.push_back(
            ValueRow("Closed-Caption", video.captionType == CaptionType::Eia608 ? "EIA-608" : "EIA-708"));
    }
    return rows;
}

TreeRows RowsOf(const MpegAudioHeader& audio, ProgramPage page) {
    TreeRows rows = {ValueRow("Version", "MPEG-1"), ValueRow("Layer", NameOf(kLayers, audio.layer)),
                     ValueRow("Mode", NameOf(kMpegAudioModes, audio.mode))};
    if (audio.mode == kJointStereo && audio.layer == kLayer3) {
        // Bit 1 of the extension is intensity stereo and bit 2 is MS stereo: a value of 2 gives
        // "Off" and "On", 3 gives "On" twice.
        const auto tool = [&](int bit) { return (audio.modeExtension & bit) != 0 ? "On" : "Off"; };
        // The Mode row must still be the last one here, since the service info page hangs the two
        // rows under it; the service tree puts them beside it. Appending anything before this step
        // would move them under another row.
        Append(page == ProgramPage::ServiceInfo ? rows.back().children : rows,
               {ValueRow("Intensity", tool(1)), ValueRow("MS", tool(2))});
    }
    Append(rows, {BitrateRow(audio.bitrateKbps), SampleRateRow(audio.sampleRateKhz),
                  ValueRow("Copyright", YesNo(audio.copyright != 0)),
                  ValueRow("Original", YesNo(audio.original != 0))});
    if (const std::string_view emphasis = NameOf(kEmphases, audio.emphasis); !emphasis.empty()) {
        rows.push_back(ValueRow("Emphasis", emphasis));
    }
    return rows;
}

TreeRows RowsOf(const AdtsHeader& audio, ProgramPage /*page*/) {
    TreeRows rows = AacModeRows(audio.channelConfiguration);
    Append(rows, {ValueRow("Profile", NameOf(kAacProfiles, audio.profile)),
                  SampleRateRow(audio.sampleRateKhz), ValueRow("Copyright", YesNo(audio.home != 0)),
                  ValueRow("Original", YesNo(audio.originalCopy != 0))});
    return rows;
}

TreeRows RowsOf(const LatmHeader& audio, ProgramPage /*page*/) {
    TreeRows rows = AacModeRows(audio.channelConfiguration);
    Append(rows, {ValueRow("Object Type", NameOf(kAudioObjectTypes, audio.audioObjectType)),
                  SampleRateRow(audio.sampleRateKhz)});
    return rows;
}

// The page matters for Main profile alone. The listed profiles show their chroma format on both
// pages and the rest, such as Baseline with 66, on neither.
bool ShowsChrominance(uint8_t profileIdc, ProgramPage page) {
    constexpr uint8_t kMainProfile = 77;
    // Must stay in ascending order, because it is searched by halving.
    constexpr uint8_t kProfilesWithChromaFormat[] = {44, 83, 86, 100, 110, 118, 122, 244};
    if (profileIdc == kMainProfile) return page == ProgramPage::ServiceTree;
    return std::ranges::binary_search(kProfilesWithChromaFormat, profileIdc);
}

TreeRows RowsOf(const AvcHeader& video, ProgramPage page) {
    constexpr uint8_t kExtendedSar = 255;
    TreeRows rows = SizeRows(video.width, video.height);
    // With the extended code the stream spells out its own sample aspect ratio, shown as two rows.
    // For other codes the pair makes one row, so 10 and 11 read "10:11", and two zeros mean that
    // there is no ratio to show.
    if (video.aspectRatioIdc == kExtendedSar) {
        rows.push_back(ValueRow("SAR Width", std::to_string(video.sarWidth)));
        rows.push_back(ValueRow("SAR Height", std::to_string(video.sarHeight)));
    } else if (video.sarWidth == 0 && video.sarHeight == 0) {
        rows.push_back(ValueRow("Aspect Ratio", "Not Present"));
    } else {
        rows.push_back(ValueRow("Aspect Ratio", fmt::sprintf("%d:%d", video.sarWidth, video.sarHeight)));
    }
    if (ShowsChrominance(video.profileIdc, page)) rows.push_back(ChrominanceRow(video.chroma));
    if (video.frameRate != 0) rows.push_back(FrameRateRow(video.frameRate));
    // A negative scan means that it is not known, and gives no row; 0 is interlaced and anything
    // above is progressive.
    if (video.scan >= 0) rows.push_back(ScanFormatRow(video.scan != 0));
    return rows;
}

TreeRows RowsOf(const HevcHeader& video, ProgramPage /*page*/) {
    // The level code is thirty times the level: 93 reads "3.1" and 120 reads "4.0". It is a double
    // so that the division keeps the fraction; whole numbers would turn 93 into 3.
    constexpr double kIdcPerLevel = 30;
    // Without a width no row is made at all, not even for profile or level.
    if (video.width == 0) return {};
    TreeRows rows = SizeRows(video.width, video.height);
    Append(rows, {ValueRow("Profile", NameOf(kHevcProfiles, video.profileIdc)),
                  ValueRow("Tier", video.tierFlag != 0 ? "High" : "Lower"),
                  ValueRow("Level", fmt::sprintf("%.1f", video.levelIdc / kIdcPerLevel)),
                  ValueRow("Chrominance", NameOf(kChromaFormats, video.chromaFormatIdc))});
    if (video.scan >= 0) rows.push_back(ScanFormatRow(video.scan != 0));
    return rows;
}

TreeRows RowsOf(const Ac3Header& audio, ProgramPage /*page*/) {
    return {
        ValueRow("Mode",
                 fmt::sprintf("%s%s", NameOf(kAc3Modes, audio.acmod), audio.lfeon != 0 ? ", LFE" : "")),
        BitrateRow(audio.bitrateKbps),
        SampleRateRow(audio.sampleRateKhz),
        ValueRow("Dialogue Normalization", fmt::sprintf("-%d dB", audio.dialnorm)),
    };
}

}  // namespace

// A new header type in the variant needs its own RowsOf above, or the visit does not compile.
TreeRows FormatEsInfo(const EsHeader& header, ProgramPage page) {
    return std::visit([page](const auto& known) { return RowsOf(known, page); }, header);
}

}  // namespace strevan
