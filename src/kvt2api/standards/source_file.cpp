#include "kvt2api/standards/source_file.h"

#include <fstream>
#include <map>
#include <set>

#include "common/bit_reader.h"
#include "common/table_id.h"
#include "common/transport_stream.h"
#include "common/ts_packet.h"
#include "kvt2api/include/kvt_path.h"

KVT_Path::KVT_Path(const char* narrow) : path(narrow != nullptr ? narrow : "") {}

KVT_Path::KVT_Path(const wchar_t* wide) {
    const std::wstring_view text = wide != nullptr ? wide : L"";
    try {
        path = std::u32string(text.begin(), text.end());
    } catch (const std::filesystem::filesystem_error&) {
        path.clear();
    }
}

namespace strevan {
namespace {

constexpr size_t kAnalysedBytes = 3'835'200;

// Follows the PAT to the PMTs, and those to their PCRs.
class SourceScan {
public:
    void Take(ByteSpan bytes, size_t index) {
        const PacketHeader packet(bytes);
        if (!packet.valid) return;
        if (packet.pcr) clocks_[packet.pid].Take(*packet.pcr, index);
        if (!packet.unitStart || (packet.pid != kPatPid && !pmtPids_.contains(packet.pid))) return;
        BitReader in(bytes.subspan(packet.payloadOffset));
        in.SkipBytes(in.ReadBits(8));
        const auto tableId = in.Read<uint8_t>();
        in.SkipBits(4);
        const size_t length = in.ReadBits(12);
        // The first packet of a section holds all that is needed here.
        BitReader section(in.ReadBytes(std::max(length, kSectionCrcSize) - kSectionCrcSize));
        const auto extension = section.Read<uint16_t>();
        section.SkipBytes(3);
        if (tableId == TableId::Pat && packet.pid == kPatPid) {
            transportStreamId = extension;
            while (section.BytesLeft() >= 4) {
                const bool isProgram = section.ReadBits(16) != 0;
                const uint16_t pid = section.ReadBits(16) & kNullPid;
                if (isProgram) pmtPids_.insert(pid);
            }
        } else if (tableId == TableId::Pmt && section.BytesLeft() >= 2) {
            pcrPids_.insert(section.ReadBits(16) & kNullPid);
        }
    }

    double BitRate() {
        for (const uint16_t pid : pcrPids_) {
            if (const auto rate = clocks_[pid].BitRate()) return *rate;
        }
        return 0;
    }

    uint16_t transportStreamId = 0;

private:
    std::set<uint16_t> pmtPids_;
    std::set<uint16_t> pcrPids_;
    std::map<uint16_t, PcrRateMeter> clocks_;
};

}  // namespace

Bytes ReadFilePiece(const std::filesystem::path& path, uint64_t offset, size_t limit) {
    std::ifstream file(path, std::ios::binary);
    Bytes bytes(limit);
    file.seekg(static_cast<std::streamoff>(offset))
        .read(reinterpret_cast<char*>(bytes.data()), std::ssize(bytes));
    bytes.resize(file.gcount());
    return bytes;
}

std::optional<PacketGrid> FindPacketGrid(ByteSpan bytes) {
    for (size_t at = 0; at < bytes.size(); ++at) {
        for (const size_t size : {kPacketSize, size_t{204}}) {
            const auto isSync = [&](size_t offset) {
                return offset < bytes.size() && bytes[offset] == kSyncByte;
            };
            if (isSync(at) && isSync(at + size) && isSync(at + 2 * size)) return PacketGrid{at, size};
        }
    }
    return std::nullopt;
}

std::optional<SourceFile> AnalyseSourceFile(const std::filesystem::path& path) {
    const Bytes bytes = ReadFilePiece(path, 0, kAnalysedBytes);
    const auto grid = FindPacketGrid(bytes);
    if (!grid) return std::nullopt;
    SourceScan scan;
    size_t index = 0;
    for (size_t at = grid->firstSync; at + kPacketSize <= bytes.size(); at += grid->packetSize) {
        scan.Take({&bytes[at], kPacketSize}, index++);
    }
    const double bitRate = scan.BitRate();
    if (bitRate == 0) return std::nullopt;
    return SourceFile{path, *grid, scan.transportStreamId, bitRate};
}

}  // namespace strevan
