#include "queldo/player/demultiplexer.h"

#include "platform/clock.h"

namespace strevan {
namespace {

using namespace std::chrono_literals;

constexpr int kIoBufferSize = 256 * 1024;
constexpr Duration kPollPeriod = 5ms;
constexpr Duration kIdleLimit = 1500ms;
// How much of the stream may go by while a silent elementary stream is waited for.
constexpr std::chrono::microseconds kProbeLimit = 1500ms;
// Of a stream whose PMT entry does not say what it is.
constexpr int kMaxGuessedPackets = 32;

struct StreamKindRule {
    AVMediaType type;
    size_t maxStreams;
    bool playsUnasked;
};

// By StreamKind.
constexpr StreamKindRule kStreamKinds[] = {
    {AVMEDIA_TYPE_VIDEO, 4, true}, {AVMEDIA_TYPE_AUDIO, 8, true}, {AVMEDIA_TYPE_SUBTITLE, 12, false}};

bool IsKnownData(const AVCodecParameters& codec) {
    return codec.codec_type == AVMEDIA_TYPE_DATA && codec.codec_id != AV_CODEC_ID_NONE;
}

}  // namespace

Demultiplexer::Demultiplexer(PlayerSource& source, std::stop_token stop)
    : source_(source), stop_(std::move(stop)) {
    const auto read = [](void* self, uint8_t* buffer, int size) {
        return static_cast<Demultiplexer*>(self)->ReadFromSource({buffer, static_cast<size_t>(size)});
    };
    auto* buffer = static_cast<uint8_t*>(Allocated(av_malloc(kIoBufferSize)));
    io_.reset(avio_alloc_context(buffer, kIoBufferSize, 0, this, read, nullptr, nullptr));
    if (!io_) {
        av_free(buffer);
        throw std::bad_alloc();
    }
}

// FFmpeg may have replaced the buffer that it was given.
void Demultiplexer::FreeIo(AVIOContext** io) {
    av_freep(&(*io)->buffer);
    avio_context_free(io);
}

bool Demultiplexer::Open() {
    AVFormatContext* input = Allocated(avformat_alloc_context());
    input->pb = io_.get();
    input->flags |= AVFMT_FLAG_CUSTOM_IO;
    input->max_analyze_duration = kProbeLimit.count();
    input->max_probe_packets = kMaxGuessedPackets;
    input->fps_probe_size = 0;
    // A failure frees the context.
    if (avformat_open_input(&input, "", av_find_input_format("mpegts"), nullptr) < 0) return false;
    input_.reset(input);

    // FFmpeg holds all streams back while it guesses at one, and a data stream may take minutes to tell.
    bool onlyData = input->nb_streams > 0;
    for (AVStream* stream : std::span(input->streams, input->nb_streams)) {
        if (IsKnownData(*stream->codecpar)) {
            stream->discard = AVDISCARD_ALL;
        } else {
            onlyData = false;
        }
    }
    if (!onlyData && (avformat_find_stream_info(input, nullptr) < 0 || ended_)) return false;
    for (AVStream* stream : std::span(input->streams, input->nb_streams)) {
        stream->discard = AVDISCARD_ALL;
    }
    return true;
}

PlayerStreamTable Demultiplexer::ListStreams(const StreamChoice& choice) const {
    PlayerStreamTable table;
    for (size_t kind = 0; kind < kStreamKindCount; ++kind) {
        const StreamKindRule& rule = kStreamKinds[kind];
        PlayerStreamList& list = table[kind];
        for (const AVStream* stream : std::span(input_->streams, input_->nb_streams)) {
            if (stream->codecpar->codec_type != rule.type || list.streams.size() == rule.maxStreams) continue;
            const auto pid = static_cast<uint16_t>(stream->id);
            if (pid == choice[kind] || (rule.playsUnasked && !list.selection)) {
                list.selection = list.streams.size();
            }
            list.streams.push_back({pid, stream->index, avcodec_get_name(stream->codecpar->codec_id)});
        }
    }
    return table;
}

const AVStream& Demultiplexer::TakeStream(int index) {
    input_->streams[index]->discard = AVDISCARD_DEFAULT;
    return *input_->streams[index];
}

PacketHandle Demultiplexer::Read() {
    PacketHandle packet(Allocated(av_packet_alloc()));
    while (!stop_.stop_requested()) {
        // At the end of the input FFmpeg still gives the packets that it holds, the last picture among them.
        if (av_read_frame(input_.get(), packet.get()) >= 0) return packet;
        if (ended_) break;
        // A damaged stream may well recover.
        SleepFor(kPollPeriod, stop_);
    }
    return nullptr;
}

int Demultiplexer::ReadFromSource(std::span<uint8_t> buffer) {
    const TimePoint deadline = Now() + kIdleLimit;
    while (!ended_ && !stop_.stop_requested()) {
        const int32_t available = source_.Available();
        if (available > 0) {
            if (const int32_t count = source_.Read(buffer); count > 0) return count;
        }
        if (available < 0 || Now() >= deadline) break;
        SleepFor(kPollPeriod, stop_);
    }
    ended_ = true;
    return AVERROR_EOF;
}

}  // namespace strevan
