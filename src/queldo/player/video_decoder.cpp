#include "queldo/player/video_decoder.h"

#include <utility>

namespace strevan {

VideoDecoder::VideoDecoder(const AVStream& stream, const PlayerOptions& options)
    : timeBase_(stream.time_base) {
    if (stream.codecpar->codec_id == AV_CODEC_ID_HEVC && options.hevcMode < HevcMode::AllFrames) {
        gate_.emplace(options.hevcMode);
    }
    // Behind the gate pictures come one at a time, and the deinterlacer would hold each back for seconds.
    if (options.deinterlace && !gate_) deinterlacer_.emplace(timeBase_);
    decoder_ = OpenDecoder(stream, gate_ ? FF_THREAD_SLICE : FF_THREAD_SLICE | FF_THREAD_FRAME);
}

std::vector<VideoFrame> VideoDecoder::Decode(const AVPacket& packet) {
    const auto pts = packet.pts != AV_NOPTS_VALUE ? std::optional(packet.pts) : std::nullopt;
    const bool admitted = !gate_ || gate_->Admits({packet.data, static_cast<size_t>(packet.size)}, pts);
    const bool gateCloses = std::exchange(gateWasOpen_, admitted) && !admitted;
    if (!admitted && !gateCloses) return {};

    // When the gate closes the decoder is drained, or it would keep the I picture until the next opening.
    avcodec_send_packet(decoder_.get(), gateCloses ? nullptr : &packet);
    std::vector<VideoFrame> pictures = ReceivePictures();
    if (gateCloses) avcodec_flush_buffers(decoder_.get());
    return pictures;
}

void VideoDecoder::Restart() {
    avcodec_flush_buffers(decoder_.get());
    // Or it would weave the fields of the last picture before the gap into the first after it.
    if (deinterlacer_) deinterlacer_.emplace(timeBase_);
}

std::vector<VideoFrame> VideoDecoder::ReceivePictures() {
    std::vector<VideoFrame> pictures;
    while (FrameHandle frame = ReceiveFrame(*decoder_)) {
        frame->pts = frame->best_effort_timestamp;
        const bool timed = frame->pts != AV_NOPTS_VALUE;
        if (gate_) {
            if (frame->pict_type != AV_PICTURE_TYPE_I) continue;
            if (timed) gate_->OnIntraPicture(frame->pts);
        }
        if (deinterlacer_) frame = deinterlacer_->Filter(std::move(frame));
        if (!frame) continue;
        const std::optional<double> seconds = ToSeconds(frame->pts, timeBase_);
        pictures.push_back({std::move(frame), seconds});
    }
    return pictures;
}

}  // namespace strevan
