/*
 * Reads the stream id, the time stamps and the start of the data from a payload that begins a PES
 * packet. A payload without the start code, or too short for the id, gives no header.
 */
#include "queldo_control/packets/pes_header.h"

#include "common/bit_reader.h"
#include "common/transport_stream.h"

namespace strevan {
namespace {

constexpr uint8_t kStreamsWithoutHeaderFields[] = {0xBC, 0xBE, 0xBF, 0xF0, 0xF1, 0xF2, 0xF8, 0xFF};

std::optional<int64_t> ReadTimeStamp(BitReader& in) {
    in.SkipBits(4);
    int64_t stamp = 0;
    // Each part is followed by a marker bit, skipped unchecked. Parts 1, 0, 0 make 1 << 30.
    for (const size_t bits : {3, 15, 15}) {
        stamp = stamp << bits | in.Read<int64_t>(bits);
        in.SkipBits(1);
    }
    return in.Overrun() ? std::nullopt : std::optional(stamp * kPcrTicksPerPtsTick);
}

}  // namespace

bool StartsPesPacket(ByteSpan payload) {
    return BitReader(payload).PeekBits(24) == 1;
}

std::optional<PesHeader> ReadPesHeader(ByteSpan payload) {
    if (!StartsPesPacket(payload)) return std::nullopt;
    BitReader in(payload.subspan(3));
    PesHeader header{in.Read<uint8_t>()};
    if (in.Overrun()) return std::nullopt;
    // Such a header carries the id alone: no stamps, and data stays empty.
    if (std::ranges::count(kStreamsWithoutHeaderFields, header.streamId) != 0) return header;

    in.SkipBits(16 + 8);
    const bool hasPts = in.ReadFlag();
    const bool hasDts = in.ReadFlag();
    in.SkipBits(6);
    // The length byte bounds the stamps, and whatever it counts beyond them is kept out of data.
    BitReader fields(in.ReadBytes(in.Read<uint8_t>()));
    if (hasPts) header.pts = ReadTimeStamp(fields);
    if (hasPts && hasDts) header.dts = ReadTimeStamp(fields);
    header.data = in.Rest();
    return header;
}

}  // namespace strevan
