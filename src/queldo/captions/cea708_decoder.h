// Digital television captions (CEA-708): from cc_data triplets to the windows of services 1 to 7.
#pragma once

#include "queldo/captions/cea708_window.h"

namespace strevan {

class Cea708Decoder {
public:
    static constexpr int kServiceCount = 7;
    // By service number: the korean_code flags of the caption_service_descriptor.
    using KoreanCodes = std::array<bool, kServiceCount + 1>;

    // Decodes the cc_data triplets of one picture. Returns a row of the log for each service block.
    std::string Input(ByteSpan triplets, uint64_t pts, const KoreanCodes& koreanCodes = {});

    // Where the stream breaks off: the text of every window ends there, and so does a packet that was
    // being put together. The windows stay defined, for a caption that names none of its own.
    void EndCaptions();

    // `number` is 1 to kServiceCount.
    const Cea708Service& GetService(int number) const { return services_.at(number - 1); }

private:
    std::string CompletePacket(uint64_t pts, const KoreanCodes& koreanCodes);

    // The caption channel packet that is being assembled.
    Bytes packet_;
    std::array<Cea708Service, kServiceCount> services_;
};

}  // namespace strevan
