// Reads the frame headers of MPEG audio, AAC and AC-3.
#pragma once

#include <optional>

#include "common/bit_reader.h"
#include "queldo_control/include/es_records.h"

namespace strevan {

struct AudioSyntax {
    uint8_t streamType;
    uint8_t syncBits;
    uint16_t syncWord;
    // Otherwise a frame must start with the PES packet.
    bool isSearchedFor;
    // Takes the bytes from the sync word on; gives nothing for a header that breaks the rules.
    std::optional<EsHeader> (*read)(ByteSpan frame);

    bool StartsFrame(ByteSpan bytes) const { return BitReader(bytes).PeekBits(syncBits) == syncWord; }
    // The sync word fills it: no word is shorter.
    uint8_t FirstByte() const { return static_cast<uint8_t>(syncWord >> (syncBits - 8)); }
};

// Null for other stream types.
const AudioSyntax* FindAudioSyntax(uint8_t streamType);

}  // namespace strevan
