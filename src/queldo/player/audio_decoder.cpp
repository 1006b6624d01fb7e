/*
 * Turns compressed packets into timed blocks of 16-bit sound at the device's rate and channel
 * count. Decode drains the decoder after each packet and passes each usable frame through Convert.
 * The running time in nextSeconds_ and the resampler's state carry over from packet to packet, so
 * packets must come in stream order.
 */
#include "queldo/player/audio_decoder.h"

#include <fmt/printf.h>

namespace strevan {

std::vector<SoundBlock> AudioDecoder::Decode(const AVPacket& packet) {
    std::vector<SoundBlock> blocks;
    avcodec_send_packet(decoder_.get(), &packet);
    while (const FrameHandle frame = ReceiveFrame(*decoder_)) {
        // The rate is the divisor below, so a frame without one can't be timed.
        if (frame->sample_rate <= 0) continue;
        if (const auto seconds = ToSeconds(frame->pts, decoder_->pkt_timebase)) nextSeconds_ = seconds;
        SoundBlock block{Convert(*frame), nextSeconds_};
        // Counted at the frame's own rate, not the device's: 1024 samples at 48000 Hz add about
        // 0.0213 s.
        if (nextSeconds_) *nextSeconds_ += static_cast<double>(frame->nb_samples) / frame->sample_rate;
        // The time has moved on even if the conversion gave nothing, so later blocks without a
        // time stamp keep their place.
        if (!block.samples.empty()) blocks.push_back(std::move(block));
    }
    return blocks;
}

std::vector<int16_t> AudioDecoder::Convert(AVFrame& frame) {
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&frame.ch_layout, frame.ch_layout.nb_channels);
    }
    const FrameHandle converted(Allocated(av_frame_alloc()));
    converted->format = AV_SAMPLE_FMT_S16;
    converted->sample_rate = sampleRate_;
    av_channel_layout_default(&converted->ch_layout, channels_);

    // A closed resampler sets itself up from the frames; an open one refuses a change of format.
    int result = swr_convert_frame(resampler_.get(), converted.get(), &frame);
    if (result == AVERROR_INPUT_CHANGED) {
        swr_close(resampler_.get());
        result = swr_convert_frame(resampler_.get(), converted.get(), &frame);
    }
    if (result >= 0) {
        // The format is interleaved, so one plane holds all channels; nb_samples counts per
        // channel, and 1024 in stereo make 2048 values.
        const auto* samples = reinterpret_cast<const int16_t*>(converted->data[0]);
        return {samples, samples + static_cast<ptrdiff_t>(converted->nb_samples) * channels_};
    }
    if (swr_is_initialized(resampler_.get()) != 0) {
        fmt::fprintf(stderr, "swr_convert() failed\n");
    } else {
        const char* format = av_get_sample_fmt_name(static_cast<AVSampleFormat>(frame.format));
        fmt::fprintf(stderr,
                     "Cannot create sample rate converter for conversion of %d Hz %s %d channels to %d Hz "
                     "s16 %d channels!\n",
                     frame.sample_rate, format != nullptr ? format : "?", frame.ch_layout.nb_channels,
                     sampleRate_, channels_);
    }
    return {};
}

}  // namespace strevan
