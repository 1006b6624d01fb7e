/*
 * Takes pictures and waves from the threads of the player and paints them in the GUI thread. Show
 * keeps the newest content in next_ under the mutex and posts TakeContent, which moves it to
 * content_ and asks for a repaint. The painting reads content_ without the lock, because it is
 * only written in that same thread. Each paint also records the widget's size in device pixels,
 * which the player can read back from its own threads.
 */
#include "queldo/views/service/preview_surface.h"

#include <QPainter>
#include <cmath>

#include "queldo/tools/theme.h"

namespace strevan {
namespace {

// Shares the bitmap's pixels.
QImage ImageOf(const Bitmap& bitmap, QImage::Format format) {
    // The image does not own the pixels, so the bitmap must outlive it. The stride counts pixels
    // of four bytes, while QImage wants bytes.
    return {reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.size.width, bitmap.size.height,
            bitmap.stride * static_cast<qsizetype>(sizeof(uint32_t)), format};
}

void PaintPicture(QPainter& painter, PixelSize area, const Picture& picture) {
    const PixelRect place = ComputeDisplayRect(area, picture.aspect);
    const QRect target(place.x, place.y, place.width, place.height);
    for (const QRect& border : QRegion(0, 0, area.width, area.height).subtracted(target)) {
        painter.fillRect(border, Qt::black);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, ImageOf(picture.bitmap, QImage::Format_RGB32));
    if (!picture.subtitle) return;

    const PixelSize canvas = picture.subtitle->canvas;
    painter.setClipRect(target);
    // Regions are placed in canvas units. On a canvas 720 wide shown 1440 wide the scale is 2, so
    // a region at x = 100 starts 200 pixels into the picture.
    painter.translate(target.topLeft());
    painter.scale(static_cast<double>(place.width) / canvas.width,
                  static_cast<double>(place.height) / canvas.height);
    for (const Subtitle::Region& region : picture.subtitle->regions) {
        // One that sticks out is moved into the picture.
        const QPoint corner(std::max(0, std::min(region.x, canvas.width - region.bitmap.size.width)),
                            std::max(0, std::min(region.y, canvas.height - region.bitmap.size.height)));
        painter.drawImage(corner, ImageOf(region.bitmap, QImage::Format_ARGB32));
    }
}

void PaintWave(QPainter& painter, PixelSize area, const Wave& wave) {
    constexpr int kFullScale = 1 << 15;
    painter.fillRect(0, 0, area.width, area.height, Qt::black);
    const int bandHeight = area.height / wave.channels;
    const int amplitude = bandHeight * 9 / 20;
    // The samples of the channels alternate: with two channels, sample 5 belongs to column 2 of
    // the second band. In a band 200 high the amplitude is 90, so a sample of 16384 draws 45
    // pixels up from the centre.
    for (int i = 0; i < std::ssize(wave.samples); ++i) {
        const int centre = i % wave.channels * bandHeight + bandHeight / 2;
        const int height = std::abs(wave.samples[i] * amplitude / kFullScale);
        painter.fillRect(i / wave.channels, centre - height, 1, height, Qt::white);
    }
    for (int channel = 1; channel < wave.channels; ++channel) {
        painter.fillRect(0, channel * bandHeight, area.width, 1, Qt::blue);
    }
}

}  // namespace

PreviewSurface::PreviewSurface() {
    setObjectName("preview");
    // Qt no longer erases the background, so paintEvent must cover the whole widget for each kind
    // of content.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewSurface::Show(Content content) {
    const std::lock_guard lock(mutex_);
    // A value still waiting means that a task is already posted, and that task will take the newer
    // content.
    const bool announced = next_.has_value();
    next_ = std::move(content);
    if (!announced) guiThread_.Post([this] { TakeContent(); });
}

void PreviewSurface::TakeContent() {
    const std::lock_guard lock(mutex_);
    content_ = std::move(*next_);
    next_.reset();
    update();
}

void PreviewSurface::paintEvent(QPaintEvent* /*event*/) {
    const QSize pixels = size() * devicePixelRatioF();
    // Stored before the early return, so that the size is known while nothing plays. A widget of
    // 400 x 300 at a ratio of 1.5 gives 600 x 450.
    sizeInPixels_ = {pixels.width(), pixels.height()};
    QPainter painter(this);
    if (std::holds_alternative<std::monostate>(content_)) return painter.fillRect(rect(), theme::kBackground);
    // The player works in the pixels of the screen.
    painter.scale(1 / devicePixelRatioF(), 1 / devicePixelRatioF());
    if (const auto* picture = std::get_if<Picture>(&content_))
        PaintPicture(painter, SizeInPixels(), *picture);
    if (const auto* wave = std::get_if<Wave>(&content_)) PaintWave(painter, SizeInPixels(), *wave);
}

}  // namespace strevan
