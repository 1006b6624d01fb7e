#include "kvt2api/standards/t_dmb.h"

#include <array>

#include "common/bit_reader.h"
#include "kvt2api/include/kvt_types.h"

namespace strevan {
namespace {

constexpr uint32_t kFrameSync = 0x073AB6;
constexpr uint32_t kSyncMask = 0xFFFFFF;
constexpr size_t kFrameHeaderSize = 8;

// The key repeats every 4,096 bytes. It is the top byte of a xorshift generator that starts at 1.
constexpr auto kKey = [] {
    std::array<uint8_t, 4096> key{};
    uint32_t state = 1;
    for (uint8_t& byte : key) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = state >> 24;
    }
    return key;
}();

}  // namespace

// The sync word is inverted in every other frame.
bool StartsWithEtiSync(ByteSpan bytes) {
    const uint32_t sync = BitReader(bytes).PeekBits(32) & kSyncMask;
    return bytes.size() >= kFrameHeaderSize && (sync == kFrameSync || sync == (~kFrameSync & kSyncMask));
}

uint32_t CT_DMB::Parse(ByteSpan bytes) {
    for (size_t offset = 0; offset < bytes.size(); ++offset) {
        if (!StartsWithEtiSync(bytes.subspan(offset))) continue;
        BitReader in(bytes.subspan(offset));
        in.SkipBytes(6);
        bufferOffset = static_cast<int>(offset);
        framePhase = in.Read<int>(3);
        const int modeId = in.Read<int>(2);
        mode = modeId == 0 ? 4 : modeId;
        return KVT_OK;
    }
    return kNoEtiSync;
}

void DescrambleEti(std::span<uint8_t> bytes) {
    for (size_t i = 0; i < bytes.size() / 8 * 8; ++i) {
        bytes[i] ^= kKey[i % kKey.size()];
    }
}

}  // namespace strevan
