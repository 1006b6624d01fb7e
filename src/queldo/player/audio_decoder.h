// Decodes an audio stream into the samples that the sound device takes.
#pragma once

#include "queldo/player/audio_output.h"
#include "queldo/player/ffmpeg.h"

extern "C" {
#include <libswresample/swresample.h>
}

namespace strevan {

class AudioDecoder {
public:
    // `sampleRate` and `channels` are the device's.
    AudioDecoder(DecoderHandle decoder, int sampleRate, int channels)
        : decoder_(std::move(decoder)), sampleRate_(sampleRate), channels_(channels) {}

    // A damaged packet gives nothing.
    std::vector<SoundBlock> Decode(const AVPacket& packet);

private:
    std::vector<int16_t> Convert(AVFrame& frame);

    DecoderHandle decoder_;
    const int sampleRate_;
    const int channels_;
    AvHandle<SwrContext, swr_free> resampler_{Allocated(swr_alloc())};
    // For a frame without a time stamp.
    std::optional<double> nextSeconds_;
};

}  // namespace strevan
