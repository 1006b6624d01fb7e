// Real pictures and sound for built streams, encoded with libavcodec.
#pragma once

#include "support/multiplex.h"
#include "support/test_card.h"

namespace strevan::test {

enum class VideoCodec { Mpeg2, H264, Hevc };
enum class AudioCodec { Mp2, Ac3, EnhancedAc3 };

struct Ratio {
    int numerator;
    int denominator;
};

struct VideoOptions {
    VideoCodec codec = VideoCodec::Mpeg2;
    int width = 320;
    int height = 240;
    Ratio displayAspect{4, 3};
    Ratio frameRate{30000, 1001};
    bool interlaced = false;
    // With B pictures the stream has DTS.
    int bPictures = 2;
    int gopSize = 15;
    // MPEG-2 is padded up to this rate; 0 leaves the rate to the content.
    int constantBitRate = 0;
    // In place of the colour bars; see DrawTestCard().
    std::optional<Rgb> background;
    // The cc_data triplets of each picture, in display order (MPEG-2 and H.264); see caption_data.h.
    std::vector<Bytes> captions;
};

struct AudioOptions {
    AudioCodec codec = AudioCodec::Ac3;
    // Of a sine at a quarter of full scale, in both channels, at 48 kHz.
    double toneHz = 1000;
};

Track VideoTrack(uint16_t pid, Duration length, const VideoOptions& options = {});
Track AudioTrack(uint16_t pid, Duration length, const AudioOptions& options = {});

}  // namespace strevan::test
