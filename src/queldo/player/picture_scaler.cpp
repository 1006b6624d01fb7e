/*
 * Turns a decoded frame into a 32-bit RGB bitmap of about the size at which the view shows it.
 * Scale() works out shape and size, lets Prepare() bring the swscale context in line with them,
 * and then converts the whole frame in one call. The context is kept between frames and rebuilt
 * when a property of the conversion changes.
 */
#include "queldo/player/picture_scaler.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace strevan {
namespace {

// The scaler writes whole vectors, also past the end of a row.
constexpr int kRowAlignment = 16;
constexpr int kMaxSdHeight = 576;
// 1.0 in the scaler's 16.16 numbers.
constexpr int kUnity = 1 << 16;

// The frame's own value can be passed on because sws_getCoefficients() uses the same numbering. An
// unlabelled picture is judged by its height: 576 lines count as SD, 720 as HD.
int MatrixOf(const AVFrame& frame) {
    if (frame.colorspace != AVCOL_SPC_UNSPECIFIED) return frame.colorspace;
    return frame.height > kMaxSdHeight ? SWS_CS_ITU709 : SWS_CS_ITU601;
}

// Pixels need not be square: 720 by 576 with a sample ratio of 64:45 gives 16:9. An unknown ratio,
// which has a zero in it, counts as square.
double AspectOf(const AVFrame& frame) {
    const AVRational sample = frame.sample_aspect_ratio;
    return (sample.num > 0 && sample.den > 0 ? av_q2d(sample) : 1.0) * frame.width / frame.height;
}

}  // namespace

void PictureScaler::FreeContext::operator()(SwsContext* context) const {
    sws_freeContext(context);
}

Picture PictureScaler::Scale(const AVFrame& frame, PixelSize view) {
    Picture picture{.aspect = AspectOf(frame)};
    // An empty view yields a place of 1 by 1, which the minimum below lifts, to 128 columns for a
    // picture 1920 wide.
    const PixelRect place = ComputeDisplayRect(view, picture.aspect);
    // The scaler refuses to shrink a picture to next to nothing.
    const PixelSize size{std::max(place.width, frame.width / 16 + 8),
                         std::max(place.height, frame.height / 16 + 8)};
    Prepare({{frame.width, frame.height},
             frame.format,
             MatrixOf(frame),
             frame.color_range == AVCOL_RANGE_JPEG,
             size});

    Bitmap& bitmap = picture.bitmap;
    bitmap.size = size;
    bitmap.stride = FFALIGN(size.width, kRowAlignment);
    // The extra row takes what the scaler writes past the end of the last one.
    bitmap.pixels.resize(static_cast<size_t>(bitmap.stride) * (size.height + 1));
    uint8_t* const planes[4] = {reinterpret_cast<uint8_t*>(bitmap.pixels.data())};
    const int strides[4] = {bitmap.stride * static_cast<int>(sizeof(uint32_t))};
    sws_scale(context_.get(), frame.data, frame.linesize, 0, frame.height, planes, strides);
    return picture;
}

void PictureScaler::Prepare(const Conversion& conversion) {
    if (conversion == conversion_) return;
    conversion_ = conversion;
    context_.reset(sws_getContext(
        conversion.from.width, conversion.from.height, static_cast<AVPixelFormat>(conversion.format),
        conversion.to.width, conversion.to.height, AV_PIX_FMT_RGB32, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!context_) throw PlayerFailure("Cannot initialize the conversion context");
    const int* matrix = sws_getCoefficients(conversion.matrix);
    // The 1 asks for full-range output, whatever the input has; brightness stays at 0, contrast
    // and saturation at unity.
    sws_setColorspaceDetails(context_.get(), matrix, conversion.fullRange, matrix, 1, 0, kUnity, kUnity);
}

}  // namespace strevan
