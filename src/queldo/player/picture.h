// What the player gives its host to paint: pictures with their subtitles, or the wave of a radio program.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace strevan {

struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// Rows of 0xAARRGGBB, `stride` pixels apart.
struct Bitmap {
    PixelSize size;
    int stride = 0;
    std::vector<uint32_t> pixels;
};

struct Subtitle {
    struct Region {
        int x;
        int y;
        Bitmap bitmap;
    };

    // The area that the regions' places refer to, which covers the picture.
    PixelSize canvas;
    std::vector<Region> regions;
};

struct Picture {
    // Already scaled for the size that the view had.
    Bitmap bitmap;
    // Width over height.
    double aspect = 1;
    // May be null.
    std::shared_ptr<const Subtitle> subtitle;
};

// One sample of each channel, interleaved, for each column of the view.
struct Wave {
    int channels = 0;
    std::vector<int16_t> samples;
};

// The largest centred rectangle of that shape in the area.
PixelRect ComputeDisplayRect(PixelSize area, double aspect);

}  // namespace strevan
