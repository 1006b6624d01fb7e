// What the headers of an elementary stream say about it. Fields hold the codes of their standards.
#pragma once

#include <array>
#include <cstdint>
#include <variant>

// {4, 2, 0}; zeros when it is unknown or monochrome.
using ChromaDigits = std::array<uint8_t, 3>;

enum class CaptionType : uint8_t { None, Eia608, Eia708 };

struct Mpeg2VideoHeader {
    int32_t width = 0;
    int32_t height = 0;
    double aspectWidth = 0;
    double aspectHeight = 0;
    double frameRate = 0;
    // These four are 0 until a sequence extension has been seen.
    uint8_t profile = 0;  // 1 High to 5 Simple; 0 for the escaped profiles, such as 4:2:2
    uint8_t level = 0;    // 4 High, 6 High 1440, 8 Main, 10 Low
    uint8_t progressive = 0;
    ChromaDigits chroma{};
    CaptionType captionType = CaptionType::None;

    bool operator==(const Mpeg2VideoHeader&) const = default;
};

struct MpegAudioHeader {
    uint8_t mode = 0;
    uint8_t modeExtension = 0;
    int32_t bitrateKbps = 0;  // 0 is the free format
    double sampleRateKhz = 0;
    uint8_t layer = 0;  // 1 is Layer III, 3 is Layer I
    uint8_t copyright = 0;
    uint8_t original = 0;
    uint8_t emphasis = 0;

    bool operator==(const MpegAudioHeader&) const = default;
};

struct AdtsHeader {
    uint8_t channelConfiguration = 0;
    double sampleRateKhz = 0;
    uint8_t profile = 0;  // 0 Main, 1 LC, 2 SSR
    uint8_t home = 0;
    uint8_t originalCopy = 0;

    bool operator==(const AdtsHeader&) const = default;
};

struct LatmHeader {
    uint8_t channelConfiguration = 0;
    uint8_t audioObjectType = 0;
    double sampleRateKhz = 0;

    bool operator==(const LatmHeader&) const = default;
};

struct AvcHeader {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t aspectRatioIdc = 0;
    uint16_t sarWidth = 0;  // 0 when it is not given
    uint16_t sarHeight = 0;
    double frameRate = 0;  // 0 when it is not given
    ChromaDigits chroma{};
    int8_t scan = -1;  // never known
    uint8_t profileIdc = 0;
    uint8_t levelIdc = 0;

    bool operator==(const AvcHeader&) const = default;
};

struct HevcHeader {
    int32_t width = 0;
    int32_t height = 0;
    uint8_t profileIdc = 0;
    uint8_t tierFlag = 0;
    uint8_t levelIdc = 0;
    uint8_t chromaFormatIdc = 0;
    int8_t scan = -1;  // never known

    bool operator==(const HevcHeader&) const = default;
};

struct Ac3Header {
    uint8_t frmsizecod = 0;
    uint8_t bsidBsmod = 0;  // 5 and 3 bits
    uint8_t acmod = 0;
    int32_t bitrateKbps = 0;
    double sampleRateKhz = 0;
    uint8_t lfeon = 0;
    uint8_t dialnorm = 0;

    bool operator==(const Ac3Header&) const = default;
};

using EsHeader = std::variant<std::monostate, Mpeg2VideoHeader, MpegAudioHeader, AdtsHeader, LatmHeader,
                              AvcHeader, HevcHeader, Ac3Header>;

struct EsHeaderRecord {
    bool valid = false;  // a header has been seen
    uint16_t pid = 0;
    uint8_t streamType = 0;
    uint8_t streamId = 0;
    EsHeader header;  // empty until valid, and for a stream of the user's PID list
};

// The caption_service_descriptors of one video stream.
struct _CC_INFORMATION_UNIT_t {
    uint16_t pid = 0;
    std::array<bool, 8> koreanCode{};  // by caption_service_number, 1 to 7
};
