// Decodes a video stream into progressive pictures with their times.
#pragma once

#include <vector>

#include "queldo/player/deinterlacer.h"
#include "queldo/player/hevc_gate.h"

namespace strevan {

struct VideoFrame {
    FrameHandle frame;
    std::optional<double> seconds;
};

class VideoDecoder {
public:
    VideoDecoder(const AVStream& stream, const PlayerOptions& options);

    bool IsOpen() const { return decoder_ != nullptr; }
    // The pictures that the packet completes; a damaged one gives none.
    std::vector<VideoFrame> Decode(const AVPacket& packet);
    // Whether packets may be left out up to a key frame, after which decoding starts afresh.
    bool CanSkip() const { return !gate_; }
    void Restart();

private:
    std::vector<VideoFrame> ReceivePictures();

    const AVRational timeBase_;
    DecoderHandle decoder_;
    std::optional<HevcGate> gate_;
    bool gateWasOpen_ = false;
    std::optional<Deinterlacer> deinterlacer_;
};

}  // namespace strevan
