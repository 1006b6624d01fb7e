/*
 * Passes progressive pictures straight through until the first interlaced one, then sends all
 * pictures through a yadif filter graph. Filter builds the graph on demand with Configure and
 * drops it when the picture's shape changes or feeding it fails.
 */
#include "queldo/player/deinterlacer.h"

#include <fmt/printf.h>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace strevan {
namespace {

// One picture for each frame, field order as marked, interlaced frames only.
constexpr const char* kYadifOptions = "0:-1:1";
constexpr int kFilterThreads = 2;

bool IsInterlaced(const AVFrame& frame) {
#ifdef AV_FRAME_FLAG_INTERLACED
    return (frame.flags & AV_FRAME_FLAG_INTERLACED) != 0;
#else
    return frame.interlaced_frame != 0;
#endif
}

}  // namespace

FrameHandle Deinterlacer::Filter(FrameHandle frame) {
    const Shape shape{frame->width, frame->height, frame->format};
    // A graph is set up for one size and pixel format; dropping it also loses the picture that it
    // still holds.
    if (shape != shape_) graph_.reset();
    // Once a graph exists, progressive pictures take the same way, or they would overtake the one
    // held inside.
    if (!graph_ && !IsInterlaced(*frame)) return frame;

    shape_ = shape;
    // The source takes over the frame's references and leaves it blank, so the same frame can
    // receive the output below.
    if ((!graph_ && !Configure(*frame)) || av_buffersrc_add_frame(source_, frame.get()) < 0) {
        fmt::fprintf(stderr, "Error while feeding the filtergraph\n");
        graph_.reset();
        return nullptr;
    }
    if (av_buffersink_get_frame(sink_, frame.get()) < 0) return nullptr;
    if (frame->pts != AV_NOPTS_VALUE) {
        // The filter may count in finer ticks: 7200 at 1/180000 s becomes 3600 at 1/90000 s.
        frame->pts = av_rescale_q(frame->pts, av_buffersink_get_time_base(sink_), timeBase_);
    }
    return frame;
}

bool Deinterlacer::Configure(const AVFrame& frame) {
    // The graph owns its filters, so source_ and sink_ are valid only as long as it lives.
    graph_.reset(Allocated(avfilter_graph_alloc()));
    graph_->nb_threads = kFilterThreads;
    const auto add = [this](AVFilterContext*& filter, const char* kind, const char* name,
                            const char* options) {
        return avfilter_graph_create_filter(&filter, avfilter_get_by_name(kind), name, options, nullptr,
                                            graph_.get()) >= 0;
    };
    const std::string input =
        fmt::sprintf("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", frame.width,
                     frame.height, frame.format, timeBase_.num, timeBase_.den, frame.sample_aspect_ratio.num,
                     std::max(frame.sample_aspect_ratio.den, 1));
    if (!add(source_, "buffer", "in", input.c_str())) {
        fmt::fprintf(stderr, "Cannot create buffer source\n");
        return false;
    }
    if (!add(sink_, "buffersink", "out", nullptr)) {
        fmt::fprintf(stderr, "Cannot create buffer sink\n");
        return false;
    }
    AVFilterContext* yadif = nullptr;
    // A failure here leaves a half-built graph behind, which Filter then discards.
    return add(yadif, "yadif", "yadif", kYadifOptions) && avfilter_link(source_, 0, yadif, 0) >= 0 &&
           avfilter_link(yadif, 0, sink_, 0) >= 0 && avfilter_graph_config(graph_.get(), nullptr) >= 0;
}

}  // namespace strevan
