// Splits the bytes of a PlayerSource into the packets of its elementary streams.
#pragma once

#include <stop_token>

#include "queldo/player/ffmpeg.h"
#include "queldo/player/player_types.h"

namespace strevan {

// The input ends at a stop request, when the source ends, and when it gives nothing for 1.5 seconds.
class Demultiplexer {
public:
    Demultiplexer(PlayerSource& source, std::stop_token stop);

    // Reads until the streams are known; false when the input ends first or is no transport stream.
    [[nodiscard]] bool Open();

    PlayerStreamTable ListStreams(const StreamChoice& choice) const;
    // Only the streams that are taken give packets.
    const AVStream& TakeStream(int index);

    // Null at the end of the input.
    PacketHandle Read();

private:
    static void FreeIo(AVIOContext** io);
    int ReadFromSource(std::span<uint8_t> buffer);

    PlayerSource& source_;
    const std::stop_token stop_;
    bool ended_ = false;
    AvHandle<AVIOContext, FreeIo> io_;
    AvHandle<AVFormatContext, avformat_close_input> input_;
};

}  // namespace strevan
