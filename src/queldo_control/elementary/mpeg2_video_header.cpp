// ISO/IEC 13818-2, 6.2.2, and the captions of ATSC A/53 in its user data.
#include <tuple>
#include <utility>

#include "common/bit_reader.h"
#include "queldo_control/elementary/video_headers.h"

namespace strevan {
namespace {

constexpr uint8_t kStartCodePrefix[] = {0, 0, 1};
constexpr uint8_t kUserDataCode = 0xB2;
constexpr uint8_t kSequenceHeaderCode = 0xB3;
constexpr uint32_t kExtensionStartCode = 0x000001B5;

// False means an extension that is present but breaks the rules. One that is absent or cut short
// gives true and leaves the header as it was.
bool ReadSequenceExtension(BitReader in, Mpeg2VideoHeader& header) {
    constexpr uint8_t kSequenceExtensionId = 1;
    // Of the 4:2:2 and the multi-view profile (table 8-4), as the other profiles number them.
    constexpr uint8_t kEscapedLevels[16] = {0, 0, 4, 0, 0, 8, 0, 0, 0, 0, 4, 6, 0, 8, 10, 0};
    if (in.ReadBits(32) != kExtensionStartCode || in.ReadBits(4) != kSequenceExtensionId) return true;
    const bool isEscaped = in.ReadFlag();
    const auto profile = in.Read<uint8_t>(3);
    const auto levelCode = in.Read<uint8_t>(4);
    const auto progressive = in.Read<uint8_t>(1);
    const size_t chromaFormat = in.ReadBits(2);
    if (in.Overrun()) return true;

    header.profile = profile;
    // Escaped code 11 means level 6. Codes without a meaning give 0, which the range test below
    // refuses.
    header.level = isEscaped ? kEscapedLevels[levelCode] : levelCode;
    header.progressive = progressive;
    header.chroma = kChromaDigits[chromaFormat];
    const bool isKnownProfile = isEscaped ? profile == 0 : profile >= 1 && profile <= 5;
    return isKnownProfile && header.level >= 4 && header.level <= 10 && header.level % 2 == 0 &&
           chromaFormat != 0;
}

bool ReadSequenceHeader(BitReader in, Mpeg2VideoHeader& header) {
    constexpr double kFrameRates[] = {23.976, 24, 25, 29.97, 30, 50, 59.94, 60};
    constexpr std::pair<double, double> kAspects[] = {{1, 1}, {4, 3}, {16, 9}, {2.21, 1}};
    constexpr size_t kMatrixBits = 64 * 8;
    header.width = in.Read<int32_t>(12);
    header.height = in.Read<int32_t>(12);
    // Code 3 gives 16:9. Code 0 wraps round to a huge number, so it ends at the last entry, 2.21,
    // as do codes above 4.
    std::tie(header.aspectWidth, header.aspectHeight) =
        kAspects[std::min(in.ReadBits(4) - 1, std::size(kAspects) - 1)];
    // Code 4 gives 29.97. Code 0 wraps here too, and is refused by the range test.
    const size_t frameRate = in.ReadBits(4) - 1;
    if (frameRate >= std::size(kFrameRates) || in.Overrun()) return false;
    header.frameRate = kFrameRates[frameRate];
    in.SkipBits(18 + 1 + 10 + 1);
    // Each of the two matrices is there only if its flag is set. Both must be passed to reach the
    // start code of the extension.
    for (int matrix = 0; matrix < 2; ++matrix) {
        if (in.ReadFlag()) in.SkipBits(kMatrixBits);
    }
    return ReadSequenceExtension(in, header);
}

CaptionType ReadCaptionType(BitReader in) {
    constexpr uint64_t kGa94CcData = 0x47'41'39'34'03;
    if (in.ReadBits(40) != kGa94CcData) return CaptionType::None;
    in.SkipBits(3);
    int constructs = in.Read<int>(5);
    in.SkipBits(8);
    CaptionType type = CaptionType::None;
    // The loop also stops when the data runs out, as the count may promise more than there is.
    // Eia708 ends it at once, so a later Eia608 cannot replace it.
    for (; constructs > 0 && in.BytesLeft() > 0 && type != CaptionType::Eia708; --constructs) {
        if (in.ReadBits(5) != 0x1F) return CaptionType::None;
        const bool isValid = in.ReadFlag();
        const bool isDtv = in.ReadFlag();
        if (isValid) type = isDtv ? CaptionType::Eia708 : CaptionType::Eia608;
        in.SkipBits(1 + 16);
    }
    return type;
}

}  // namespace

// Starts from the known header, so a packet without a sequence header can still raise the caption
// type and keep the rest.
std::optional<EsHeader> ReadMpeg2Video(ByteSpan data, const Mpeg2VideoHeader* known) {
    Mpeg2VideoHeader header = known != nullptr ? *known : Mpeg2VideoHeader();
    bool sawSequence = false;
    while (!(data = AfterStartCode(data, kStartCodePrefix)).empty()) {
        const BitReader in(data.subspan(1));
        // Only the first sequence header of a packet is read; a second one matches neither branch
        // and is passed over.
        if (data.front() == kSequenceHeaderCode && !std::exchange(sawSequence, true)) {
            if (!ReadSequenceHeader(in, header)) return std::nullopt;
        } else if (data.front() == kUserDataCode) {
            header.captionType = std::max(header.captionType, ReadCaptionType(in));
        }
    }
    // Captions alone give nothing while no sequence header has been seen.
    return known != nullptr || sawSequence ? std::optional(header) : std::nullopt;
}

}  // namespace strevan
