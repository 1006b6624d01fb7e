// A DVB multiplex for long runs on a live input: a program with pictures and sound, tables that change,
// and errors that keep arriving. It loops without a seam.
#pragma once

#include "support/stream_builder.h"

namespace strevan {

// Every 10 s the PAT gains or loses a second program, every 15 s the PMT of the first gains or loses a
// descriptor, every 12 s the SDT renames it. Every 5 s a video packet is lost, every 10 s a PCR is 1 ms
// off and every 17 s a sound packet has transport_error_indicator.
struct LiveStreamOptions {
    uint32_t bitRate = 6'000'000;
    int width = 320;
    int height = 240;
    // MPEG-2 is padded up to it; 0 leaves it to the pictures.
    int videoBitRate = 0;
};

constexpr Duration kLiveStreamLength = std::chrono::seconds(60);

Bytes LiveStream(const LiveStreamOptions& options);

}  // namespace strevan
