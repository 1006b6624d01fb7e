// The sound device, and the clock that its progress gives the pictures.
#pragma once

#include <deque>
#include <optional>
#include <span>

#include "platform/clock.h"
#include "queldo/player/picture.h"

namespace strevan {

// Interleaved 16-bit samples in the format of the device.
struct SoundBlock {
    std::vector<int16_t> samples;
    // The stream's time at the first of them.
    std::optional<double> seconds;
};

class AudioOutput {
public:
    // Takes other numbers of channels if the device refuses these.
    AudioOutput(int sampleRate, int channels);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    bool HasSoundSystem() const { return hasSoundSystem_; }
    bool IsOpen() const { return device_ != 0; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }

    // Waits while enough is queued. When nothing is, the device plays silence. What the device has fallen
    // behind the clock by is left out, so that the sound keeps up with a live input.
    void Play(SoundBlock block, const std::stop_token& stop);
    double DroppedSeconds() const;

    // The stream's time of what is heard now; nothing while no sound of the stream is.
    std::optional<double> GetAudioClock() const;
    // What was just heard, starting at a zero crossing so that a steady tone stands still.
    Wave GetWave(size_t columns) const;

private:
    struct ClockReading {
        double seconds;
        TimePoint at;
    };

    void OpenAudioDevice();
    void Fill(std::span<int16_t> buffer);
    void KeepPace(size_t taken, bool starved);
    void Drop(SoundBlock& block);
    double SecondsOf(size_t samples) const;

    const int sampleRate_;
    int channels_;
    bool hasSoundSystem_ = false;
    uint32_t device_ = 0;

    mutable std::mutex mutex_;
    std::condition_variable_any drained_;
    std::deque<SoundBlock> queue_;
    // Of the first block.
    size_t playedSamples_ = 0;
    size_t queuedSamples_ = 0;
    std::optional<ClockReading> clock_;
    // Since when, and how much, the device has taken without running short of sound.
    std::optional<TimePoint> paceStart_;
    size_t pacedSamples_ = 0;
    size_t owedSamples_ = 0;
    size_t droppedSamples_ = 0;
    std::deque<int16_t> heard_;
};

}  // namespace strevan
