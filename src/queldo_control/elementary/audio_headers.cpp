/*
 * Decodes audio frame headers, with one reader for each syntax and a table that joins a stream
 * type to its sync word and reader. A caller gets the table entry from FindAudioSyntax, tests a
 * position with StartsFrame and passes the bytes from there to read. The readers keep no state
 * between frames, so telling a real header from a chance match is left to the caller.
 */
#include "queldo_control/elementary/audio_headers.h"

#include "common/stream_type.h"

namespace strevan {
namespace {

// The index is the 4-bit code of the header. ADTS is read up to code 11, which is 8 kHz, while
// LATM may also use code 12.
constexpr double kAacSampleRatesKhz[] = {96, 88.2, 64, 48, 44.1, 32, 24, 22.05, 16, 12, 11.025, 8, 7.35};

// ISO/IEC 11172-3, 2.4.2.3
std::optional<EsHeader> ReadMpegAudio(ByteSpan frame) {
    // Layers III, II and I.
    constexpr int32_t kBitratesKbps[3][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}};
    constexpr double kSampleRatesKhz[] = {44.1, 48, 32};
    BitReader in(frame);
    MpegAudioHeader header;
    in.SkipBits(12);
    const bool isMpeg1 = in.ReadFlag();
    // This is the code and not the layer's number: 1 is layer III, 2 is II and 3 is I, which is
    // also the order of the bitrate rows. Code 2 with bitrate code 8 gives 128 kbit/s.
    header.layer = in.Read<uint8_t>(2);
    in.SkipBits(1);
    const size_t bitrate = in.ReadBits(4);
    const size_t sampleRate = in.ReadBits(2);
    // Layer code 0, bitrate code 15 and sample rate code 3 have no meaning here and would index
    // outside the tables. Bitrate code 0, the free format, passes and gives 0.
    if (!isMpeg1 || header.layer == 0 || bitrate >= std::size(kBitratesKbps[0]) ||
        sampleRate >= std::size(kSampleRatesKhz)) {
        return std::nullopt;
    }
    header.bitrateKbps = kBitratesKbps[header.layer - 1][bitrate];
    header.sampleRateKhz = kSampleRatesKhz[sampleRate];
    in.SkipBits(2);
    header.mode = in.Read<uint8_t>(2);
    header.modeExtension = in.Read<uint8_t>(2);
    header.copyright = in.Read<uint8_t>(1);
    header.original = in.Read<uint8_t>(1);
    header.emphasis = in.Read<uint8_t>(2);
    return header;
}

// ISO/IEC 13818-7, 6.2
std::optional<EsHeader> ReadAdts(ByteSpan frame) {
    constexpr size_t kLastSampleRate = 11;
    BitReader in(frame);
    AdtsHeader header;
    // The bit after the sync word tells MPEG-2 from MPEG-4, and both are accepted.
    in.SkipBits(12 + 1);
    const size_t layer = in.ReadBits(2);
    in.SkipBits(1);
    header.profile = in.Read<uint8_t>(2);
    const size_t sampleRate = in.ReadBits(4);
    // MPEG audio has the same sync word but never layer 0, so this test keeps its frames out.
    if (layer != 0 || sampleRate > kLastSampleRate) return std::nullopt;
    header.sampleRateKhz = kAacSampleRatesKhz[sampleRate];
    in.SkipBits(1);
    header.channelConfiguration = in.Read<uint8_t>(3);
    header.originalCopy = in.Read<uint8_t>(1);
    header.home = in.Read<uint8_t>(1);
    return header;
}

// Two bits give the number of bytes that follow, less one: a code of 2 skips 24 bits.
void SkipLatmValue(BitReader& in) {
    in.SkipBits((in.ReadBits(2) + 1) * 8);
}

// ISO/IEC 14496-3, 1.7.3 and 1.6.2.1: the configuration of the first layer of the first program.
std::optional<EsHeader> ReadLatm(ByteSpan frame) {
    constexpr uint8_t kObjectTypeEscape = 31;
    constexpr size_t kExplicitSampleRate = 15;
    BitReader in(frame);
    in.SkipBits(11 + 13);
    const bool usesSameStreamMux = in.ReadFlag();
    const bool isVersion1 = in.ReadFlag();
    // A frame that reuses the previous configuration carries none to read. The second flag exists
    // only in version 1, so it must not be read otherwise, or all later fields would shift by a
    // bit.
    if (usesSameStreamMux || (isVersion1 && in.ReadFlag())) return std::nullopt;
    if (isVersion1) SkipLatmValue(in);
    in.SkipBits(1 + 6 + 4 + 3);
    if (isVersion1) SkipLatmValue(in);

    LatmHeader header;
    header.audioObjectType = in.Read<uint8_t>(5);
    // Type 31 announces six more bits that count from 32, so 10 in them means type 42.
    if (header.audioObjectType == kObjectTypeEscape) header.audioObjectType = 32 + in.Read<uint8_t>(6);
    const size_t sampleRate = in.ReadBits(4);
    if (sampleRate == kExplicitSampleRate) {
        // The explicit rate is in hertz: 44100 becomes 44.1.
        header.sampleRateKhz = in.Read<uint32_t>(24) / 1000.0;
    } else if (sampleRate < std::size(kAacSampleRatesKhz)) {
        header.sampleRateKhz = kAacSampleRatesKhz[sampleRate];
    } else {
        return std::nullopt;
    }
    header.channelConfiguration = in.Read<uint8_t>(4);
    // A frame that is cut short is noticed only here, so nothing read above may be used before
    // this test.
    if (header.channelConfiguration > 7 || in.Overrun()) return std::nullopt;
    return header;
}

// ATSC A/52, 5.3
std::optional<EsHeader> ReadAc3(ByteSpan frame) {
    constexpr int32_t kBitratesKbps[] = {32,  40,  48,  56,  64,  80,  96,  112, 128, 160,
                                         192, 224, 256, 320, 384, 448, 512, 576, 640};
    constexpr double kSampleRatesKhz[] = {48, 44.1, 32};
    BitReader in(frame);
    Ac3Header header;
    in.SkipBits(16 + 16);
    const size_t sampleRate = in.ReadBits(2);
    header.frmsizecod = in.Read<uint8_t>(6);
    // Two neighbouring codes share a bitrate: 28 and 29 both give entry 14, 384 kbit/s. Codes from
    // 38 on are refused.
    const size_t bitrate = header.frmsizecod / 2;
    if (sampleRate >= std::size(kSampleRatesKhz) || bitrate >= std::size(kBitratesKbps)) return std::nullopt;
    header.sampleRateKhz = kSampleRatesKhz[sampleRate];
    header.bitrateKbps = kBitratesKbps[bitrate];
    header.bsidBsmod = in.Read<uint8_t>();
    header.acmod = in.Read<uint8_t>(3);
    const bool hasThreeFrontChannels = (header.acmod & 1) != 0 && header.acmod != 1;
    const bool hasSurround = (header.acmod & 4) != 0;
    const bool isStereo = header.acmod == 2;
    // Each of these cases adds a 2-bit field before lfeon, which would be misread if they were not
    // skipped. An acmod of 7 skips four bits, 2 skips two and 1 skips none.
    in.SkipBits(2 * (hasThreeFrontChannels + hasSurround + isStereo));
    header.lfeon = in.Read<uint8_t>(1);
    header.dialnorm = in.Read<uint8_t>(5);
    return header;
}

constexpr AudioSyntax kSyntaxes[] = {
    {StreamType::Mpeg1Audio, 12, 0xFFF, true, ReadMpegAudio},
    {StreamType::Mpeg2Audio, 12, 0xFFF, true, ReadMpegAudio},
    {StreamType::AacAdts, 12, 0xFFF, true, ReadAdts},
    {StreamType::AacLatm, 11, 0x2B7, false, ReadLatm},
    {StreamType::Ac3, 16, 0x0B77, true, ReadAc3},
};
// A search looks for the first byte of the sync word.
static_assert(std::ranges::all_of(kSyntaxes, [](const AudioSyntax& syntax) { return syntax.syncBits >= 8; }));

}  // namespace

// The pointer leads into a constant table and stays valid.
const AudioSyntax* FindAudioSyntax(uint8_t streamType) {
    const auto* found = std::ranges::find(kSyntaxes, streamType, &AudioSyntax::streamType);
    return found != std::end(kSyntaxes) ? found : nullptr;
}

}  // namespace strevan
