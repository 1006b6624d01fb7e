// Writes the test signal: a clean ATSC multiplex of two programs with pictures, tones and captions.
#include <fmt/format.h>

#include <future>

#include "platform/output_file.h"
#include "support/caption_data.h"
#include "support/media.h"

namespace strevan::test {
namespace {

// 960 pictures last exactly as long as 1,001 AC-3 frames, so the signal loops without a gap.
constexpr int kPictureCount = 960;
constexpr Duration kLength = 32'032ms;

// ATSC A/53 puts programs on PIDs from 0x30 on.
Program TestProgram(uint16_t number, const std::string& name, VideoOptions video, double toneHz) {
    const auto pid = [number](int offset) { return static_cast<uint16_t>(0x20 + 0x10 * number + offset); };
    video.captions = RollUpCaptions({"This is the Strevan test", "signal on channel " + name + ".",
                                     "It is generated, not", "a broadcast."},
                                    kPictureCount);
    Track pictures = VideoTrack(pid(1), kLength, video);
    pictures.descriptors = Join({Descriptor(0x06, {0x02}), CaptionServiceDescriptor()});
    Track sound = AudioTrack(pid(4), kLength, {AudioCodec::Ac3, toneHz});
    // 48 kHz, 192 kbit/s, two channels.
    sound.descriptors = Join({Descriptor(0x81, Hex("08 28 05")), LanguageDescriptor("eng")});
    const Bytes registration = Descriptor(0x05, BitWriter().Append("GA94").Data());
    return {number, name, pid(0), pid(1), {std::move(pictures), std::move(sound)}, registration};
}

Bytes TestSignal() {
    const VideoOptions hd{
        .width = 1280, .height = 720, .displayAspect = {16, 9}, .constantBitRate = 10'000'000};
    const VideoOptions sd{.width = 704, .height = 480, .interlaced = true, .constantBitRate = 4'500'000};
    auto second = std::async(std::launch::async, TestProgram, 2, "TEST-SD", sd, 500.0);
    return Multiplex{
        Standard::Atsc, kLength, kAtscBitRate, {TestProgram(1, "TEST-HD", hd, 1000), second.get()}}
        .Build();
}

}  // namespace
}  // namespace strevan::test

int main(int argc, char** argv) try {
    if (argc != 2) throw std::invalid_argument("usage: make_test_signal FILE");
    if (const auto error = strevan::ReplaceFile(argv[1], strevan::test::TestSignal())) {
        throw std::system_error(error, argv[1]);
    }
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
