/*
 * Feeds a stream from memory at the pace of a clock, and captures what playback makes of it.
 * StreamSource releases bytes by elapsed time and counts those it has given. RecordingSink keeps
 * the latest picture and wave and all caption data behind a mutex, so a test can ask for a copy
 * while playback goes on. Sound can go to a file through SDL's disk driver, and ToneOf then
 * measures its pitch.
 */
#include "support/preview.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace strevan::test {

int32_t StreamSource::Available() {
    if (ended_) return -1;
    // When looping, the limit is the end of the current pass, so no read crosses the seam. With
    // 1,000 bytes of stream and 2,300 given, it is 3,000, which leaves 700.
    size_t limit = loops_ ? given_ - given_ % stream_.size() + stream_.size() : stream_.size();
    if (bitRate_ != 0) {
        const double seconds = std::chrono::duration<double>(Now() - start_).count();
        limit = std::min(limit, static_cast<size_t>(seconds * bitRate_ / 8));
    }
    return static_cast<int32_t>(limit - given_);
}

size_t StreamSource::Backlog() const {
    // First, or a read in between could take more than had arrived.
    const size_t given = given_;
    const double seconds = std::chrono::duration<double>(Now() - start_).count();
    // Means something only with a bit rate: it is the bytes due by now less those already read.
    return static_cast<size_t>(seconds * bitRate_ / 8) - given;
}

int32_t StreamSource::Read(std::span<uint8_t> buffer) {
    // The clamp turns the -1 of an ended source into 0, so only Available() tells the end from a
    // wait.
    const int32_t count = std::clamp(Available(), 0, static_cast<int32_t>(buffer.size()));
    std::ranges::copy(std::span(stream_).subspan(given_ % stream_.size(), count), buffer.begin());
    given_ += count;
    return count;
}

RecordingSink::Record RecordingSink::Get() const {
    const std::lock_guard lock(mutex_);
    return record_;
}

void RecordingSink::OnPicture(Picture picture) {
    // Sleeps before taking the lock, so a slow picture does not block Get().
    if (pictureTime_ > Duration::zero()) SleepFor(pictureTime_);
    const std::lock_guard lock(mutex_);
    ++record_.pictureCount;
    record_.picture = std::move(picture);
}

void RecordingSink::OnWave(Wave wave) {
    const std::lock_guard lock(mutex_);
    record_.wave = std::move(wave);
}

void RecordingSink::OnCaptionData(ByteSpan triplets, uint64_t /*pts*/) {
    const std::lock_guard lock(mutex_);
    record_.captions.emplace_back(triplets.begin(), triplets.end());
}

void UseSoundDriver(const char* name) {
    setenv("SDL_AUDIODRIVER", name, 1);
}

void SendSoundTo(const std::filesystem::path& file) {
    UseSoundDriver("disk");
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

int ToneOf(std::span<const int16_t> samples) {
    constexpr size_t kChannels = 2;
    constexpr double kSampleRate = 48'000;
    constexpr size_t kPeriods = 5;
    constexpr int kLoud = 2000;
    // Silence between the bursts of a starved player has no rising edges.
    std::vector<size_t> edges;
    // An edge counts only when the level has been below -2000 and then passes 2000, so small noise
    // around zero adds none.
    bool low = false;
    for (size_t frame = 0; frame < samples.size() / kChannels; ++frame) {
        const int level = samples[frame * kChannels];
        if (low && level > kLoud) edges.push_back(frame);
        if (std::abs(level) > kLoud) low = level < 0;
    }
    if (edges.size() <= kPeriods) return 0;
    // Six edges span five periods, taken from the end to measure the latest tone. At 1,000 Hz they
    // span 240 frames, and 48,000 * 5 / 240 = 1,000. Rounding to 50 Hz absorbs an edge that is a
    // frame off: 241 frames still give 1,000.
    const auto frames = static_cast<double>(edges.back() - edges[edges.size() - 1 - kPeriods]);
    return 50 * static_cast<int>(std::lround(kSampleRate * kPeriods / frames / 50));
}

int ToneOf(const std::filesystem::path& file) {
    // It may be missing, growing or just emptied.
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> samples;
    for (int16_t sample = 0; in.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
        samples.push_back(sample);
    }
    return ToneOf(samples);
}

}  // namespace strevan::test
