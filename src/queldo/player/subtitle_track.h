// Decodes bitmap subtitles and keeps each until the pictures have passed it.
#pragma once

#include <deque>
#include <mutex>

#include "queldo/player/ffmpeg.h"
#include "queldo/player/picture.h"

namespace strevan {

// One thread decodes, another asks.
class SubtitleTrack {
public:
    explicit SubtitleTrack(const AVStream& stream) : decoder_(OpenDecoder(stream)) {}

    bool IsOpen() const { return decoder_ != nullptr; }
    void Decode(AVPacket& packet);
    // What lies over the picture of that time; null for nothing.
    std::shared_ptr<const Subtitle> At(double seconds);

private:
    struct Cue {
        double start;
        double end;
        std::shared_ptr<const Subtitle> subtitle;
    };

    DecoderHandle decoder_;
    std::mutex mutex_;
    std::deque<Cue> cues_;
};

}  // namespace strevan
