/*
 * Decodes bitmap subtitles into a short list of timed cues and finds the one that belongs to a
 * picture's time. Decode() adds cues at the end and At() removes outdated ones from the front,
 * each under the mutex, as they run on different threads.
 */
#include "queldo/player/subtitle_track.h"

#include <algorithm>
#include <span>

namespace strevan {
namespace {

constexpr uint16_t kBitmapFormat = 0;
constexpr size_t kMaxCues = 32;
// EN 300 743, 5.1.3: the display of a stream without a display definition.
constexpr PixelSize kDefaultCanvas{720, 576};

// Resolves palette indexes to colours and drops the padding of the source rows, so the stride
// equals the width. An index beyond the palette becomes 0, which is fully transparent.
Bitmap ToBitmap(const AVSubtitleRect& rect) {
    const std::span palette(reinterpret_cast<const uint32_t*>(rect.data[1]), rect.nb_colors);
    Bitmap bitmap{{rect.w, rect.h}, rect.w};
    bitmap.pixels.reserve(static_cast<size_t>(rect.w) * rect.h);
    for (ptrdiff_t row = 0; row < rect.h; ++row) {
        for (const uint8_t index : std::span(rect.data[0] + row * rect.linesize[0], rect.w)) {
            bitmap.pixels.push_back(index < palette.size() ? palette[index] : 0);
        }
    }
    return bitmap;
}

}  // namespace

void SubtitleTrack::Decode(AVPacket& packet) {
    AVSubtitle decoded{};
    int complete = 0;
    if (avcodec_decode_subtitle2(decoder_.get(), &decoded, &complete, &packet) < 0 || complete == 0) return;
    // Frees what the decoder allocated inside the structure on each return from here on; the
    // structure itself lies on the stack.
    const std::unique_ptr<AVSubtitle, void (*)(AVSubtitle*)> owner(&decoded, avsubtitle_free);
    if (decoded.format != kBitmapFormat) return;

    auto subtitle = std::make_shared<Subtitle>();
    const bool sized = decoder_->width > 0 && decoder_->height > 0;
    subtitle->canvas = sized ? PixelSize{decoder_->width, decoder_->height} : kDefaultCanvas;
    for (const AVSubtitleRect* rect : std::span(decoded.rects, decoded.num_rects)) {
        if (rect->w <= 0 || rect->h <= 0 || rect->data[0] == nullptr || rect->data[1] == nullptr) continue;
        // A subtitle may end up without regions and is queued all the same: when its time comes it
        // takes the place of the one before, which clears the display.
        subtitle->regions.push_back({rect->x, rect->y, ToBitmap(*rect)});
    }
    // The decoder's own time comes first, then the packet's, then 0.
    const double seconds = ToSeconds(decoded.pts, {1, AV_TIME_BASE})
                               .value_or(ToSeconds(packet.pts, decoder_->pkt_timebase).value_or(0));
    // Display times are milliseconds after that: 100 s with 0 and 5000 gives a cue from 100 to 105
    // s.
    Cue cue{seconds + decoded.start_display_time / 1000.0, seconds + decoded.end_display_time / 1000.0,
            std::move(subtitle)};

    const std::lock_guard lock(mutex_);
    // After a jump back in time the later cues would never be reached.
    std::erase_if(cues_, [&](const Cue& other) { return other.start > cue.start; });
    // The oldest cue makes room, which bounds the memory if nobody calls At().
    if (cues_.size() == kMaxCues) cues_.pop_front();
    cues_.push_back(std::move(cue));
}

std::shared_ptr<const Subtitle> SubtitleTrack::At(double seconds) {
    const std::lock_guard lock(mutex_);
    // A cue goes when it has ended or its successor has begun: with starts at 10 and 12, the first
    // is dropped at 12 even if it would last until 15.
    while (!cues_.empty() && (cues_[0].end < seconds || (cues_.size() > 1 && cues_[1].start <= seconds))) {
        cues_.pop_front();
    }
    // The front cue may still lie in the future, and then nothing is shown yet. The shared pointer
    // keeps a subtitle alive for its picture after the cue is gone.
    return !cues_.empty() && cues_[0].start <= seconds ? cues_[0].subtitle : nullptr;
}

}  // namespace strevan
