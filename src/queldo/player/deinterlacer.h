// Turns interlaced pictures into progressive ones, frame for frame.
#pragma once

#include <tuple>

#include "queldo/player/ffmpeg.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

namespace strevan {

class Deinterlacer {
public:
    explicit Deinterlacer(AVRational timeBase) : timeBase_(timeBase) {}

    // Pictures come out one late, and untouched if they are progressive. Null when none is ready.
    FrameHandle Filter(FrameHandle frame);

private:
    // Width, height and pixel format.
    using Shape = std::tuple<int, int, int>;

    bool Configure(const AVFrame& frame);

    const AVRational timeBase_;
    Shape shape_;
    AvHandle<AVFilterGraph, avfilter_graph_free> graph_;
    AVFilterContext* source_ = nullptr;
    AVFilterContext* sink_ = nullptr;
};

}  // namespace strevan
