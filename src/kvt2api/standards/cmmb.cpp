#include "kvt2api/standards/cmmb.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/bit_reader.h"
#include "common/transport_stream.h"
#include "kvt2api/include/kvt_types.h"
#include "kvt2api/standards/source_file.h"

namespace strevan {
namespace {

// Two seconds of the fastest multiplex, carried in packets.
constexpr size_t kScannedBytes = 3 * 1'880'000;
constexpr size_t kSyncSearchBytes = 2632;

constexpr size_t kMarkOffset = 13;
constexpr uint8_t kDataMark = 0x55;
constexpr size_t kDataOffset = 19;
constexpr size_t kDataSize = 144;

constexpr uint8_t kControlFrameId = 0;
constexpr _CmmbInformation_t kControlChannel{.u4_TimeSlots = 1};

bool HasFrame(const _CmmbConfig_t& config, uint32_t id) {
    return std::ranges::count(FramesOf(config), id, &_CmmbMultiplexFrame_t::u4_Id) > 0;
}

// A frame's own header says nothing of its physical parameters: only those of the control frame are known.
_CmmbConfig_t FindFrames(ByteSpan bytes) {
    _CmmbConfig_t config{};
    for (size_t at = 0; at < bytes.size() && config.u4_FrameCount < kCmmbFrameCount;) {
        const auto size = GetCmmbMfSize(bytes.subspan(at));
        if (!size || *size > bytes.size() - at) {
            ++at;
            continue;
        }
        const uint8_t id = GetCmmbMfId(bytes.subspan(at));
        if (HasFrame(config, id)) break;
        // A multiplex starts with its control frame.
        if (id == kControlFrameId) config = {};
        _CmmbMultiplexFrame_t& frame = config.ta_Frames[config.u4_FrameCount++];
        frame = {.u4_Id = id, .u4_Size = *size, .u4_Offset = static_cast<uint32_t>(at), .b_SizeKnown = true};
        if (id == kControlFrameId) frame.t_Information = kControlChannel;
        frame.u4_BitRate = 8 * CalcCmmbBitRate(frame.t_Information);
        at += *size;
    }
    return config;
}

// The position among `packets` of the one that carries a byte of the multiplex-frame data.
size_t PacketOfData(ByteSpan packets, size_t dataOffset) {
    size_t at = 0;
    for (size_t carriers = dataOffset / kDataSize;
         packets[at + kMarkOffset] != kDataMark || carriers-- > 0;) {
        at += kPacketSize;
    }
    return at;
}

}  // namespace

uint32_t CalcCmmbBitRate(const _CmmbInformation_t& information) {
    constexpr uint64_t kRsPayloads[] = {240, 224, 192, 176};
    if (information.u4_RsRate > 3 || information.u4_Modulation > 2 || information.u4_LdpcRate > 1 ||
        information.u4_TimeSlots > kCmmbTimeSlots) {
        return 0;
    }
    const uint64_t codedBits =
        uint64_t{information.u4_TimeSlots} * (information.u4_Is2MHz != 0 ? 27'648 : 138'240)
        << information.u4_Modulation;
    return codedBits * (information.u4_LdpcRate + 2) / 4 * kRsPayloads[information.u4_RsRate] / 240 / 8;
}

bool StartsWithMultiplexFrame(ByteSpan bytes) {
    return BitReader(bytes).PeekBits(32) == 1;
}

uint8_t GetCmmbMfId(ByteSpan frame) {
    return BitReader(frame).PeekBits(56) & 0x3F;
}

std::optional<uint32_t> GetCmmbMfSize(ByteSpan frame) {
    if (!StartsWithMultiplexFrame(frame)) return std::nullopt;
    BitReader in(frame);
    in.SkipBytes(4);
    const auto headerSize = in.Read<uint32_t>(8);
    in.SkipBits(6 * 8 + 4);
    uint32_t size = headerSize + kSectionCrcSize;
    for (auto subFrames = in.ReadBits(4); subFrames > 0; --subFrames) {
        size += in.Read<uint32_t>(24);
    }
    return !in.Overrun() && in.GetBitOffset() / 8 <= headerSize ? std::optional(size) : std::nullopt;
}

size_t TransTs2Mfs(std::span<uint8_t> packets) {
    size_t size = 0;
    for (size_t at = 0; at + kPacketSize <= packets.size(); at += kPacketSize) {
        if (packets[at + kMarkOffset] != kDataMark) continue;
        std::memmove(&packets[size], &packets[at + kDataOffset], kDataSize);
        size += kDataSize;
    }
    return size;
}

std::optional<CmmbScan> ScanCmmbFile(const std::filesystem::path& path, uint64_t position) {
    const Bytes bytes = ReadFilePiece(path, position, kScannedBytes);
    const auto grid = FindPacketGrid(ByteSpan(bytes).first(std::min(kSyncSearchBytes, bytes.size())));
    const bool inPackets = grid && grid->packetSize == kPacketSize;
    const ByteSpan input = ByteSpan(bytes).subspan(inPackets ? grid->firstSync : 0);
    Bytes data(input.begin(), input.end());
    if (inPackets) data.resize(TransTs2Mfs(data));

    CmmbScan scan{FindFrames(data)};
    const auto frames = FramesOf(scan.config);
    if (frames.empty()) return std::nullopt;
    size_t first = frames.front().u4_Offset;
    size_t end = frames.back().u4_Offset + frames.back().u4_Size;
    if (inPackets) {
        first = grid->firstSync + PacketOfData(input, first);
        end = grid->firstSync + PacketOfData(input, end - 1) + kPacketSize;
    }
    scan.isWholeMultiplex = frames.front().u4_Id == kControlFrameId;
    scan.offset = first;
    scan.size = end - first;
    return scan;
}

uint32_t CCmmbRemux::ChangeParameter(uint8_t frame, const _CmmbInformation_t& information) {
    if (frame >= FramesOf(config).size()) return KVT_FAILED;
    _CmmbMultiplexFrame_t& changed = config.ta_Frames[frame];
    uint64_t slots = information.u4_TimeSlots;
    for (const _CmmbMultiplexFrame_t& other : FramesOf(config)) {
        if (&other != &changed) slots += other.t_Information.u4_TimeSlots;
    }
    const uint32_t capacity = CalcCmmbBitRate(information);
    if (capacity < changed.u4_Size || slots > kCmmbTimeSlots) return kCmmbCapacityTooSmall;
    changed.t_Information = information;
    changed.u4_BitRate = 8 * capacity;
    return KVT_OK;
}

bool CCmmbRemux::DeleteSMfs(int id) {
    const auto hasId = [id](const _CmmbMultiplexFrame_t& frame) { return std::cmp_equal(frame.u4_Id, id); };
    const auto removed = std::ranges::remove_if(FramesOf(config), hasId);
    std::ranges::fill(removed, _CmmbMultiplexFrame_t{});
    config.u4_FrameCount -= removed.size();
    for (size_t index = 0; index < streamConfig.u4_FrameCount; ++index) {
        deleted[index] = deleted[index] || hasId(streamConfig.ta_Frames[index]);
    }
    return !removed.empty();
}

uint32_t CCmmbRemux::Add(const _CmmbConfig_t& scanned) {
    _CmmbConfig_t joined = config;
    for (const _CmmbMultiplexFrame_t& frame : FramesOf(scanned)) {
        if (joined.u4_FrameCount == kCmmbFrameCount || HasFrame(joined, frame.u4_Id))
            return kCmmbConfigurationRefused;
        joined.ta_Frames[joined.u4_FrameCount++] = frame;
    }
    return Set(config, joined);
}

}  // namespace strevan
