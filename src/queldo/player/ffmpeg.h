// FFmpeg's objects with owners, and the few steps that every decoder of the player takes.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace strevan {

// Ends the player. Its text is for the user.
struct PlayerFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <auto Free>
struct FreeByAddress {
    template <class T>
    void operator()(T* object) const {
        Free(&object);
    }
};

template <class T, auto Free>
using AvHandle = std::unique_ptr<T, FreeByAddress<Free>>;

using PacketHandle = AvHandle<AVPacket, av_packet_free>;
using FrameHandle = AvHandle<AVFrame, av_frame_free>;
using DecoderHandle = AvHandle<AVCodecContext, avcodec_free_context>;

// For what an allocating call of FFmpeg returns.
template <class T>
T* Allocated(T* object) {
    if (object == nullptr) throw std::bad_alloc();
    return object;
}

// Null when the stream has no decoder. `threadType` holds FF_THREAD_ flags.
DecoderHandle OpenDecoder(const AVStream& stream, int threadType = 0);

// Null when the decoder needs another packet.
FrameHandle ReceiveFrame(AVCodecContext& decoder);

std::optional<double> ToSeconds(int64_t timestamp, AVRational timeBase);

}  // namespace strevan
