// What the transmit standards need to know of a transport-stream file before they play it.
#pragma once

#include <filesystem>
#include <optional>

#include "common/bytes.h"

namespace strevan {

// Up to `limit` bytes from `offset` on; none when the file cannot be read.
Bytes ReadFilePiece(const std::filesystem::path& path, uint64_t offset, size_t limit);

struct PacketGrid {
    size_t firstSync;
    // 188 or 204.
    size_t packetSize;
};

// The first sync byte that two more follow at the distance of a packet.
std::optional<PacketGrid> FindPacketGrid(ByteSpan bytes);

struct SourceFile {
    std::filesystem::path path;
    PacketGrid grid;
    uint16_t transportStreamId;
    // Of the 188-byte packets, in bit/s.
    double bitRate;
};

// Empty unless the start of the file holds a PAT, a PMT and the PCRs that it names.
std::optional<SourceFile> AnalyseSourceFile(const std::filesystem::path& path);

}  // namespace strevan
