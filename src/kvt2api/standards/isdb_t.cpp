#include "kvt2api/standards/isdb_t.h"

#include "common/bit_reader.h"
#include "common/transport_stream.h"
#include "common/ts_packet.h"
#include "kvt2api/standards/source_file.h"

namespace strevan {
namespace {

constexpr size_t kExaminedBytes = 0x2FD000;
constexpr size_t kExaminedPackets = 15'000;
constexpr uint16_t kOneSegmentPmtPid = 0x1FC8;
constexpr uint16_t kIipPid = 0x1FF0;

// ARIB STD-B31, 5.5.2: the head of a multiplex frame, and from there on the packet that is the IIP.
bool HasTmccInformation(ByteSpan bytes, const PacketGrid& grid) {
    constexpr uint8_t kFrameHead = 0x02;
    constexpr uint8_t kIipLayer = 0x8;
    bool inFrame = false;
    for (size_t at = grid.firstSync; at + grid.packetSize <= bytes.size(); at += grid.packetSize) {
        if (bytes[at] != kSyncByte) continue;
        BitReader information(bytes.subspan(at + kPacketSize));
        inFrame = inFrame || (information.Read<uint8_t>() & kFrameHead) != 0;
        if (inFrame && information.Read<uint8_t>(4) == kIipLayer) return true;
    }
    return false;
}

}  // namespace

IsdbInput RecogniseIsdbInput(const std::filesystem::path& path) {
    const Bytes bytes = ReadFilePiece(path, 0, kExaminedBytes);
    const auto grid = FindPacketGrid(bytes);
    if (!grid) return IsdbInput::Unknown;
    if (grid->packetSize != kPacketSize)
        return HasTmccInformation(bytes, *grid) ? IsdbInput::WithTmcc : IsdbInput::Unknown;

    bool oneSegmentPmt = false;
    bool iip = false;
    bool pat = false;
    const size_t count = std::min(kExaminedPackets, (bytes.size() - grid->firstSync) / kPacketSize);
    for (size_t index = 0; index < count; ++index) {
        const PacketHeader packet({&bytes[grid->firstSync + index * kPacketSize], kPacketSize});
        if (!packet.valid) continue;
        oneSegmentPmt = oneSegmentPmt || packet.pid == kOneSegmentPmtPid;
        iip = iip || packet.pid == kIipPid;
        pat = pat || (packet.pid == kPatPid && packet.unitStart);
    }
    if (!oneSegmentPmt) return pat ? IsdbInput::PlainStream : IsdbInput::Unknown;
    if (!pat) return IsdbInput::OneSegmentOnly;
    return iip ? IsdbInput::WithIip : IsdbInput::WithoutIip;
}

_ISDB_OfdmConfig_t IsdbOfdmConfig(uint8_t mode, uint8_t guardInterval) {
    const uint32_t scale = mode >= 1 && mode <= 3 ? 1U << (mode - 1) : 0;
    return {mode, guardInterval, static_cast<uint16_t>(2048 * scale), 13 * 96 * scale, 108 * scale};
}

}  // namespace strevan
