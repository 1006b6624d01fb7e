// Reads the sequence headers of MPEG-2 video, H.264 and HEVC from the first bytes of a PES packet.
#pragma once

#include <algorithm>
#include <optional>

#include "common/bytes.h"
#include "queldo_control/include/es_records.h"

namespace strevan {

// Each gives nothing when the bytes hold no whole and sound header.

// The parts of this header come in different packets, so it builds on what is `known`, which may be null.
std::optional<EsHeader> ReadMpeg2Video(ByteSpan data, const Mpeg2VideoHeader* known);
std::optional<EsHeader> ReadAvcSps(ByteSpan data);
std::optional<EsHeader> ReadHevcSps(ByteSpan data);

// Where `code` first occurs in `data`, or its end.
inline ByteSpan::iterator FindStartCode(ByteSpan data, ByteSpan code) {
    return std::search(data.begin(), data.end(), code.begin(), code.end());
}

// What follows that; empty when there is none.
inline ByteSpan AfterStartCode(ByteSpan data, ByteSpan code) {
    const auto found = FindStartCode(data, code);
    return found != data.end() ? ByteSpan(found, data.end()).subspan(code.size()) : ByteSpan();
}

// By chroma_format or chroma_format_idc.
constexpr ChromaDigits kChromaDigits[] = {{0, 0, 0}, {4, 2, 0}, {4, 2, 2}, {4, 4, 4}};

}  // namespace strevan
