#include "queldo/decoders/multiple_string.h"

namespace strevan {
namespace {

constexpr uint64_t kUncompressed = 0;
constexpr uint64_t kModeLatin1 = 0x00;
constexpr uint64_t kModeUtf16 = 0x3F;

constexpr ValueName kCompressionTypes[] = {{0, "No compression"}, {1, 2, "Huffman coding"}};

constexpr ValueName kUnknown[] = {Otherwise("Unknown")};

constexpr ValueName kModes[] = {
    {0x07, 0x08, ""},
    {0x11, 0x1F, ""},
    {0x28, 0x2F, ""},
    {0x34, 0x3D, ""},
    {0x3E, "SCSU"},
    {0x3F, "UTF-16"},
    {0x40, 0x41, "Assigned to ATSC standard For Taiwan"},
    {0x48, "Assigned to ATSC standard For South Korea"},
    {0xFF, "Not applicable"},
    Otherwise("UTF-8"),
};

void DecodeSegment(FieldCursor& in) {
    constexpr std::string_view kBytes = "Compressed String Bytes";
    const auto segment = in.Group("Segment Info");
    const Field compression = in.Value("Compression Type", 8, kCompressionTypes);
    const Field mode = in.Value("Mode", 8, kModes);
    const size_t length = in.Count("Number Bytes", 8);
    segment.ShowValueOf(compression);

    if (length == 0) {
        segment.SetText(mode.Get().text);
    } else if (compression == kUncompressed && mode == kModeLatin1) {
        segment.SetText(in.String8(kBytes, length).Get().text);
    } else if (compression == kUncompressed && mode == kModeUtf16) {
        segment.SetText(in.String16(kBytes, length).Get().text);
    } else {
        in.Value(kBytes, length * 8, kUnknown);
        segment.SetText("Unknown");
    }
}

}  // namespace

void DecodeMultipleStringStructure(FieldCursor& in, std::string_view name, size_t byteCount) {
    if (byteCount == 0) return;
    const auto structure = in.Group(name);
    const auto limit = in.Limit(byteCount);
    const Field strings = in.Count("Number Of Strings", 8);
    structure.ShowValueOf(strings);
    for (uint64_t i = 0; i < strings; ++i) {
        const auto string = in.Group("String Info");
        string.ShowValueOf(in.Language());
        for (uint64_t segments = in.Count("Number Of Segments", 8); segments > 0; --segments) {
            DecodeSegment(in);
        }
    }
}

std::string_view GetCompressionTypeText(uint64_t compressionType) {
    return NameOf(kCompressionTypes, compressionType);
}

std::string_view GetStringModeText(uint64_t mode) {
    return NameOf(kModes, mode);
}

}  // namespace strevan
