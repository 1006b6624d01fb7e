// Builds descriptors and the sections of PSI, DVB SI and ATSC PSIP, with their lengths and CRCs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/bit_writer.h"
#include "common/table_id.h"

namespace strevan::test {

// Hex("47 1F FF")
Bytes Hex(std::string_view digits);
Bytes Join(const std::vector<Bytes>& pieces);

Bytes Descriptor(uint8_t tag, const Bytes& payload);
Bytes LanguageDescriptor(std::string_view language);
Bytes ServiceDescriptor(std::string_view provider, std::string_view name, uint8_t serviceType = 0x01);
// An A/65 multiple_string_structure of one plain English string.
Bytes MultipleString(std::string_view text);

struct SectionHeader {
    uint8_t tableId = 0;
    uint16_t extension = 0;
    uint8_t version = 0;
    uint8_t number = 0;
    uint8_t lastNumber = 0;
    bool current = true;
};

// `body` is what lies between last_section_number and the CRC.
Bytes LongSection(const SectionHeader& header, const Bytes& body);
// `body` is what follows section_length.
Bytes ShortSection(uint8_t tableId, const Bytes& body, bool withCrc = false);

// Recomputes the last four bytes of a section that was edited.
Bytes WithRepairedCrc(Bytes section);
Bytes WithBadCrc(Bytes section);
// Splits sections that lie back to back, as in the raw captures.
std::vector<Bytes> SplitSections(ByteSpan bytes);

constexpr uint16_t kTransportStreamId = 0x0401;
constexpr uint16_t kNetworkId = 0x2001;
// 2026-01-01, 12:00:00
constexpr uint16_t kStartMjd = 61041;
constexpr uint32_t kStartBcdTime = 0x120000;
constexpr uint32_t kStartGpsTime = 1'451'304'000;

struct PatEntry {
    uint16_t program;
    uint16_t pid;
};
Bytes Pat(const std::vector<PatEntry>& programs, uint8_t version = 0);
// A PAT too large for one section, `perSection` programs to each (253 fit).
std::vector<Bytes> PatSections(const std::vector<PatEntry>& programs, uint8_t version = 0,
                               size_t perSection = 250);

struct PmtEntry {
    uint8_t streamType;
    uint16_t pid;
    Bytes descriptors;
};
Bytes Pmt(uint16_t program, uint16_t pcrPid, const std::vector<PmtEntry>& streams, uint8_t version = 0,
          const Bytes& descriptors = {});

struct Service {
    uint16_t program;
    std::string name;
    // In the SDT they follow the service descriptor.
    Bytes descriptors;
};

Bytes Nit(std::string_view networkName, uint8_t version = 0, uint8_t tableId = TableId::Nit);
Bytes Sdt(const std::vector<Service>& services, uint8_t version = 0, uint8_t tableId = TableId::Sdt);
// One event of an hour; the header's extension is the service_id.
Bytes DvbEit(const SectionHeader& header, std::string_view title, const Bytes& moreDescriptors = {});
Bytes Tdt(uint32_t secondsAfterStart = 0);
Bytes Tot(uint32_t secondsAfterStart = 0, const Bytes& descriptors = {});

struct MgtEntry {
    uint16_t tableType;
    uint16_t pid;
    uint32_t byteCount = 0;
    uint8_t version = 0;
};
Bytes Mgt(const std::vector<MgtEntry>& tables, uint8_t version = 0, const Bytes& descriptors = {});
// Channels 7.1, 7.2 and so on; a channel's source_id is its program number.
Bytes Vct(const std::vector<Service>& services, uint8_t version = 0, uint8_t tableId = TableId::Tvct);
// One event that fills the three hours of EIT-`slot`, with event_id `slot` + 1.
Bytes AtscEit(uint16_t sourceId, int slot, std::string_view title, uint8_t version = 0);
// With `eventId` 0, the text of the channel.
Bytes Ett(uint16_t sourceId, uint16_t eventId, std::string_view text, uint8_t version = 0);
Bytes Rrt(uint8_t version = 0);
Bytes Stt(uint32_t gpsTime = kStartGpsTime);

}  // namespace strevan::test
