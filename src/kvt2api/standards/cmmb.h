// CMMB: finds the multiplex frames of a file (GY/T 220.2), and keeps what each is to be sent with.
#pragma once

#include <array>
#include <filesystem>
#include <optional>

#include "common/bytes.h"
#include "kvt2api/include/cmmb_types.h"

namespace strevan {

constexpr uint32_t kCmmbOutOfSync = 0x100001;
constexpr uint32_t kCmmbCapacityTooSmall = 0x100002;
constexpr uint32_t kCmmbNoSuchFrame = 0x100003;
constexpr uint32_t kCmmbWholeMultiplex = 0x100005;
constexpr uint32_t kCmmbConfigurationRefused = 0x100007;

constexpr uint32_t kCmmbFrameCount = std::extent_v<decltype(_CmmbConfig_t::ta_Frames)>;
constexpr uint32_t kCmmbTimeSlots = 40;

// In bytes a second; 0 for parameters that the standard does not have.
uint32_t CalcCmmbBitRate(const _CmmbInformation_t& information);

bool StartsWithMultiplexFrame(ByteSpan bytes);
uint8_t GetCmmbMfId(ByteSpan frame);
// Empty unless `frame` starts with a whole header.
std::optional<uint32_t> GetCmmbMfSize(ByteSpan frame);

// Keeps the multiplex-frame data of the packets that carry some, at the front; returns its size.
size_t TransTs2Mfs(std::span<uint8_t> packets);

// The multiplex frames of one second: from the first that is found until an id comes again.
struct CmmbScan {
    _CmmbConfig_t config{};
    // With the control frame: a whole multiplex, not just some services.
    bool isWholeMultiplex = false;
    // Of those frames in the file, or of the packets that carry them.
    uint32_t offset = 0;
    uint32_t size = 0;
};

// The offset counts from `position`. Empty without multiplex frames.
std::optional<CmmbScan> ScanCmmbFile(const std::filesystem::path& path, uint64_t position = 0);

struct CCmmbRemux {
    uint32_t ChangeParameter(uint8_t frame, const _CmmbInformation_t& information);
    bool DeleteSMfs(int id);
    // The frames join those that are there.
    uint32_t Add(const _CmmbConfig_t& scanned);

    _CmmbConfig_t config{};
    // As the last scan found it.
    _CmmbConfig_t streamConfig{};
    std::array<bool, kCmmbFrameCount> empty{};
    // By position in `streamConfig`.
    std::array<bool, kCmmbFrameCount> deleted{};
    bool multiplexFrameInput = true;
};

// The frames that are in use, however large the count.
template <class Config>
auto FramesOf(Config& config) {
    return std::span(config.ta_Frames).first(std::min(config.u4_FrameCount, kCmmbFrameCount));
}

}  // namespace strevan
