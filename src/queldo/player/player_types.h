// What goes into the preview player and what comes out of it.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/bytes.h"
#include "queldo/player/picture.h"

namespace strevan {

// A transport stream of one program. Called on a thread of the player.
class PlayerSource {
public:
    virtual ~PlayerSource() = default;

    // The bytes that wait; negative when no more will come.
    virtual int32_t Available() = 0;
    // Does not wait; returns how many bytes it gave.
    virtual int32_t Read(std::span<uint8_t> buffer) = 0;
};

// Called on threads of the player, so no call may wait for the thread that stops it.
class PlayerSink {
public:
    virtual ~PlayerSink() = default;

    virtual PixelSize ViewSize() = 0;
    // Each at the moment when it is to be seen.
    virtual void OnPicture(Picture picture) = 0;
    virtual void OnWave(Wave wave) = 0;
    // The A/53 cc_data of every decoded picture, shown or not.
    virtual void OnCaptionData(ByteSpan triplets, uint64_t pts) = 0;
    // The last call of a player, however it ended.
    virtual void OnEnd() = 0;
};

// HEVC is dear to decode, so the preview can make do with one I picture in a while.
enum class HevcMode { Every5Seconds, Every3Seconds, EverySecond, AllFrames };

struct PlayerOptions {
    HevcMode hevcMode = HevcMode::AllFrames;
    bool deinterlace = true;
};

struct PlayerStream {
    uint16_t pid = 0;
    int index = 0;
    std::string codecName;

    bool operator==(const PlayerStream&) const = default;
};

struct PlayerStreamList {
    const PlayerStream* Selected() const { return selection ? &streams[*selection] : nullptr; }
    bool operator==(const PlayerStreamList&) const = default;

    std::vector<PlayerStream> streams;
    std::optional<size_t> selection;
};

enum StreamKind : size_t { kVideoStream, kAudioStream, kSubtitleStream, kStreamKindCount };

// Both by StreamKind.
using PlayerStreamTable = std::array<PlayerStreamList, kStreamKindCount>;
// The PIDs to play. Without a match: the first video, the first audio and no subtitles.
using StreamChoice = std::array<std::optional<uint16_t>, kStreamKindCount>;

struct PlayerStatistics {
    uint64_t shownPictures = 0;
    uint64_t droppedPictures = 0;
    // Sound left out so that the preview keeps up with its input: the device played slower than the clock.
    double droppedSoundSeconds = 0;
    // In seconds, how far the last picture was ahead of the sound.
    std::optional<double> pictureLead;
};

}  // namespace strevan
