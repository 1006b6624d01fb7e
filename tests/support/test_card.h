// Draws the moving picture of built streams.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace strevan::test {

struct Rgb {
    int red;
    int green;
    int blue;
};

// The three planes of a 4:2:0 picture.
struct Canvas {
    int width;
    int height;
    uint8_t* const* planes;
    const int* strides;
};

// The upper two thirds hold 75 % colour bars (white, yellow, cyan, green, magenta, red, blue), or
// `background`. The lower third is dark, with a title, the time, and at the bottom a white square that
// crosses the picture from the left in two seconds.
void DrawTestCard(const Canvas& canvas, Duration time, std::optional<Rgb> background);

}  // namespace strevan::test
