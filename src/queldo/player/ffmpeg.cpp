/*
 * Opens FFmpeg decoders and takes frames and times from them, with the objects held by owning
 * handles, so that an early return frees them.
 */
#include "queldo/player/ffmpeg.h"

#include <algorithm>
#include <thread>

namespace strevan {
namespace {

// Enough for UHD, and leaves a large machine to the analysis.
constexpr unsigned kMaxDecoderThreads = 4;

}  // namespace

DecoderHandle OpenDecoder(const AVStream& stream, int threadType) {
    const AVCodec* codec = avcodec_find_decoder(stream.codecpar->codec_id);
    if (codec == nullptr) return nullptr;
    DecoderHandle decoder(Allocated(avcodec_alloc_context3(codec)));
    if (avcodec_parameters_to_context(decoder.get(), stream.codecpar) < 0) return nullptr;
    decoder->pkt_timebase = stream.time_base;
    if (threadType != 0) {
        decoder->thread_type = threadType;
        // hardware_concurrency() may return 0 when the count is unknown, which the clamp turns
        // into 1; 16 cores give 4.
        decoder->thread_count =
            static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1U, kMaxDecoderThreads));
    }
    if (avcodec_open2(decoder.get(), codec, nullptr) < 0) return nullptr;
    return decoder;
}

FrameHandle ReceiveFrame(AVCodecContext& decoder) {
    FrameHandle frame(Allocated(av_frame_alloc()));
    // A negative result covers the end of the stream and decoding errors as well as the need for
    // more input; the unused frame is freed on return.
    if (avcodec_receive_frame(&decoder, frame.get()) < 0) return nullptr;
    return frame;
}

std::optional<double> ToSeconds(int64_t timestamp, AVRational timeBase) {
    if (timestamp == AV_NOPTS_VALUE) return std::nullopt;
    return static_cast<double>(timestamp) * av_q2d(timeBase);
}

}  // namespace strevan
