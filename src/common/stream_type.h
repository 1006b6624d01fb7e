// The stream_type values that Strevan treats specially (ISO/IEC 13818-1, table 2-34; ATSC A/53; SCTE 35).
#pragma once

#include <cstdint>

// Plain constants, not an enumeration: a stream_type from a stream can be any byte.
namespace strevan::StreamType {

constexpr uint8_t Mpeg1Video = 0x01;
constexpr uint8_t Mpeg2Video = 0x02;
constexpr uint8_t Mpeg1Audio = 0x03;
constexpr uint8_t Mpeg2Audio = 0x04;
constexpr uint8_t PrivateSections = 0x05;
constexpr uint8_t PrivatePes = 0x06;
constexpr uint8_t AacAdts = 0x0F;
constexpr uint8_t Mpeg4Video = 0x10;
constexpr uint8_t AacLatm = 0x11;
constexpr uint8_t H264 = 0x1B;
constexpr uint8_t H264AdditionalView = 0x23;
constexpr uint8_t Hevc = 0x24;
constexpr uint8_t DigiCipherVideo = 0x80;
constexpr uint8_t Ac3 = 0x81;
constexpr uint8_t Scte35 = 0x86;
constexpr uint8_t EnhancedAc3 = 0x87;

}  // namespace strevan::StreamType
