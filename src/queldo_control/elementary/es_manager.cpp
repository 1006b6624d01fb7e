/*
 * Keeps one header record for each known elementary stream and publishes it when it changes.
 * Update heeds only PIDs that SetStream has named, and takes each unit start through the PES
 * header to the reader for the stream type. The map owns the streams, while the array points into
 * it for quick lookup, which works because a map's elements do not move when others come or go.
 */
#include "queldo_control/elementary/es_manager.h"

#include <algorithm>

#include "common/stream_type.h"
#include "queldo_control/elementary/audio_headers.h"
#include "queldo_control/elementary/video_headers.h"

namespace strevan {
namespace {

constexpr uint8_t kPrivateStream1 = 0xBD;
// A header that starts later than this many bytes before the end of the packet is not looked for.
constexpr size_t kAudioScanMargin = 18;

UnitStore::Identity UnitOf(const EsHeaderRecord& record) {
    return {record.pid, UnitKind::Stream, record.streamType};
}

std::optional<EsHeader> ReadVideoHeader(const EsHeaderRecord& record, ByteSpan data) {
    switch (record.streamType) {
        case StreamType::Mpeg2Video:
            // The pointer is null until the record holds an MPEG-2 header.
            return ReadMpeg2Video(data, std::get_if<Mpeg2VideoHeader>(&record.header));
        case StreamType::H264:
        case kMvcStreamType: return ReadAvcSps(data);
        case StreamType::Hevc: return ReadHevcSps(data);
        default: return std::nullopt;
    }
}

}  // namespace

void EsManager::SetStream(uint16_t pid, std::optional<uint8_t> streamType) {
    Stream* stream = streamOf_[pid];
    if (stream != nullptr) {
        if (streamType == stream->record.streamType) return;
        // The unit's identity includes the old stream type, so it must be removed while the record
        // still exists.
        units_.Remove(UnitOf(stream->record));
        streams_.erase(pid);
        streamOf_[pid] = nullptr;
    }
    if (!streamType) return;
    streamOf_[pid] = &(streams_[pid] = {{false, pid, *streamType}});
    // Publishes the stream at once, with valid still false, before any header has been read.
    Publish(streamOf_[pid]->record);
}

void EsManager::Update(const Pass& pass) {
    for (const PacketRecord& packet : pass.landmarks) {
        if (!packet.UnitStart() || streamOf_[packet.pid] == nullptr) continue;
        const auto pes = ReadPesHeader(packet.Payload());
        if (!pes) continue;
        Stream& stream = *streamOf_[packet.pid];
        const auto header = ReadHeader(stream, *pes);
        // The valid flag matters for user streams: their header equals the default from the start,
        // and would otherwise never be published.
        if (!header || (stream.record.valid && *header == stream.record.header)) continue;
        stream.record.valid = true;
        stream.record.streamId = pes->streamId;
        stream.record.header = *header;
        Publish(stream.record);
    }
}

std::optional<EsHeader> EsManager::ReadHeader(Stream& stream, const PesHeader& pes) {
    if (stream.record.streamType == kUserStreamType) return EsHeader();
    const AudioSyntax* audio = FindAudioSyntax(stream.record.streamType);
    // Audio has the ids 0xC0 to 0xDF and video 0xE0 to 0xEF.
    const bool idFits = audio != nullptr ? (pes.streamId & 0xE0) == 0xC0 : (pes.streamId & 0xF0) == 0xE0;
    if (!idFits && pes.streamId != kPrivateStream1) return std::nullopt;
    if (audio == nullptr) return ReadVideoHeader(stream.record, pes.data);

    for (ByteSpan data = pes.data; data.size() > kAudioScanMargin;) {
        if (audio->StartsFrame(data)) {
            const auto header = audio->read(data);
            if (!header) break;
            // The candidate is replaced even when it differs, and it outlives the packet, so the
            // confirming frame may come in the next one. A confirmed header that is already known
            // does not end the search, as a changed one may follow.
            const bool isConfirmed = std::exchange(stream.candidate, *header) == *header;
            if (isConfirmed && *header != stream.record.header) return header;
        }
        if (!audio->isSearchedFor) break;
        // Only a byte like the first of the sync word can start a frame.
        const auto next = std::find(data.begin() + 1, data.end() - kAudioScanMargin, audio->FirstByte());
        // If no byte matches, exactly the margin of 18 bytes remains, which ends the loop.
        data = data.subspan(static_cast<size_t>(next - data.begin()));
    }
    return std::nullopt;
}

void EsManager::Publish(const EsHeaderRecord& record) {
    units_.Store(UnitOf(record), 0, {record});
}

}  // namespace strevan
