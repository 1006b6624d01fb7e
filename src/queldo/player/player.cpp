/*
 * Runs one playback as a set of threads joined by bounded queues. The player's own thread opens
 * the input and the decoders, starts the workers and then stays on as the reader that hands out
 * packets. Decoders turn these into sound for the device and pictures for the queue, and one more
 * thread paces the pictures by the sound's clock, or sends waves if there is no video. The threads
 * share one stop source, so the end of one ends the others, and the player's mutex guards the
 * results that callers ask for.
 */
#include "queldo/player/player.h"

#include "queldo/player/audio_decoder.h"
#include "queldo/player/caption_reader.h"
#include "queldo/player/demultiplexer.h"
#include "queldo/player/picture_scaler.h"
#include "queldo/player/picture_schedule.h"
#include "queldo/player/subtitle_track.h"
#include "queldo/player/video_decoder.h"
#include "queldo/player/work_queue.h"

namespace strevan {
namespace {

using namespace std::chrono_literals;

constexpr size_t kMebibyte = 1024 * 1024;
constexpr size_t kVideoQueueBytes = 14 * kMebibyte;
constexpr size_t kAudioQueueBytes = kMebibyte;
// Reading pauses while every decoder has more packets than this to work on.
constexpr size_t kEnoughPackets = 5;
constexpr Duration kReadPause = 10ms;
// Counted in pictures, unlike the two packet limits, which are in bytes.
constexpr size_t kQueuedPictures = 4;
// Pictures that the decoder delivers this far behind the sound skip ahead to the newest key frame that
// waits, so that a decoder slower than the stream does not take the preview ever further from live.
constexpr double kMaxPictureLagSeconds = 0.3;
constexpr Duration kWavePeriod = 20ms;
constexpr int kUsualSampleRate = 48'000;
constexpr int kUsualChannels = 2;
// Pictures that may come before one that is shown earlier, at the least: the probe of the stream may not
// yet have seen all of its B pictures.
constexpr int kLeastReorderDepth = 4;

constexpr const char* kSetUpFailure = "Failed to initialize VideoState!";

}  // namespace

// source ─ demultiplexer ─┬─ video decoder ─ pictures ─ sink
//                         ├─ audio decoder ─ device ─ (clock, wave)
//                         └─ subtitles
class Player::Pipeline {
public:
    Pipeline(Player& player, PlayerSource& source, PlayerSink& sink)
        : player_(player), stop_(player.stop_.get_token()), sink_(sink), input_(source, stop_) {}
    // The order matters: the stop request lets waiting threads go, clearing the list joins them,
    // and after that no worker can call the sink, so OnEnd() really is the last call. This also
    // runs when Run() throws.
    ~Pipeline() {
        player_.stop_.request_stop();
        threads_.clear();
        sink_.OnEnd();
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    // Video is opened before audio because OpenAudio() checks whether there is video. The workers
    // start after the last decoder is open, so they can read the decoders and indexes without a
    // lock.
    void Run(const PlayerOptions& options, const StreamChoice& choice) {
        if (!input_.Open()) return;
        const PlayerStreamTable table = input_.ListStreams(choice);
        if (const PlayerStream* stream = table[kVideoStream].Selected()) OpenVideo(stream->index, options);
        if (const PlayerStream* stream = table[kAudioStream].Selected()) OpenAudio(stream->index);
        if (const PlayerStream* stream = table[kSubtitleStream].Selected()) OpenSubtitles(stream->index);
        // Either video or audio is enough to go on; subtitles alone are not.
        if (!video_ && !audio_) {
            const bool noSoundSystem = output_ && !output_->HasSoundSystem();
            return player_.Fail(noSoundSystem ? "Could not initialize SDL " : "could not open codecs");
        }
        {
            // Published once decoding is possible, so a run that fails earlier leaves the table
            // empty.
            const std::lock_guard lock(player_.mutex_);
            player_.streamTable_ = table;
        }
        if (audio_) Start(&Pipeline::DecodeAudio);
        if (video_) Start(&Pipeline::DecodeVideo);
        // Without video there must be audio here, and OpenAudio() sets that after the output, so
        // ShowWaves() can rely on output_.
        Start(video_ ? &Pipeline::ShowPictures : &Pipeline::ShowWaves);
        DistributePackets();
    }

private:
    void Start(void (Pipeline::*work)()) {
        threads_.push_back(player_.StartThread([this, work] { (this->*work)(); }));
    }

    void OpenAudio(int index) {
        DecoderHandle decoder = OpenDecoder(input_.TakeStream(index));
        if (!decoder) return;
        // The pictures do not wait for sound that has not begun; when it does, it is converted.
        if (video_ && (decoder->sample_rate <= 0 || decoder->ch_layout.nb_channels <= 0)) {
            output_.emplace(kUsualSampleRate, kUsualChannels);
        } else {
            output_.emplace(decoder->sample_rate, decoder->ch_layout.nb_channels);
        }
        // The output stays behind without a decoder, so that Run() can ask it whether a sound
        // system exists at all.
        if (!output_->IsOpen()) return;
        // The decoder is given the output's format, not the stream's, since this is what it has to
        // deliver.
        audio_.emplace(std::move(decoder), output_->SampleRate(), output_->Channels());
        audioIndex_ = index;
    }

    void OpenVideo(int index, const PlayerOptions& options) {
        const AVStream& stream = input_.TakeStream(index);
        // A decoder that did not open is removed again, so a set video_ means a usable one, which
        // the other methods rely on.
        if (!video_.emplace(stream, options).IsOpen()) return video_.reset();
        videoIndex_ = index;
        captions_.emplace(stream.codecpar->codec_id,
                          std::max(stream.codecpar->video_delay, kLeastReorderDepth), sink_);
    }

    void OpenSubtitles(int index) {
        if (!subtitles_.emplace(input_.TakeStream(index)).IsOpen()) return subtitles_.reset();
        subtitleIndex_ = index;
    }

    void DistributePackets() {
        while (PacketHandle packet = input_.Read()) {
            // Counts the packet structure too, so that many tiny packets also fill the queue. It
            // is worked out before the packet is moved away.
            const size_t bytes = sizeof(AVPacket) + packet->size;
            if (packet->stream_index == videoIndex_) {
                videoPackets_.Push(std::move(packet), stop_, bytes);
            } else if (packet->stream_index == audioIndex_) {
                audioPackets_.Push(std::move(packet), stop_, bytes);
            } else if (packet->stream_index == subtitleIndex_) {
                // Decoded right here on the reading thread, while ShowPictures() looks subtitles
                // up on another; the track has its own lock for that.
                subtitles_->Decode(*packet);
            }
            while (HasEnoughPackets() && SleepFor(kReadPause, stop_)) {
            }
        }
    }

    // A missing decoder counts as supplied. With both present, 40 video packets and 3 audio
    // packets do not pause the reading, because the audio might run dry.
    bool HasEnoughPackets() const {
        return (!video_ || videoPackets_.Size() > kEnoughPackets) &&
               (!audio_ || audioPackets_.Size() > kEnoughPackets);
    }

    void DecodeAudio() {
        while (const auto packet = audioPackets_.Pop(stop_)) {
            for (SoundBlock& block : audio_->Decode(**packet)) {
                output_->Play(std::move(block), stop_);
            }
        }
    }

    void DecodeVideo() {
        while (const auto packet = videoPackets_.Pop(stop_)) {
            // Whether or not the decoder makes a picture of it: it waits for a key frame, and behind the
            // HEVC gate for an I picture.
            captions_->Read(**packet);
            for (VideoFrame& picture : video_->Decode(**packet)) {
                // The late picture itself is still queued; the skip affects the packets that
                // follow it.
                if (IsFarBehindTheSound(picture.seconds)) SkipToTheNewestKeyFrame();
                pictures_.Push(std::move(picture), stop_);
            }
        }
    }

    // With sound at 12.0 s, a picture at 11.6 s is 0.4 s late and causes a skip. A lag of 10 s or
    // more is taken for a change of time base, where skipping would not help.
    bool IsFarBehindTheSound(std::optional<double> pictureTime) const {
        const std::optional<double> soundTime = SoundTime();
        if (!pictureTime || !soundTime || !video_->CanSkip()) return false;
        const double lag = *soundTime - *pictureTime;
        return lag > kMaxPictureLagSeconds && lag < kNoSyncSeconds;
    }

    void SkipToTheNewestKeyFrame() {
        const std::vector<PacketHandle> skipped = videoPackets_.TakeBeforeLast(
            [](const PacketHandle& packet) { return (packet->flags & AV_PKT_FLAG_KEY) != 0; });
        // With nothing to skip, the decoder keeps its state and goes on.
        if (skipped.empty()) return;
        // The pictures go, their captions do not.
        for (const PacketHandle& packet : skipped) {
            captions_->Read(*packet);
        }
        // The packets in between are gone, so the decoder has to begin afresh at the key frame.
        video_->Restart();
        const std::lock_guard lock(player_.mutex_);
        // Counts one picture for each skipped packet.
        player_.statistics_.droppedPictures += skipped.size();
    }

    // Tests audio_ rather than output_, because an output that failed to open is kept as well.
    std::optional<double> SoundTime() const { return audio_ ? output_->GetAudioClock() : std::nullopt; }

    void ShowPictures() {
        PictureSchedule schedule;
        PictureScaler scaler;
        while (const auto next = pictures_.Pop(stop_)) {
            // Missed pictures are placed too, so that the schedule knows the time and distance of
            // the latest one.
            const PictureSchedule::Slot slot = schedule.Place(next->seconds, SoundTime(), Now());
            // A late picture is shown after all if none waits behind it; otherwise a slow decoder
            // would leave the view frozen.
            if (slot.missed && pictures_.Size() > 0) {
                const std::lock_guard lock(player_.mutex_);
                ++player_.statistics_.droppedPictures;
                continue;
            }
            // Scaling comes before the wait and so uses up part of it: if a picture is due in 30
            // ms and scaling takes 8, the sleep is 22 ms.
            Picture picture = scaler.Scale(*next->frame, sink_.ViewSize());
            if (subtitles_ && next->seconds) picture.subtitle = subtitles_->At(*next->seconds);
            if (!SleepFor(std::max(slot.due - Now(), Duration::zero()), stop_)) return;
            CountShown(next->seconds);
            sink_.OnPicture(std::move(picture));
        }
    }

    void CountShown(std::optional<double> pictureTime) {
        // The output is asked before the lock is taken, which then covers the statistics alone.
        const std::optional<double> soundTime = SoundTime();
        const double droppedSound = output_ ? output_->DroppedSeconds() : 0;
        const std::lock_guard lock(player_.mutex_);
        ++player_.statistics_.shownPictures;
        player_.statistics_.droppedSoundSeconds = droppedSound;
        player_.statistics_.pictureLead =
            pictureTime && soundTime ? std::optional(*pictureTime - *soundTime) : std::nullopt;
    }

    void ShowWaves() {
        while (SleepFor(kWavePeriod, stop_)) {
            sink_.OnWave(output_->GetWave(sink_.ViewSize().width));
            const double droppedSound = output_->DroppedSeconds();
            const std::lock_guard lock(player_.mutex_);
            player_.statistics_.droppedSoundSeconds = droppedSound;
        }
    }

    Player& player_;
    // Declared before input_, whose construction uses it.
    const std::stop_token stop_;
    PlayerSink& sink_;
    Demultiplexer input_;

    // -1 matches no packet, so packets of a stream without a decoder are dropped by the reader.
    int videoIndex_ = -1;
    int audioIndex_ = -1;
    int subtitleIndex_ = -1;
    std::optional<VideoDecoder> video_;
    std::optional<CaptionReader> captions_;
    std::optional<AudioDecoder> audio_;
    std::optional<AudioOutput> output_;
    std::optional<SubtitleTrack> subtitles_;

    WorkQueue<PacketHandle> videoPackets_{kVideoQueueBytes};
    WorkQueue<PacketHandle> audioPackets_{kAudioQueueBytes};
    WorkQueue<VideoFrame> pictures_{kQueuedPictures};
    std::vector<std::jthread> threads_;
};

Player::Player(PlayerSource& source, PlayerSink& sink, const PlayerOptions& options,
               const StreamChoice& choice) {
    // Damaged streams are this program's daily bread, and the analysis reports on them.
    av_log_set_level(AV_LOG_QUIET);
    try {
        // Options and choice are copied, as the thread may outlive the caller's objects; source
        // and sink are held by reference.
        thread_ =
            StartThread([=, this, &source, &sink] { Pipeline(*this, source, sink).Run(options, choice); });
    } catch (const std::system_error&) {
        // Construction still succeeds; the caller learns of the failure from IsPlaying() and
        // GetFailure().
        Fail(kSetUpFailure);
    }
}

Player::~Player() {
    // The join follows from thread_, which is declared last and so destroyed first, while the
    // mutex and the results that the threads write to still exist.
    stop_.request_stop();
}

std::optional<PlayerStreamTable> Player::GetStreamTable() const {
    const std::lock_guard lock(mutex_);
    return streamTable_;
}

std::string Player::GetFailure() const {
    const std::lock_guard lock(mutex_);
    return failure_;
}

PlayerStatistics Player::GetStatistics() const {
    const std::lock_guard lock(mutex_);
    return statistics_;
}

std::jthread Player::StartThread(std::function<void()> work) {
    return std::jthread([this, work = std::move(work)] {
        // An exception that left the thread's function would terminate the program, so it becomes
        // a failure text here.
        try {
            work();
        } catch (const PlayerFailure& failure) {
            Fail(failure.what());
        } catch (const std::exception&) {
            Fail(kSetUpFailure);
        }
        stop_.request_stop();
    });
}

// A later failure replaces the text of an earlier one. The lock is released before the stop
// request, which runs registered callbacks on this very thread.
void Player::Fail(std::string text) {
    {
        const std::lock_guard lock(mutex_);
        failure_ = std::move(text);
    }
    stop_.request_stop();
}

}  // namespace strevan
