// The sequence parameter sets of ITU-T H.264, 7.3.2.1, and H.265, 7.3.2.2.
#include "common/bit_reader.h"
#include "common/transport_stream.h"
#include "queldo_control/elementary/video_headers.h"

namespace strevan {
namespace {

// The first NAL unit whose first byte is `value` under `mask`, without its emulation prevention bytes.
class NalUnit {
public:
    NalUnit(ByteSpan data, uint8_t mask, uint8_t value) {
        // A parameter set always has the long start code.
        constexpr uint8_t kStartCode[] = {0, 0, 0, 1};
        do {
            data = AfterStartCode(data, kStartCode);
        } while (!data.empty() && (data.front() & mask) != value);

        int zeros = 0;
        for (const uint8_t byte : ByteSpan(data.begin(), FindStartCode(data, kStartCode))) {
            if ((zeros < 2 || byte != 3) && size_ < bytes_.size()) bytes_[size_++] = byte;
            zeros = byte == 0 ? zeros + 1 : 0;
        }
    }

    // Empty when there is none.
    BitReader Reader() const { return BitReader(ByteSpan(bytes_).first(size_)); }

private:
    std::array<uint8_t, kPacketSize> bytes_;
    size_t size_ = 0;
};

constexpr int64_t kLargestPicture = 1 << 16;

bool IsPictureSize(int64_t samples) {
    return samples > 0 && samples <= kLargestPicture;
}

void SkipUe(BitReader& in, int count) {
    for (; count > 0 && !in.Overrun(); --count) {
        in.ReadUe();
    }
}

void SkipScalingList(BitReader& in, int size) {
    uint8_t scale = 8;
    for (; size > 0 && scale != 0; --size) {
        scale += static_cast<uint8_t>(in.ReadSe());
    }
}

// Returns chroma_format_idc; 0 too where the profile does not tell.
uint32_t ReadAvcFormat(BitReader& in, uint8_t profile) {
    constexpr uint8_t kProfilesWith420[] = {66, 77, 88};
    constexpr uint8_t kProfilesWithFormat[] = {44, 83, 86, 100, 110, 118, 122, 128, 244};
    if (std::ranges::count(kProfilesWith420, profile) != 0) return 1;
    if (std::ranges::count(kProfilesWithFormat, profile) == 0) return 0;
    const uint32_t format = in.ReadUe();
    if (format == 3) in.SkipBits(1);
    SkipUe(in, 2);
    in.SkipBits(1);
    const int lists = !in.ReadFlag() ? 0 : format == 3 ? 12 : 8;
    for (int list = 0; list < lists; ++list) {
        if (in.ReadFlag()) SkipScalingList(in, list < 6 ? 16 : 64);
    }
    return format;
}

void SkipPictureOrder(BitReader& in) {
    const uint32_t type = in.ReadUe();
    if (type > 2) in.Fail();
    if (type == 0) in.ReadUe();
    if (type == 1) {
        in.SkipBits(1);
        SkipUe(in, 2);
        SkipUe(in, static_cast<int>(std::min(in.ReadUe(), 256U)));
    }
}

void ReadAvcSize(BitReader& in, uint32_t chromaFormat, AvcHeader& header) {
    constexpr int64_t kMacroblockSize = 16;
    int64_t width = (in.ReadUe() + int64_t{1}) * kMacroblockSize;
    int64_t height = (in.ReadUe() + int64_t{1}) * kMacroblockSize;
    const int fields = in.ReadFlag() ? 1 : 2;
    height *= fields;
    in.SkipBits(fields);
    if (in.ReadFlag()) {
        const auto readPair = [&] { return int64_t{in.ReadUe()} + int64_t{in.ReadUe()}; };
        width -= readPair() * (chromaFormat == 1 || chromaFormat == 2 ? 2 : 1);
        height -= readPair() * (chromaFormat == 1 ? 2 : 1) * fields;
    }
    if (!IsPictureSize(width) || !IsPictureSize(height)) return in.Fail();
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
}

// E.1.1
void ReadAvcVui(BitReader& in, AvcHeader& header) {
    constexpr uint8_t kExtendedSar = 255;
    constexpr std::array<uint16_t, 2> kSampleAspects[] = {
        {0, 0},   {1, 1},   {12, 11}, {10, 11}, {16, 11},  {40, 33}, {24, 11}, {20, 11}, {32, 11},
        {80, 33}, {18, 11}, {15, 11}, {64, 33}, {160, 99}, {4, 3},   {3, 2},   {2, 1}};
    if (in.ReadFlag()) header.aspectRatioIdc = in.Read<uint8_t>();
    if (header.aspectRatioIdc == kExtendedSar) {
        header.sarWidth = in.Read<uint16_t>();
        header.sarHeight = in.Read<uint16_t>();
    } else if (header.aspectRatioIdc < std::size(kSampleAspects)) {
        header.sarWidth = kSampleAspects[header.aspectRatioIdc][0];
        header.sarHeight = kSampleAspects[header.aspectRatioIdc][1];
    } else {
        in.Fail();
    }
    if (in.ReadFlag()) in.SkipBits(1);
    if (in.ReadFlag()) {
        in.SkipBits(4);
        if (in.ReadFlag()) in.SkipBits(24);
    }
    if (in.ReadFlag()) SkipUe(in, 2);
    if (in.ReadFlag()) {
        const auto unitsInTick = in.Read<uint32_t>();
        const auto timeScale = in.Read<uint32_t>();
        if (unitsInTick != 0) header.frameRate = timeScale / (2.0 * unitsInTick);
    }
}

// H.265, 7.3.3
void ReadProfileTierLevel(BitReader& in, size_t subLayers, HevcHeader& header) {
    constexpr size_t kFlagBits = 32 + 4 + 44;
    constexpr size_t kMaxSubLayers = 8;
    if (in.ReadBits(2) != 0) in.Fail();
    header.tierFlag = in.Read<uint8_t>(1);
    header.profileIdc = in.Read<uint8_t>(5);
    in.SkipBits(kFlagBits);
    header.levelIdc = in.Read<uint8_t>();
    size_t subLayerBits = 0;
    for (size_t i = 0; i < subLayers; ++i) {
        if (in.ReadFlag()) subLayerBits += 8 + kFlagBits;
        if (in.ReadFlag()) subLayerBits += 8;
    }
    if (subLayers > 0 && in.ReadBits(2 * (kMaxSubLayers - subLayers)) != 0) in.Fail();
    in.SkipBits(subLayerBits);
}

}  // namespace

std::optional<EsHeader> ReadAvcSps(ByteSpan data) {
    const NalUnit sps(data, 0x9F, 7);
    BitReader in = sps.Reader();
    AvcHeader header;
    in.SkipBits(8);
    header.profileIdc = in.Read<uint8_t>();
    in.SkipBits(6);
    if (in.ReadBits(2) != 0) return std::nullopt;
    header.levelIdc = in.Read<uint8_t>();
    in.ReadUe();
    const uint32_t chromaFormat = ReadAvcFormat(in, header.profileIdc);
    if (chromaFormat >= std::size(kChromaDigits)) return std::nullopt;
    header.chroma = kChromaDigits[chromaFormat];
    in.ReadUe();
    SkipPictureOrder(in);
    in.ReadUe();
    in.SkipBits(1);
    ReadAvcSize(in, chromaFormat, header);
    if (in.ReadFlag()) ReadAvcVui(in, header);
    return in.Overrun() ? std::nullopt : std::optional(header);
}

std::optional<EsHeader> ReadHevcSps(ByteSpan data) {
    const NalUnit sps(data, 0xFE, 33 << 1);
    BitReader in = sps.Reader();
    in.SkipBits(7);
    if (in.ReadBits(6) != 0 || in.ReadBits(3) == 0) return std::nullopt;
    in.SkipBits(4);
    const size_t subLayers = in.ReadBits(3);
    const bool isNested = in.ReadFlag();
    if (subLayers > 6 || (subLayers == 0 && !isNested)) return std::nullopt;
    HevcHeader header;
    ReadProfileTierLevel(in, subLayers, header);
    const uint32_t id = in.ReadUe();
    const uint32_t chromaFormat = in.ReadUe();
    if (chromaFormat == 3) in.SkipBits(1);
    const uint32_t width = in.ReadUe();
    const uint32_t height = in.ReadUe();
    if (in.Overrun() || id > 15 || chromaFormat > 3 || !IsPictureSize(width) || !IsPictureSize(height)) {
        return std::nullopt;
    }
    header.chromaFormatIdc = chromaFormat;
    header.width = static_cast<int32_t>(width);
    header.height = static_cast<int32_t>(height);
    return header;
}

}  // namespace strevan
