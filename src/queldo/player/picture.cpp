/*
 * Fits a shape into an area by its full height first, and by its full width if that comes out too
 * wide.
 */
#include "queldo/player/picture.h"

#include <algorithm>
#include <cmath>

namespace strevan {

PixelRect ComputeDisplayRect(PixelSize area, double aspect) {
    const auto even = [](double length) { return std::llround(length) & ~1LL; };
    auto width = even(area.height * aspect);
    long long height = area.height;
    // 16:9 in 720 by 576 would be 1024 wide, so it becomes 720 by 404 (405 made even) at y = 86.
    if (width > area.width) {
        width = area.width;
        height = even(area.width / aspect);
    }
    return {static_cast<int>(area.width - width) / 2, static_cast<int>(area.height - height) / 2,
            std::max(static_cast<int>(width), 1), std::max(static_cast<int>(height), 1)};
}

}  // namespace strevan
