// Learns about each elementary stream from the headers at the start of its PES packets.
#pragma once

#include <map>

#include "queldo_control/packets/pass.h"
#include "queldo_control/packets/pes_header.h"
#include "queldo_control/tables/program_info.h"
#include "queldo_control/tables/unit_store.h"

namespace strevan {

constexpr uint8_t kUserStreamType = 0x00;
constexpr uint8_t kMvcStreamType = 0x23;

class EsManager {
public:
    explicit EsManager(UnitStore& units) : units_(units) {}

    // The type under which the PID is listed first, or none. A stream that stays keeps its record.
    void SetStream(uint16_t pid, std::optional<uint8_t> streamType);
    void Update(const Pass& pass);

private:
    struct Stream {
        EsHeaderRecord record;
        // An audio sync word may be chance, so a header counts only when it comes twice in a row.
        EsHeader candidate;
    };

    static std::optional<EsHeader> ReadHeader(Stream& stream, const PesHeader& pes);
    void Publish(const EsHeaderRecord& record);

    UnitStore& units_;
    std::map<uint16_t, Stream> streams_;
    std::array<Stream*, kPidCount> streamOf_{};
};

}  // namespace strevan
