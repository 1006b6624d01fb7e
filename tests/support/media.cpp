/*
 * Draws pictures and computes tones, and has libavcodec turn them into elementary streams that
 * start at time zero. Video and audio take the same path: choose an encoder by enum value, fill in
 * its settings, open it, feed it frame by frame and finish. Encoder collects the access units as
 * packets come out and gives them all away at the end, so one Encoder serves one track. Settings
 * must be complete before Open, and the audio frame size can be read only after it.
 */
#include "support/media.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/opt.h>
}

namespace strevan::test {
namespace {

constexpr AVRational kNanoseconds{1, 1'000'000'000};
constexpr int kSampleRate = 48'000;

struct CodecChoice {
    const char* encoder;
    uint8_t streamType;
    uint8_t streamId;
};

// Indexed by the value of VideoCodec, so the rows must keep the order of that enum.
constexpr CodecChoice kVideoCodecs[] = {{"mpeg2video", StreamType::Mpeg2Video, 0xE0},
                                        {"libx264", StreamType::H264, 0xE0},
                                        {"libx265", StreamType::Hevc, 0xE0}};
// Indexed by the value of AudioCodec. AC-3 and Enhanced AC-3 go out as private_stream_1, 0xBD,
// since MPEG's audio stream ids are for its own codecs.
constexpr CodecChoice kAudioCodecs[] = {{"mp2", StreamType::Mpeg1Audio, 0xC0},
                                        {"ac3", StreamType::Ac3, 0xBD},
                                        {"eac3", StreamType::EnhancedAc3, 0xBD}};

struct Free {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using Frame = std::unique_ptr<AVFrame, Free>;

void Check(int result, const char* what) {
    if (result < 0) throw std::runtime_error(std::string("cannot ") + what);
}

class Encoder {
public:
    explicit Encoder(const CodecChoice& choice) : choice_(choice), stream_{choice.streamId} {
        // The log level is global to the process, not a setting of this context.
        av_log_set_level(AV_LOG_ERROR);
        const AVCodec* codec = avcodec_find_encoder_by_name(choice.encoder);
        if (codec == nullptr) throw std::runtime_error(std::string("no encoder ") + choice.encoder);
        context_.reset(avcodec_alloc_context3(codec));
        context_->thread_count = 1;
    }

    AVCodecContext& Settings() { return *context_; }
    void Open() { Check(avcodec_open2(context_.get(), nullptr, nullptr), "open the encoder"); }

    // Sends one frame, or null to drain the encoder, then takes the packets that are ready. An
    // encoder may hold pictures back to reorder them, so one call can add no unit or several.
    // Units are stored in decoding order.
    void Encode(const AVFrame* frame) {
        Check(avcodec_send_frame(context_.get(), frame), "encode");
        const std::unique_ptr<AVPacket, Free> packet(av_packet_alloc());
        while (avcodec_receive_packet(context_.get(), packet.get()) == 0) {
            // Encoders start before 0, by their delay; the stream starts with its first unit.
            if (stream_.units.empty()) origin_ = packet->dts;
            // If the first packet has DTS -1 and PTS 0 at 30000/1001 Hz, the origin is -1, so the
            // unit gets DTS 0 and a PTS of 33,366,667 ns.
            AccessUnit unit{{packet->data, packet->data + packet->size}, TimeOf(packet->pts)};
            if (packet->dts != packet->pts) unit.dts = TimeOf(packet->dts);
            stream_.units.push_back(std::move(unit));
        }
    }

    Track Finish(uint16_t pid, uint32_t peakBitRate) {
        // The null frame ends the input and brings out the delayed packets. Without it the last
        // pictures would be missing.
        Encode(nullptr);
        stream_.peakBitRate = peakBitRate;
        return {choice_.streamType, pid, {}, std::move(stream_)};
    }

private:
    Duration TimeOf(int64_t stamp) const {
        return Duration(av_rescale_q(stamp - origin_, context_->time_base, kNanoseconds));
    }

    CodecChoice choice_;
    std::unique_ptr<AVCodecContext, Free> context_;
    ElementaryStream stream_;
    int64_t origin_ = 0;
};

void Configure(AVCodecContext& settings, const VideoOptions& options) {
    settings.width = options.width;
    settings.height = options.height;
    settings.pix_fmt = AV_PIX_FMT_YUV420P;
    settings.colorspace = AVCOL_SPC_SMPTE170M;
    settings.framerate = {options.frameRate.numerator, options.frameRate.denominator};
    // One tick is one picture, which lets MakePicture use the picture number as the PTS.
    settings.time_base = av_inv_q(settings.framerate);
    // The shape of one pixel is the display aspect divided by the ratio of width to height. For
    // 4:3 at 704x480 that is (4/3) / (704/480) = 10/11; for 16:9 at 1280x720 it is 1.
    settings.sample_aspect_ratio =
        av_div_q({options.displayAspect.numerator, options.displayAspect.denominator},
                 {options.width, options.height});
    settings.gop_size = options.gopSize;
    settings.max_b_frames = options.bPictures;
    if (options.interlaced) settings.flags |= AV_CODEC_FLAG_INTERLACED_DCT | AV_CODEC_FLAG_INTERLACED_ME;

    if (options.codec == VideoCodec::Mpeg2 && options.constantBitRate != 0) {
        // Equal minimum and maximum rates hold the stream at one rate. The buffer is a fifth of a
        // second, so 10,000,000 bit/s gets 2,000,000 bits.
        settings.bit_rate = settings.rc_min_rate = settings.rc_max_rate = options.constantBitRate;
        settings.rc_buffer_size = options.constantBitRate / 5;
    } else if (options.codec == VideoCodec::Mpeg2) {
        // A fixed quantiser keeps the quality even and lets the size of each picture follow its
        // content.
        settings.qmin = settings.qmax = 4;
    } else {
        // Each encoder knows only its own params option; setting the other's fails without effect,
        // as the results are not checked. `aud=1` puts an access unit delimiter before each
        // picture, which transport streams require for H.264 and HEVC.
        av_opt_set(settings.priv_data, "preset", "ultrafast", 0);
        av_opt_set(settings.priv_data, "x264-params", "aud=1", 0);
        av_opt_set(settings.priv_data, "x265-params", "aud=1:log-level=error:pools=none:frame-threads=1", 0);
    }
}

Frame MakePicture(const VideoOptions& options, int number, Duration time) {
    Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = options.width;
    frame->height = options.height;
    frame->pts = number;
#ifdef AV_FRAME_FLAG_INTERLACED
    if (options.interlaced) frame->flags |= AV_FRAME_FLAG_INTERLACED | AV_FRAME_FLAG_TOP_FIELD_FIRST;
#else
    frame->interlaced_frame = frame->top_field_first = options.interlaced;
#endif
    // Format and size must be set by now, because they decide how much is allocated.
    Check(av_frame_get_buffer(frame.get(), 0), "allocate a picture");
    DrawTestCard({options.width, options.height, frame->data, frame->linesize}, time, options.background);
    // The list may be shorter than the video; later pictures then have no captions. The encoder
    // takes them from A53 side data.
    if (number < std::ssize(options.captions)) {
        const Bytes& triplets = options.captions[number];
        AVFrameSideData* side = av_frame_new_side_data(frame.get(), AV_FRAME_DATA_A53_CC, triplets.size());
        std::ranges::copy(triplets, side->data);
    }
    return frame;
}

// Needs opened settings, since `frame_size` is set by opening the encoder.
Frame MakeTone(const AVCodecContext& settings, int64_t firstSample, double toneHz) {
    Frame frame(av_frame_alloc());
    frame->format = settings.sample_fmt;
    frame->nb_samples = settings.frame_size;
    frame->pts = firstSample;
    av_channel_layout_copy(&frame->ch_layout, &settings.ch_layout);
    Check(av_frame_get_buffer(frame.get(), 0), "allocate samples");
    for (int i = 0; i < frame->nb_samples; ++i) {
        // The phase comes from the sample's place in the whole track, so the sine runs on across
        // frames without a click.
        const double level =
            std::sin(2 * std::numbers::pi * toneHz * static_cast<double>(firstSample + i) / kSampleRate) / 4;
        for (int channel = 0; channel < 2; ++channel) {
            // Planar float has a plane for each channel. 16-bit samples are interleaved in plane
            // 0, so sample 3 of the second channel is element 7.
            if (settings.sample_fmt == AV_SAMPLE_FMT_FLTP) {
                reinterpret_cast<float*>(frame->data[channel])[i] = static_cast<float>(level);
            } else {
                reinterpret_cast<int16_t*>(frame->data[0])[2 * i + channel] =
                    static_cast<int16_t>(level * INT16_MAX);
            }
        }
    }
    return frame;
}

}  // namespace

Track VideoTrack(uint16_t pid, Duration length, const VideoOptions& options) {
    Encoder encoder(kVideoCodecs[static_cast<int>(options.codec)]);
    Configure(encoder.Settings(), options);
    encoder.Open();
    const AVRational timeBase = encoder.Settings().time_base;
    // Rounds down so that no picture runs past the length: 1 s at 30000/1001 Hz gives 29 pictures.
    const int64_t count = av_rescale_q_rnd(length.count(), kNanoseconds, timeBase, AV_ROUND_DOWN);
    for (int number = 0; number < count; ++number) {
        encoder.Encode(
            MakePicture(options, number, Duration(av_rescale_q(number, timeBase, kNanoseconds))).get());
    }
    return encoder.Finish(pid, 0);
}

Track AudioTrack(uint16_t pid, Duration length, const AudioOptions& options) {
    // ISO/IEC 13818-1, 2.4.2.3: the rate at which an audio transport buffer empties.
    constexpr uint32_t kAudioLeakRate = 2'000'000;
    Encoder encoder(kAudioCodecs[static_cast<int>(options.codec)]);
    AVCodecContext& settings = encoder.Settings();
    settings.sample_rate = kSampleRate;
    settings.time_base = {1, kSampleRate};
    settings.bit_rate = 192'000;
    settings.sample_fmt = options.codec == AudioCodec::Mp2 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&settings.ch_layout, 2);
    encoder.Open();
    const int64_t samples = av_rescale_q(length.count(), kNanoseconds, settings.time_base);
    // Only whole frames are encoded. With 1,536 samples to a frame, 1 s gives 31 frames and leaves
    // out the last 384 samples.
    for (int64_t first = 0; first + settings.frame_size <= samples; first += settings.frame_size) {
        encoder.Encode(MakeTone(settings, first, options.toneHz).get());
    }
    return encoder.Finish(pid, kAudioLeakRate);
}

}  // namespace strevan::test
