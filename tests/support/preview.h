// A source and a sink for the preview player, and sound that goes to a file.
#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>

#include "platform/clock.h"
#include "queldo/player/player_types.h"

namespace strevan::test {

// Hands a stream out at its bit rate, or as fast as it is read if that is 0. Then it stays silent.
class StreamSource final : public PlayerSource {
public:
    explicit StreamSource(Bytes stream, uint32_t bitRate = 0)
        : stream_(std::move(stream)), bitRate_(bitRate) {}

    // Starts again at the end, so that a slow machine misses nothing.
    void Loop() { loops_ = true; }
    void End() { ended_ = true; }
    // What has arrived by its bit rate and has not been read yet.
    size_t Backlog() const;

    int32_t Available() override;
    int32_t Read(std::span<uint8_t> buffer) override;

private:
    const Bytes stream_;
    const uint32_t bitRate_;
    const TimePoint start_ = Now();
    std::atomic<size_t> given_ = 0;
    bool loops_ = false;
    std::atomic<bool> ended_ = false;
};

class RecordingSink final : public PlayerSink {
public:
    struct Record {
        int pictureCount = 0;
        Picture picture;
        Wave wave;
        std::vector<Bytes> captions;
    };

    // With `pictureTime`, it takes that long over each picture that it is shown, which holds the decoder
    // back as a slow one would be.
    explicit RecordingSink(PixelSize view = {320, 180}, Duration pictureTime = {})
        : view_(view), pictureTime_(pictureTime) {}

    Record Get() const;

    PixelSize ViewSize() override { return view_; }
    void OnPicture(Picture picture) override;
    void OnWave(Wave wave) override;
    void OnCaptionData(ByteSpan triplets, uint64_t pts) override;
    void OnEnd() override {}

private:
    const PixelSize view_;
    const Duration pictureTime_;
    mutable std::mutex mutex_;
    Record record_;
};

// Chooses SDL's audio driver for the players that start from now on: "dummy", or one that does not exist.
void UseSoundDriver(const char* name);
// Each player writes the file anew.
void SendSoundTo(const std::filesystem::path& file);

// Of 16-bit stereo samples at 48 kHz, the pitch of the last sine in them, to 50 Hz; 0 for none.
int ToneOf(std::span<const int16_t> samples);
int ToneOf(const std::filesystem::path& file);

}  // namespace strevan::test
