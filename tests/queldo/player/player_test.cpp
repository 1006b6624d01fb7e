/*
 * Plays short transport streams, nearly all built in memory, and checks the pictures, sound,
 * captions and failure texts that come out. The PlayerTest cases start a whole player on a
 * StreamSource and poll with Eventually until the RecordingSink or the player shows the expected
 * state, because playback goes on beside the test. The cases after them need no player: DecodeAll
 * pulls packets through demultiplexer, caption reader and decoder in one loop, or a single class
 * is called directly. Source, sink and controller are shared within a fixture, so a test that
 * plays twice resets the controller before it replaces the source.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>

#include "platform/utf16.h"
#include "queldo/captions/caption_manager.h"
#include "queldo/player/caption_reader.h"
#include "queldo/player/deinterlacer.h"
#include "queldo/player/demultiplexer.h"
#include "queldo/player/player_controller.h"
#include "queldo/player/video_decoder.h"
#include "support/caption_data.h"
#include "support/files.h"
#include "support/media.h"
#include "support/preview.h"
#include "support/test_clocks.h"

namespace strevan::test {
namespace {

constexpr uint16_t kVideoPid = 0x101;
constexpr uint16_t kAudioPid = 0x102;
constexpr uint16_t kOtherPid = 0x103;
constexpr Duration kLength = 2s;

// Builds a stream with a single program, whose clock reference travels on the PID of the first
// track. The list must not be empty, and its order matters: DecodeAll takes stream 0 as the video,
// so a video track goes first.
Bytes ProgramOf(std::vector<Track> tracks, Duration length = kLength) {
    // Read before the tracks are moved into the multiplex, since the vector may be empty after
    // that.
    const uint16_t pcrPid = tracks.front().pid;
    return Multiplex{Standard::Mpeg2, length, kDefaultBitRate, {{1, "", 0x100, pcrPid, std::move(tracks)}}}
        .Build();
}

// Every picture that the stream gives, without the wait for its time; the sink gets their captions.
std::vector<VideoFrame> DecodeAll(const Bytes& stream, const PlayerOptions& options, RecordingSink& sink) {
    const InstantClock clock;
    StreamSource source(stream);
    Demultiplexer input(source, {});
    std::vector<VideoFrame> pictures;
    // A stream that cannot be opened gives an empty list, which the callers notice by their checks
    // on the count or by at().
    if (!input.Open()) return pictures;
    const AVStream& video = input.TakeStream(0);
    VideoDecoder decoder(video, options);
    CaptionReader captions(video.codecpar->codec_id, 4, sink);
    // Ends with the first empty packet handle. The decoder gets no call to drain it at the end, so
    // callers that decode every picture leave room for a few missing at the tail.
    while (const PacketHandle packet = input.Read()) {
        // The caption reader sees each packet whether or not the decoder makes a picture of it.
        captions.Read(*packet);
        std::ranges::move(decoder.Decode(*packet), std::back_inserter(pictures));
    }
    // Comes after the last packet and before the callers look into the sink, so that captions
    // still held back for reordering are delivered too.
    captions.Flush();
    return pictures;
}

// Gives each test its own source, sink and player, with SDL's dummy sound driver, so that sound is
// played in time on a machine without a sound device. A test that wants another driver chooses it
// before it calls Play.
class PlayerTest : public testing::Test {
protected:
    PlayerTest() { UseSoundDriver("dummy"); }

    // Loops the stream, so that a test may wait for longer than the stream lasts. The source is
    // set to loop before the controller can read from it. An earlier controller must be reset
    // first, because emplace destroys the source that it reads.
    void Play(Bytes stream) {
        source.emplace(std::move(stream)).Loop();
        controller.emplace(*source, sink).RequestStart({});
    }

    // Waits for the next change of the stream table and returns the controller's own table, which
    // must not be used after controller.reset(). It has to be EXPECT here, as ASSERT works only in
    // functions that return void.
    const PlayerStreamTable& AwaitTable() {
        EXPECT_TRUE(Eventually([&] { return controller->UpdateStreamTable(); }));
        return controller->GetStreamTable();
    }

    // The count is the total since the sink was made, over all the players that used it. To wait
    // for new pictures, add to the count of the moment, as in shown + 3.
    bool AwaitPictures(int count) {
        return Eventually([&] { return sink.Get().pictureCount >= count; });
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // controller goes before the sink and the source that it was given.
    std::optional<StreamSource> source;
    RecordingSink sink;
    std::optional<PlayerController> controller;
};

TEST_F(PlayerTest, PlaysEachCodecInItsColoursAndShapeWithoutASoundDevice) {
    UseSoundDriver("none");
    const std::pair<VideoCodec, std::string> codecs[] = {
        {VideoCodec::Mpeg2, "mpeg2video"}, {VideoCodec::H264, "h264"}, {VideoCodec::Hevc, "hevc"}};
    for (const auto& [codec, name] : codecs) {
        const VideoOptions video{.codec = codec, .width = 176, .height = 144, .background = Rgb{200, 40, 90}};
        controller.reset();
        // Taken after the reset, when the player of the codec before can add no more pictures; the
        // three awaited below are therefore of this codec.
        const int shown = sink.Get().pictureCount;
        Play(ProgramOf({VideoTrack(kVideoPid, 1s, video), AudioTrack(kAudioPid, 1s)}, 1s));
        EXPECT_EQ(AwaitTable()[kVideoStream].Selected()->codecName, name);
        ASSERT_TRUE(AwaitPictures(shown + 3)) << name;

        const Bitmap bitmap = sink.Get().picture.bitmap;
        // The 176x144 picture comes out as 240x180, which is 4:3, so it is the display shape that
        // counts and not the coded size.
        EXPECT_EQ(bitmap.size, (PixelSize{240, 180})) << name;
        // The stride counts pixels, not bytes. The point lies in row 40 at the middle column of
        // 240, on the plain background.
        const uint32_t pixel = bitmap.pixels[40 * bitmap.stride + 120];
        // Red is in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Lossy coding and the
        // colour conversion shift the values a little, so 192 to 208 passes for a red of 200.
        EXPECT_NEAR(pixel >> 16 & 0xFF, 200, 8) << name;
        EXPECT_NEAR(pixel >> 8 & 0xFF, 40, 8) << name;
        EXPECT_NEAR(pixel & 0xFF, 90, 8) << name;
    }
}

TEST_F(PlayerTest, ARadioProgramShowsItsWaveAndKeepsItsTrackAcrossRestarts) {
    Play(ProgramOf({AudioTrack(kAudioPid, kLength, {AudioCodec::Mp2, 1000}),
                    AudioTrack(kOtherPid, kLength, {AudioCodec::Ac3, 2000})}));
    EXPECT_TRUE(AwaitTable()[kVideoStream].streams.empty());
    // Each track has its own tone, so the pitch of the wave tells which of them is playing.
    EXPECT_TRUE(Eventually([&] { return ToneOf(sink.Get().wave.samples) == 1000; }));

    controller->SelectStream(kAudioStream, kOtherPid, {});
    EXPECT_TRUE(Eventually([&] { return ToneOf(sink.Get().wave.samples) == 2000; }));
    controller->RequestStart({});
    // Index 1 is the second track, kOtherPid. A restart that forgot the choice would come back to
    // index 0, the track that played at first.
    EXPECT_EQ(AwaitTable()[kAudioStream].selection, 1U);
}

TEST_F(PlayerTest, PlaysSoundThatStartsLongAfterThePictures) {
    const ScratchFolder folder;
    SendSoundTo("sound.raw");
    Track sound = AudioTrack(kAudioPid, 3s, {AudioCodec::Mp2, 1000});
    // Leaves the sound from 2.5 s on, about the last half second of each 3 s pass.
    std::erase_if(sound.content->units, [](const AccessUnit& unit) { return unit.pts < 2500ms; });
    Play(ProgramOf({VideoTrack(kVideoPid, 3s, {.width = 176, .height = 144}), sound}, 3s));
    EXPECT_TRUE(Eventually([] { return ToneOf("sound.raw") == 1000; }));
    // The folder is a local variable and goes at the end of this body, before the fixture's
    // members. The player is stopped here so that it does not outlive the folder.
    controller.reset();
}

// A moment's stall of a loaded machine does not move it, a preview that drifts away does.
double Median(std::vector<double> samples) {
    // Every comparison with NAN is false, so a test that gathered no samples fails at its
    // EXPECT_LT or EXPECT_GT instead of passing unnoticed.
    if (samples.empty()) return NAN;
    const auto middle = samples.begin() + std::ssize(samples) / 2;
    // Puts just the middle element in its sorted place, which is why the samples are taken by
    // value. Of an even count it is the upper middle: of 4 samples the third smallest.
    std::ranges::nth_element(samples, middle);
    return *middle;
}

double SecondsBehind(const StreamSource& source) {
    // The backlog is in bytes and the rate in bits per second, hence the 8: a backlog of
    // kDefaultBitRate / 8 bytes is one second.
    return static_cast<double>(source.Backlog()) * 8 / kDefaultBitRate;
}

TEST_F(PlayerTest, StaysNearTheLiveInputWhenTheSoundDevicePlaysSlow) {
    // The input arrives twice as fast as the dummy device plays.
    const FastClock clock(2);
    const Bytes stream = ProgramOf({VideoTrack(kVideoPid, 4s, {.width = 176, .height = 144}),
                                    AudioTrack(kAudioPid, 4s, {AudioCodec::Mp2, 1000})},
                                   4s);
    // With a bit rate the source hands out its data at that pace, like a live input, so a slow
    // player builds up a backlog.
    source.emplace(stream, kDefaultBitRate).Loop();
    controller.emplace(*source, sink).RequestStart({});
    ASSERT_TRUE(AwaitPictures(1));
    std::vector<double> behind;
    for (const TimePoint end = Now() + 16s; Now() < end;) {
        SleepFor(100ms);
        // Samples the second half of the 16 s, so that the start does not count.
        if (Now() > end - 8s) behind.push_back(SecondsBehind(*source));
    }
    const PlayerStatistics statistics = controller->GetStatistics();
    controller.reset();
    // The device can play about one of every two seconds of input. To stay within a second of it,
    // the player has to throw sound away, which the last check confirms.
    EXPECT_LT(Median(behind), 1) << "seconds behind the input";
    EXPECT_GT(statistics.shownPictures, 150U);
    EXPECT_GT(statistics.droppedSoundSeconds, 4);
}

TEST_F(PlayerTest, PicturesThatDecodeSlowerThanTheStreamSkipAheadToAKeyFrameAndKeepTheirCaptions) {
    // Longer than the test, so that no time stamp goes back.
    const VideoOptions video{.width = 176, .height = 144, .captions = RollUpCaptions({"One"}, 360)};
    const Bytes stream = ProgramOf({VideoTrack(kVideoPid, 12s, video), AudioTrack(kAudioPid, 12s)}, 12s);
    StreamSource live(stream, kDefaultBitRate);
    // The sink takes 400 ms for each picture, so 10 s have room for about 25 of the roughly 300
    // pictures that arrive.
    RecordingSink slow({176, 144}, 400ms);
    const Player player(live, slow, {}, {});
    std::vector<double> leads;
    std::vector<double> behind;
    for (const TimePoint end = Now() + 10s; Now() < end;) {
        SleepFor(100ms);
        // The first 4 s are left out, while the player is still finding its pace.
        if (Now() < end - 6s) continue;
        // There may be no lead to report at a given moment; such a moment gives no sample. A
        // negative lead means that the pictures are behind the sound.
        if (const auto lead = player.GetStatistics().pictureLead) leads.push_back(*lead);
        behind.push_back(SecondsBehind(live));
    }
    EXPECT_GT(Median(leads), -1) << "seconds ahead of the sound";
    EXPECT_GT(player.GetStatistics().droppedPictures, 100U);
    EXPECT_LT(Median(behind), 1) << "seconds behind the input";
    // Those of the pictures that were skipped too, in their order.
    const std::vector<Bytes> captions = slow.Get().captions;
    // Far more than the 25 or so pictures that can be shown, so the captions of skipped pictures
    // must be among them. It also keeps the comparison below from passing on an empty list.
    ASSERT_GT(captions.size(), 150U);
    EXPECT_TRUE(std::ranges::equal(captions, std::span(video.captions).first(captions.size())));
}

TEST_F(PlayerTest, EndsWithItsSourceOrAfterASilence) {
    Play(ProgramOf({VideoTrack(kVideoPid, kLength)}));
    ASSERT_TRUE(AwaitPictures(1));
    // Ends the looping source from outside; the player must then stop by itself and report no
    // failure.
    source->End();
    EXPECT_TRUE(Eventually([&] { return !controller->IsPlaying(); }));
    EXPECT_EQ(controller->GetFailure(), "");
    controller.reset();

    // Makes the wait for the end of the silence 20 times shorter. The source below holds no data
    // at all, so the player has to give up without having seen a stream.
    const FastClock clock(20);
    StreamSource silent({});
    const Player player(silent, sink, {}, {});
    EXPECT_TRUE(Eventually([&] { return !player.IsPlaying(); }));
}

TEST_F(PlayerTest, SaysWhyThereIsNothingToPlay) {
    // Plays a program of one track until the player gives up, and returns the reason. The reason
    // is read once IsPlaying() is false, when it is final.
    const auto failureOf = [&](Track track) {
        controller.reset();
        Play(ProgramOf({std::move(track)}));
        EXPECT_TRUE(Eventually([&] { return !controller->IsPlaying(); }));
        return controller->GetFailure();
    };
    const ElementaryStream data{0xBD, {{Bytes(2000), 0s}, {Bytes(2000), 1s}}};
    EXPECT_EQ(failureOf({StreamType::PrivatePes, kOtherPid, {}, data}), "could not open codecs");
    UseSoundDriver("none");
    // The same driver plays on without sound when there is a video track, as the codec test shows.
    // With sound alone nothing is left to play, so it is a failure here. The text is compared with
    // its trailing space.
    EXPECT_EQ(failureOf(AudioTrack(kAudioPid, kLength)), "Could not initialize SDL ");
}

TEST_F(PlayerTest, SurvivesDamageAndStopsAtAnyMoment) {
    Bytes stream =
        ProgramOf({VideoTrack(kVideoPid, kLength, {.interlaced = true}), AudioTrack(kAudioPid, kLength)});
    // The fixed seed damages the same bytes in every run, so a failure can be repeated.
    std::mt19937 random(1);
    for (int i = 0; i < 1500; ++i) {
        stream[random() % stream.size()] = static_cast<uint8_t>(random());
    }
    Play(stream);
    // Waits 0, 1, 2 up to 29 ms between the restarts, so that they hit the player at different
    // stages of its start.
    for (int i = 0; i < 30; ++i) {
        SleepFor(i * 1ms);
        controller->RequestStart({});
    }
    // Counts from the present total, so pictures from before the restarts are not enough.
    EXPECT_TRUE(AwaitPictures(sink.Get().pictureCount + 20));
}

TEST(VideoDecoder, HevcModesThinThePicturesOut) {
    const VideoOptions video{
        .codec = VideoCodec::Hevc, .width = 128, .height = 96, .frameRate = {10, 1}, .gopSize = 5};
    const Bytes stream = ProgramOf({VideoTrack(kVideoPid, 7s, video)}, 7s);
    RecordingSink sink;
    // In 7 s the pictures at 0 and 5 s remain; every 3 s it is 0, 3 and 6 s, and every second 0 to
    // 6 s. All frames would be 70, of which more than 60 must come.
    EXPECT_EQ(DecodeAll(stream, {HevcMode::Every5Seconds}, sink).size(), 2U);
    EXPECT_EQ(DecodeAll(stream, {HevcMode::Every3Seconds}, sink).size(), 3U);
    EXPECT_EQ(DecodeAll(stream, {HevcMode::EverySecond}, sink).size(), 7U);
    EXPECT_GT(DecodeAll(stream, {HevcMode::AllFrames}, sink).size(), 60U);
}

TEST(VideoDecoder, PassesCaptionsOnInDisplayOrderAndKeepsTimesThroughTheDeinterlacer) {
    const VideoOptions video{.interlaced = true, .captions = RollUpCaptions({"One"}, 60)};
    RecordingSink sink;
    const auto pictures = DecodeAll(ProgramOf({VideoTrack(kVideoPid, kLength, video)}), {}, sink);
    ASSERT_GT(pictures.size(), 50U);
    // Thirty pictures at 30000/1001 per second last 1.001 s. This also shows that the deinterlacer
    // gives one picture per frame: with one per field it would be half of that.
    EXPECT_NEAR(*pictures[30].seconds - *pictures[0].seconds, 1.001, 0.001);
    const std::vector<Bytes> captions = sink.Get().captions;
    EXPECT_TRUE(std::ranges::equal(std::span(captions).first(50), std::span(video.captions).first(50)));
}

TEST(VideoDecoder, RealCaptionsHaveTheWordsOfAnIndependentDecoding) {
    SKIP_WITHOUT_CAPTURES();
    RecordingSink sink;
    DecodeAll(ReadFile(CapturePath("cc-608-708-six-services.ts")), {}, sink);
    // Each of its 690 pictures carries caption data, as ffprobe finds in the frames that FFmpeg decodes.
    ASSERT_EQ(sink.Get().captions.size(), 690U);

    // By the end of the name of its decoding, all that a service showed, without its line breaks.
    std::map<std::string, std::u16string> shown;
    std::map<std::pair<std::string, size_t>, std::u16string> latest;
    // Adds a window's text when it differs from the one before, so "A", "A", "AB" becomes "AAB".
    // Repeats do no harm, because the words are only searched for. A window that stays empty adds
    // no entry to shown.
    const auto show = [&](const std::string& name, size_t window, const std::u16string& text) {
        if (std::exchange(latest[{name, window}], text) != text) shown[name] += text;
    };
    CaptionManager captions;
    for (const Bytes& triplets : sink.Get().captions) {
        captions.CaptionInput(triplets, 0);
        show("C1.608", 0, captions.GetCea608Channel(1).text);
        show("C3.608", 0, captions.GetCea608Channel(3).text);
        for (size_t window = 0; window < Cea708Service::kWindowCount; ++window) {
            show("S1.708", window, captions.GetCea708Service(1).windows[window].text);
            show("S2.708", window, captions.GetCea708Service(2).windows[window].text);
        }
    }
    // As empty text makes no entry, four entries mean that each of the four services showed
    // something.
    ASSERT_EQ(shown.size(), 4U);
    for (auto& [name, text] : shown) {
        // Without the line breaks a word may run into the next one, but find() still meets it
        // inside the longer text.
        std::erase_if(text, [](char16_t character) { return character < u' '; });
        std::ranges::replace(text, u'’', u'\'');
        const Bytes decoding = ReadFile(CapturePath("expected/cc-six-services-" + name));
        std::istringstream in(std::string(decoding.begin(), decoding.end()));
        // The capture starts in the middle of a caption, whose window is not defined.
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
        int wordCount = 0;
        // The first getline skips to an opening quotation mark and the second reads up to the
        // closing one, so only quoted text is compared. After the last phrase the second one fails
        // and ends the loop.
        for (std::string phrase; getline(in, phrase, '"') && getline(in, phrase, '"');) {
            std::istringstream words(phrase);
            for (std::string word; words >> word; ++wordCount) {
                EXPECT_NE(text.find(ToUtf16(word)), std::u16string::npos) << name << ": " << word;
            }
        }
        // Without this, a decoding in which no quoted phrase is found would pass with nothing
        // compared.
        EXPECT_GT(wordCount, 40) << name;
    }
}

TEST(CaptionReader, FindsTheCaptionDataOfEachCodec) {
    // cc_data() with two triplets behind its user_data_type_code; the H.264 and HEVC units keep their
    // emulation_prevention_three_byte.
    const struct {
        AVCodecID codec;
        std::string_view accessUnit;
        std::string_view triplets;
    } cases[] = {
        {AV_CODEC_ID_MPEG2VIDEO, "000001 00 0000 000001 B2 47413934 03 42FF FC9420 FC8080 FF 000001 01 00",
         "FC9420 FC8080"},
        {AV_CODEC_ID_H264, "00000001 09F0 000001 06 04 11 B5 0031 47413934 03 42FF FC0000 03 010203 FF 80",
         "FC0000 010203"},
        {AV_CODEC_ID_HEVC, "000001 4E01 05 02 AAAA 04 11 B5 0031 47413934 03 42FF FC9420 FC8080 FF 80",
         "FC9420 FC8080"},
        // Another provider, and another codec's syntax.
        {AV_CODEC_ID_H264, "000001 06 04 11 B5 002F 47413934 03 42FF FC9420 FC8080 FF 80", ""},
        {AV_CODEC_ID_MPEG2VIDEO, "000001 06 04 11 B5 0031 47413934 03 42FF FC9420 FC8080 FF 80", ""},
    };
    for (const auto& [codec, accessUnit, triplets] : cases) {
        // Where no triplets are expected, the result must be empty: data of another provider or in
        // another codec's syntax is left out.
        EXPECT_EQ(FindCaptionData(codec, Hex(accessUnit)), Hex(triplets)) << accessUnit;
    }
}

TEST(Deinterlacer, FollowsAChangeOfSize) {
    RecordingSink sink;
    // One deinterlacer serves both widths, as the change between them is what is tested.
    Deinterlacer deinterlacer({1, kPtsHz});
    for (const int width : {320, 176}) {
        const Bytes stream = ProgramOf({VideoTrack(kVideoPid, 1s, {.width = width, .interlaced = true})}, 1s);
        auto pictures = DecodeAll(stream, {.deinterlace = false}, sink);
        // The first frame gives nothing, since the filter waits for the one after it. The same
        // holds for the first frame of the new width, so no picture of the old size comes out
        // late.
        EXPECT_EQ(deinterlacer.Filter(std::move(pictures.at(0).frame)), nullptr);
        const FrameHandle filtered = deinterlacer.Filter(std::move(pictures.at(1).frame));
        ASSERT_NE(filtered, nullptr);
        EXPECT_EQ(filtered->width, width);
    }
}

}  // namespace
}  // namespace strevan::test
