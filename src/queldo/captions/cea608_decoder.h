// Line-21 captions (CEA-608) as one running text for each of the channels CC1 to CC4. There is no model
// of the screen: positions and styles are only named in the log.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/bytes.h"

namespace strevan {

struct Cea608Channel {
    // Moves with every change; 0 until the channel is active.
    int32_t updateCount = 0;
    uint8_t rollUpRows = 3;
    // Of the last preamble address code; 0 before the first.
    uint8_t row = 0;
    std::u16string text;

    bool IsActive() const { return updateCount != 0; }
};

class Cea608Decoder {
public:
    static constexpr int kChannelCount = 4;

    // Decodes the cc_data triplets of one picture. Returns their row of the log, if they make one.
    std::string Input(ByteSpan triplets, uint64_t pts);

    // Where the stream breaks off: what was shown stays, but what comes next starts a line of its own, and
    // no control code is taken for the copy of one from before the break.
    void EndCaptions();

    // `number` is 1 to kChannelCount.
    const Cea608Channel& GetChannel(int number) const { return channels_.at(number - 1); }

private:
    // Two bytes without their parity bits.
    struct Pair {
        uint8_t first = 0;
        uint8_t second = 0;

        bool operator==(const Pair&) const = default;
    };

    struct Field {
        int firstChannel;
        // The one that the last control code named.
        std::optional<int> channel;
        // Control codes are sent twice, to survive a transmission error.
        Pair awaitedRepeat;
        // A null pair may stand between a control code and its copy.
        bool nullSinceControl = false;
        bool inXdsPacket = false;
    };

    void DecodePair(Field& field, Pair pair);
    void HandleControl(Field& field, Pair pair, bool repeated);
    void HandleBasicChars(int channel, Pair pair);

    std::array<Cea608Channel, kChannelCount> channels_;
    std::array<Field, 2> fields_{Field{0}, Field{2}};
    std::string codeText_;
};

}  // namespace strevan
