#include "queldo/player/audio_output.h"

#include <SDL.h>
#include <fmt/printf.h>

#include <algorithm>

namespace strevan {
namespace {

constexpr int kDeviceBufferFrames = 1024;
constexpr double kQueuedSeconds = 0.25;
// The clock runs on between two calls of the device, but not through a lasting silence.
constexpr double kClockLifeSeconds = 0.2;

// Beyond this the device is judged to play slower than the clock, and the sound skips ahead: a card that
// runs slow, or SDL's dummy driver under load, would otherwise take the preview ever further from live.
constexpr double kMaxLagSeconds = 0.3;

constexpr int kMaxChannels = 8;
// By the number of channels that was refused, the next to try.
constexpr int kFallbackChannels[] = {0, 0, 1, 6, 2, 6, 4, 6};

constexpr size_t kHeardFrames = 8192;
constexpr size_t kTriggerSearchSamples = 1000;
// A trigger is judged by the fall over this many frames.
constexpr size_t kTriggerSpan = 9;

int WantedChannels(int streamChannels) {
    const char* setting = SDL_getenv("SDL_AUDIO_CHANNELS");
    return setting != nullptr ? SDL_atoi(setting) : streamChannels;
}

}  // namespace

AudioOutput::AudioOutput(int sampleRate, int channels)
    : sampleRate_(sampleRate), channels_(std::min(WantedChannels(channels), kMaxChannels)) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    hasSoundSystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (hasSoundSystem_) OpenAudioDevice();
}

AudioOutput::~AudioOutput() {
    if (IsOpen()) SDL_CloseAudioDevice(device_);
    if (hasSoundSystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL only does this by itself for the threads that it started.
    SDL_TLSCleanup();
}

void AudioOutput::OpenAudioDevice() {
    if (sampleRate_ <= 0 || channels_ <= 0) {
        fmt::fprintf(stderr, "Invalid sample rate or channel count!\n");
        return;
    }
    SDL_AudioSpec format{.freq = sampleRate_, .format = AUDIO_S16SYS, .samples = kDeviceBufferFrames};
    format.userdata = this;
    format.callback = [](void* self, Uint8* buffer, int size) {
        static_cast<AudioOutput*>(self)->Fill({reinterpret_cast<int16_t*>(buffer), size / sizeof(int16_t)});
    };
    for (; channels_ != 0; channels_ = kFallbackChannels[std::min(channels_, kMaxChannels - 1)]) {
        format.channels = static_cast<Uint8>(channels_);
        device_ = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
        if (IsOpen()) return SDL_PauseAudioDevice(device_, 0);
        fmt::fprintf(stderr, "SDL_OpenAudio (%d channels): %s\n", channels_, SDL_GetError());
    }
    fmt::fprintf(stderr, "No more channel combinations to try, audio open failed\n");
}

void AudioOutput::Play(SoundBlock block, const std::stop_token& stop) {
    std::unique_lock lock(mutex_);
    Drop(block);
    if (block.samples.empty()) return;
    if (!drained_.wait(lock, stop, [this] { return SecondsOf(queuedSamples_) < kQueuedSeconds; })) return;
    queuedSamples_ += block.samples.size();
    queue_.push_back(std::move(block));
}

void AudioOutput::Fill(std::span<int16_t> buffer) {
    const std::lock_guard lock(mutex_);
    size_t filled = 0;
    while (filled < buffer.size() && !queue_.empty()) {
        const SoundBlock& block = queue_.front();
        if (block.seconds) {
            // The device still has one buffer to play before this one.
            clock_ = {*block.seconds + SecondsOf(playedSamples_) - SecondsOf(filled + buffer.size()), Now()};
        }
        const size_t count = std::min(buffer.size() - filled, block.samples.size() - playedSamples_);
        std::ranges::copy(std::span(block.samples).subspan(playedSamples_, count), &buffer[filled]);
        filled += count;
        playedSamples_ += count;
        if (playedSamples_ == block.samples.size()) {
            queue_.pop_front();
            playedSamples_ = 0;
        }
    }
    std::ranges::fill(buffer.subspan(filled), 0);
    queuedSamples_ -= filled;
    KeepPace(buffer.size(), filled < buffer.size());
    drained_.notify_one();

    heard_.insert(heard_.end(), buffer.begin(), buffer.end());
    const auto excess = std::ssize(heard_) - static_cast<ptrdiff_t>(kHeardFrames * channels_);
    if (excess > 0) heard_.erase(heard_.begin(), heard_.begin() + excess);
}

void AudioOutput::KeepPace(size_t taken, bool starved) {
    const TimePoint now = Now();
    // What was taken before has been played by now, if the device keeps pace with the clock.
    const double lag =
        paceStart_ ? std::chrono::duration<double>(now - *paceStart_).count() - SecondsOf(pacedSamples_) : 0;
    if (lag > kMaxLagSeconds && !starved) owedSamples_ += static_cast<size_t>(lag * sampleRate_) * channels_;
    // Sound that runs short keeps nothing of the stream waiting for the device.
    if (!paceStart_ || starved || lag < 0 || lag > kMaxLagSeconds) {
        paceStart_ = now;
        pacedSamples_ = 0;
    }
    pacedSamples_ += taken;
}

void AudioOutput::Drop(SoundBlock& block) {
    const size_t count = std::min(owedSamples_, block.samples.size());
    if (count == 0) return;
    block.samples.erase(block.samples.begin(), block.samples.begin() + static_cast<ptrdiff_t>(count));
    if (block.seconds) *block.seconds += SecondsOf(count);
    owedSamples_ -= count;
    droppedSamples_ += count;
}

double AudioOutput::DroppedSeconds() const {
    const std::lock_guard lock(mutex_);
    return SecondsOf(droppedSamples_);
}

std::optional<double> AudioOutput::GetAudioClock() const {
    const std::lock_guard lock(mutex_);
    if (!clock_) return std::nullopt;
    const double age = std::chrono::duration<double>(Now() - clock_->at).count();
    if (age > std::max(kClockLifeSeconds, 2.0 * kDeviceBufferFrames / sampleRate_)) return std::nullopt;
    return clock_->seconds + age;
}

Wave AudioOutput::GetWave(size_t columns) const {
    const std::lock_guard lock(mutex_);
    const auto channels = static_cast<size_t>(channels_);
    const size_t frames = heard_.size() / channels;
    columns = std::min(std::max(columns, kTriggerSpan + 1), frames);
    const size_t latest = frames - columns;

    const auto level = [&](size_t frame) { return int{heard_[frame * channels]}; };
    size_t start = latest;
    int steepestFall = std::numeric_limits<int>::min();
    for (size_t frame = latest - std::min(latest, kTriggerSearchSamples / channels); frame < latest;
         ++frame) {
        const int fall = level(frame) - level(frame + kTriggerSpan);
        const size_t middle = frame + kTriggerSpan / 2;
        if ((level(middle) < 0) != (level(middle + 1) < 0) && fall > steepestFall) {
            steepestFall = fall;
            start = frame;
        }
    }
    const auto first = heard_.begin() + static_cast<ptrdiff_t>(start * channels);
    return {channels_, {first, first + static_cast<ptrdiff_t>(columns * channels)}};
}

double AudioOutput::SecondsOf(size_t samples) const {
    return static_cast<double>(samples) / channels_ / sampleRate_;
}

}  // namespace strevan
