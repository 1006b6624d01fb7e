// Reads the closed captions of a video stream from its packets, before and whether or not they are
// decoded, and hands them on in the order in which their pictures are shown.
#pragma once

#include <map>
#include <optional>

#include "queldo/player/ffmpeg.h"
#include "queldo/player/player_types.h"

namespace strevan {

// The cc_data triplets (ATSC A/53, 6.2.3) of one coded picture: of the user data of an MPEG-2 picture, or
// of the registered user data SEI messages of an H.264 or HEVC access unit. Empty when there are none.
Bytes FindCaptionData(AVCodecID codec, ByteSpan accessUnit);

class CaptionReader {
public:
    // `reorderDepth` is how many pictures may come before one that is shown earlier.
    CaptionReader(AVCodecID codec, int reorderDepth, PlayerSink& sink);

    void Read(const AVPacket& packet);
    // Hands on what waits: the stream breaks off here.
    void Flush();

private:
    struct Key {
        int64_t pts;
        uint64_t arrival;

        auto operator<=>(const Key&) const = default;
    };

    struct Waiting {
        Bytes triplets;
        bool timed;
    };

    void Pass(const Key& key, const Waiting& waiting);

    const AVCodecID codec_;
    const size_t reorderDepth_;
    PlayerSink& sink_;
    // By the time of presentation. Pictures without one keep their place after the one before.
    std::map<Key, Waiting> waiting_;
    std::optional<int64_t> lastPts_;
    uint64_t arrivals_ = 0;
};

}  // namespace strevan
