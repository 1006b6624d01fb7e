// Converts decoded pictures to the pixels of the view, so that painting them is a plain copy.
#pragma once

#include "queldo/player/ffmpeg.h"
#include "queldo/player/picture.h"

struct SwsContext;

namespace strevan {

class PictureScaler {
public:
    // Throws PlayerFailure for a picture that cannot be converted.
    Picture Scale(const AVFrame& frame, PixelSize view);

private:
    struct FreeContext {
        void operator()(SwsContext* context) const;
    };

    struct Conversion {
        PixelSize from;
        int format;
        int matrix;
        bool fullRange;
        PixelSize to;

        bool operator==(const Conversion&) const = default;
    };

    void Prepare(const Conversion& conversion);

    Conversion conversion_{};
    std::unique_ptr<SwsContext, FreeContext> context_;
};

}  // namespace strevan
