#include "queldo/player/caption_reader.h"

#include "common/bit_reader.h"
#include "common/transport_stream.h"

namespace strevan {
namespace {

constexpr uint32_t kStartCodePrefix = 0x000001;
constexpr uint8_t kMpeg2UserData = 0xB2;
constexpr uint8_t kH264Sei = 6;
constexpr uint8_t kHevcPrefixSei = 39;
constexpr uint32_t kAtscIdentifier = 0x47413934;  // "GA94"
constexpr uint8_t kCcDataType = 0x03;
// ITU-T T.35: the United States, and the provider code of ATSC.
constexpr uint8_t kUsaCountryCode = 0xB5;
constexpr uint8_t kExtendedCountryCode = 0xFF;
constexpr uint16_t kAtscProviderCode = 0x0031;
constexpr uint32_t kRegisteredUserData = 4;
constexpr uint8_t kRbspTrailingBits = 0x80;
constexpr uint8_t kMarkerBits = 0xFF;
constexpr size_t kTripletSize = 3;
// Pictures in the order of decoding lie this close to each other in time; a jump further is a break of
// the stream, such as the end of a looped file, before which all that waits is handed on.
constexpr int64_t kLargestReorderTicks = 2 * kPtsHz;

// ATSC A/53, 6.2.3: cc_data(), after its user_data_type_code.
void AppendCcData(BitReader& in, Bytes& triplets) {
    in.SkipBits(1);  // process_em_data_flag
    const bool process = in.ReadFlag();
    in.SkipBits(1);  // additional_data_flag
    const size_t count = in.ReadBits(5);
    in.SkipBits(8);  // em_data
    const ByteSpan data = in.ReadBytes(count * kTripletSize);
    if (process && !in.Overrun()) triplets.insert(triplets.end(), data.begin(), data.end());
}

// ATSC A/53, 6.2.3 and 6.2.4: ATSC_user_data() behind its "GA94".
void AppendAtscUserData(BitReader& in, Bytes& triplets) {
    if (in.Read<uint32_t>() != kAtscIdentifier || in.Read<uint8_t>() != kCcDataType) return;
    AppendCcData(in, triplets);
}

// ITU-T H.264, 7.3.2.3.1 and D.1.6; ITU-T H.265, 7.3.5 and D.2.6: SEI messages, of which the registered
// user data may carry captions.
void AppendSeiCaptions(ByteSpan rbsp, Bytes& triplets) {
    BitReader in(rbsp);
    while (in.BytesLeft() > 1 && in.PeekBits(8) != kRbspTrailingBits) {
        uint32_t type = 0;
        uint32_t size = 0;
        for (uint32_t* value : {&type, &size}) {
            uint8_t byte = kMarkerBits;
            while (byte == kMarkerBits && !in.Overrun())
                *value += byte = in.Read<uint8_t>();
        }
        BitReader message(in.ReadBytes(size));
        if (in.Overrun()) return;
        if (type != kRegisteredUserData) continue;
        uint8_t country = message.Read<uint8_t>();
        if (country == kExtendedCountryCode) country = message.Read<uint8_t>();
        if (country == kUsaCountryCode && message.Read<uint16_t>() == kAtscProviderCode) {
            AppendAtscUserData(message, triplets);
        }
    }
}

// The payload of a NAL unit without its emulation_prevention_three_bytes.
Bytes RbspOf(ByteSpan payload) {
    Bytes rbsp;
    rbsp.reserve(payload.size());
    int zeros = 0;
    for (const uint8_t byte : payload) {
        if (zeros >= 2 && byte == 3) {
            zeros = 0;
            continue;
        }
        zeros = byte == 0 ? zeros + 1 : 0;
        rbsp.push_back(byte);
    }
    return rbsp;
}

// Calls `unit` with each piece of the access unit that follows a start code prefix, up to the next one.
template <class Unit>
void ForEachStartCode(ByteSpan bytes, Unit&& unit) {
    std::optional<size_t> start;
    uint32_t window = ~0U;
    for (size_t at = 0; at < bytes.size(); ++at) {
        window = window << 8 | bytes[at];
        if ((window & 0xFFFFFF) != kStartCodePrefix) continue;
        if (start) unit(bytes.subspan(*start, at - 2 - *start));
        start = at + 1;
    }
    if (start && *start < bytes.size()) unit(bytes.subspan(*start));
}

}  // namespace

Bytes FindCaptionData(AVCodecID codec, ByteSpan accessUnit) {
    Bytes triplets;
    ForEachStartCode(accessUnit, [&](ByteSpan unit) {
        if (unit.empty()) return;
        switch (codec) {
            case AV_CODEC_ID_MPEG2VIDEO:
                if (unit[0] == kMpeg2UserData) {
                    BitReader in(unit.subspan(1));
                    AppendAtscUserData(in, triplets);
                }
                break;
            case AV_CODEC_ID_H264:
                if ((unit[0] & 0x1F) == kH264Sei) AppendSeiCaptions(RbspOf(unit.subspan(1)), triplets);
                break;
            case AV_CODEC_ID_HEVC:
                if (unit.size() > 2 && (unit[0] >> 1 & 0x3F) == kHevcPrefixSei) {
                    AppendSeiCaptions(RbspOf(unit.subspan(2)), triplets);
                }
                break;
            default: break;
        }
    });
    return triplets;
}

CaptionReader::CaptionReader(AVCodecID codec, int reorderDepth, PlayerSink& sink)
    : codec_(codec), reorderDepth_(static_cast<size_t>(std::max(reorderDepth, 0))), sink_(sink) {}

void CaptionReader::Read(const AVPacket& packet) {
    Bytes triplets = FindCaptionData(codec_, {packet.data, static_cast<size_t>(std::max(packet.size, 0))});
    const std::optional<int64_t> pts =
        packet.pts != AV_NOPTS_VALUE ? std::optional(packet.pts) : std::nullopt;
    if (pts && lastPts_ && std::abs(*pts - *lastPts_) > kLargestReorderTicks) Flush();
    if (pts) lastPts_ = pts;
    if (triplets.empty()) return;
    waiting_.emplace(Key{lastPts_.value_or(0), arrivals_++}, Waiting{std::move(triplets), pts.has_value()});
    while (waiting_.size() > reorderDepth_) {
        const auto first = waiting_.begin();
        Pass(first->first, first->second);
        waiting_.erase(first);
    }
}

void CaptionReader::Flush() {
    for (const auto& [key, waiting] : waiting_) {
        Pass(key, waiting);
    }
    waiting_.clear();
}

void CaptionReader::Pass(const Key& key, const Waiting& waiting) {
    // FFmpeg counts on across the wrap; the log shows the PTS of the stream.
    sink_.OnCaptionData(waiting.triplets,
                        waiting.timed ? static_cast<uint64_t>(key.pts) & (kPtsWrap - 1) : 0);
}

}  // namespace strevan
