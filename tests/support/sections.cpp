#include "support/sections.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "common/bit_reader.h"
#include "common/crc32.h"
#include "common/transport_stream.h"

namespace strevan::test {
namespace {

constexpr uint8_t kRunning = 4;
constexpr uint8_t kNotRunning = 1;
constexpr uint32_t kEitSlotSeconds = 3 * 3600;

BitWriter UtcTime(uint32_t secondsAfterStart) {
    const uint32_t seconds = 12 * 3600 + secondsAfterStart;
    BitWriter out;
    out.Put(16, kStartMjd + seconds / 86400);
    for (const uint32_t value : {seconds / 3600 % 24, seconds / 60 % 60, seconds % 60}) {
        out.Put(4, value / 10).Put(4, value % 10);
    }
    return out;
}

Bytes Section(uint8_t tableId, bool longForm, const Bytes& body, bool withCrc) {
    const bool privateIndicator = tableId >= TableId::Nit && tableId != TableId::SpliceInfo;
    BitWriter out;
    out.Put(8, tableId).Put(1, longForm).Put(1, privateIndicator).Reserved(2);
    out.Put(12, body.size() + (withCrc ? kSectionCrcSize : 0)).Append(body);
    if (withCrc) out.Put(32, Crc32Mpeg2(out.Data()));
    if (out.Data().size() > kMaxSectionSize) throw std::length_error("the section is too long");
    return out.Data();
}

// Every PSIP table opens with protocol_version.
BitWriter PsipBody() {
    return BitWriter().Put(8, 0);
}

}  // namespace

Bytes Hex(std::string_view digits) {
    std::istringstream in{std::string(digits)};
    Bytes bytes;
    for (std::string word; in >> word;) {
        for (size_t i = 0; i < word.size(); i += 2) {
            bytes.push_back(std::stoi(word.substr(i, 2), nullptr, 16));
        }
    }
    return bytes;
}

Bytes Join(const std::vector<Bytes>& pieces) {
    Bytes bytes;
    for (const Bytes& piece : pieces) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    return bytes;
}

Bytes Descriptor(uint8_t tag, const Bytes& payload) {
    return BitWriter().Put(8, tag).Sized(8, payload).Data();
}

Bytes LanguageDescriptor(std::string_view language) {
    return Descriptor(0x0A, BitWriter().Append(language).Put(8, 0).Data());
}

Bytes ServiceDescriptor(std::string_view provider, std::string_view name, uint8_t serviceType) {
    return Descriptor(0x48, BitWriter().Put(8, serviceType).Sized(8, provider).Sized(8, name).Data());
}

Bytes MultipleString(std::string_view text) {
    return BitWriter().Put(8, 1).Append("eng").Put(8, 1).Put(8, 0).Put(8, 0).Sized(8, text).Data();
}

Bytes LongSection(const SectionHeader& header, const Bytes& body) {
    BitWriter out;
    out.Put(16, header.extension).Reserved(2).Put(5, header.version).Put(1, header.current);
    out.Put(8, header.number).Put(8, header.lastNumber).Append(body);
    return Section(header.tableId, true, out.Data(), true);
}

Bytes ShortSection(uint8_t tableId, const Bytes& body, bool withCrc) {
    return Section(tableId, false, body, withCrc);
}

Bytes WithRepairedCrc(Bytes section) {
    section.resize(section.size() - kSectionCrcSize);
    return BitWriter().Append(section).Put(32, Crc32Mpeg2(section)).Data();
}

Bytes WithBadCrc(Bytes section) {
    section.back() ^= 0x01;
    return section;
}

std::vector<Bytes> SplitSections(ByteSpan bytes) {
    std::vector<Bytes> sections;
    for (BitReader in(bytes); in.HasMore();) {
        const ByteSpan section = in.ReadBytes(kSectionHeaderSize + (in.PeekBits(24) & 0xFFF));
        sections.emplace_back(section.begin(), section.end());
    }
    return sections;
}

Bytes Pat(const std::vector<PatEntry>& programs, uint8_t version) {
    BitWriter out;
    for (const PatEntry& entry : programs) {
        out.Put(16, entry.program).Reserved(3).Put(13, entry.pid);
    }
    return LongSection({TableId::Pat, kTransportStreamId, version}, out.Data());
}

std::vector<Bytes> PatSections(const std::vector<PatEntry>& programs, uint8_t version, size_t perSection) {
    const auto lastSection = static_cast<uint8_t>((programs.size() + perSection - 1) / perSection - 1);
    std::vector<Bytes> sections;
    for (size_t first = 0; first < programs.size(); first += perSection) {
        BitWriter out;
        for (size_t index = first; index < std::min(first + perSection, programs.size()); ++index) {
            out.Put(16, programs[index].program).Reserved(3).Put(13, programs[index].pid);
        }
        sections.push_back(LongSection(
            {TableId::Pat, kTransportStreamId, version, static_cast<uint8_t>(sections.size()), lastSection},
            out.Data()));
    }
    return sections;
}

Bytes Pmt(uint16_t program, uint16_t pcrPid, const std::vector<PmtEntry>& streams, uint8_t version,
          const Bytes& descriptors) {
    BitWriter out;
    out.Reserved(3).Put(13, pcrPid).Reserved(4).Sized(12, descriptors);
    for (const PmtEntry& entry : streams) {
        out.Put(8, entry.streamType).Reserved(3).Put(13, entry.pid).Reserved(4).Sized(12, entry.descriptors);
    }
    return LongSection({TableId::Pmt, program, version}, out.Data());
}

Bytes Nit(std::string_view networkName, uint8_t version, uint8_t tableId) {
    const Bytes name = Descriptor(0x40, BitWriter().Append(networkName).Data());
    const Bytes streams =
        BitWriter().Put(16, kTransportStreamId).Put(16, kNetworkId).Reserved(4).Put(12, 0).Data();
    return LongSection({tableId, kNetworkId, version},
                       BitWriter().Reserved(4).Sized(12, name).Reserved(4).Sized(12, streams).Data());
}

Bytes Sdt(const std::vector<Service>& services, uint8_t version, uint8_t tableId) {
    BitWriter out;
    out.Put(16, kNetworkId).Reserved(8);
    for (const Service& service : services) {
        out.Put(16, service.program).Reserved(6).Put(1, 0).Put(1, 1).Put(3, kRunning).Put(1, 0);
        out.Sized(12, Join({ServiceDescriptor("Strevan", service.name), service.descriptors}));
    }
    return LongSection({tableId, kTransportStreamId, version}, out.Data());
}

Bytes DvbEit(const SectionHeader& header, std::string_view title, const Bytes& moreDescriptors) {
    const Bytes shortEvent = Descriptor(0x4D, BitWriter().Append("eng").Sized(8, title).Put(8, 0).Data());
    BitWriter out;
    out.Put(16, kTransportStreamId).Put(16, kNetworkId).Put(8, header.lastNumber).Put(8, header.tableId);
    out.Put(16, header.number + 1).Append(UtcTime(header.number * 3600).Data()).Put(24, 0x010000);
    out.Put(3, header.number == 0 ? kRunning : kNotRunning)
        .Put(1, 0)
        .Sized(12, Join({shortEvent, moreDescriptors}));
    return LongSection(header, out.Data());
}

Bytes Tdt(uint32_t secondsAfterStart) {
    return ShortSection(TableId::Tdt, UtcTime(secondsAfterStart).Data());
}

Bytes Tot(uint32_t secondsAfterStart, const Bytes& descriptors) {
    return ShortSection(TableId::Tot, UtcTime(secondsAfterStart).Reserved(4).Sized(12, descriptors).Data(),
                        true);
}

Bytes Mgt(const std::vector<MgtEntry>& tables, uint8_t version, const Bytes& descriptors) {
    BitWriter out = PsipBody().Put(16, tables.size());
    for (const MgtEntry& table : tables) {
        out.Put(16, table.tableType).Reserved(3).Put(13, table.pid).Reserved(3).Put(5, table.version);
        out.Put(32, table.byteCount).Reserved(4).Put(12, 0);
    }
    return LongSection({TableId::Mgt, 0, version}, out.Reserved(4).Sized(12, descriptors).Data());
}

Bytes Vct(const std::vector<Service>& services, uint8_t version, uint8_t tableId) {
    constexpr size_t kShortNameLength = 7;
    constexpr uint8_t kModulation8Vsb = 0x04;
    constexpr uint8_t kDigitalTelevision = 0x02;
    BitWriter out = PsipBody().Put(8, services.size());
    int minor = 0;
    for (const Service& service : services) {
        for (size_t i = 0; i < kShortNameLength; ++i) {
            out.Put(16, i < service.name.size() ? static_cast<uint8_t>(service.name[i]) : 0);
        }
        out.Reserved(4).Put(10, 7).Put(10, ++minor).Put(8, kModulation8Vsb).Put(32, 0);
        out.Put(16, kTransportStreamId).Put(16, service.program);
        out.Put(2, 1).Put(2, 0).Reserved(2).Put(1, 0).Reserved(3).Put(6, kDigitalTelevision);
        out.Put(16, service.program).Reserved(6).Sized(10, service.descriptors);
    }
    return LongSection({tableId, kTransportStreamId, version}, out.Reserved(6).Put(10, 0).Data());
}

Bytes AtscEit(uint16_t sourceId, int slot, std::string_view title, uint8_t version) {
    BitWriter out = PsipBody().Put(8, 1);
    out.Reserved(2).Put(14, slot + 1).Put(32, kStartGpsTime + slot * kEitSlotSeconds);
    out.Reserved(2).Put(2, slot == 0).Put(20, kEitSlotSeconds).Sized(8, MultipleString(title));
    return LongSection({TableId::AtscEit, sourceId, version}, out.Reserved(4).Put(12, 0).Data());
}

Bytes Ett(uint16_t sourceId, uint16_t eventId, std::string_view text, uint8_t version) {
    BitWriter out = PsipBody().Put(16, sourceId).Put(14, eventId).Put(2, eventId != 0 ? 2 : 0);
    return LongSection({TableId::Ett, sourceId, version}, out.Append(MultipleString(text)).Data());
}

Bytes Rrt(uint8_t version) {
    BitWriter out = PsipBody().Sized(8, MultipleString("Test Region")).Put(8, 1);
    out.Sized(8, MultipleString("Audience")).Reserved(3).Put(1, 1).Put(4, 2);
    out.Sized(8, MultipleString("G")).Sized(8, MultipleString("General"));
    out.Sized(8, MultipleString("PG")).Sized(8, MultipleString("Parental Guidance"));
    return LongSection({TableId::Rrt, 0xFF01, version}, out.Reserved(6).Put(10, 0).Data());
}

Bytes Stt(uint32_t gpsTime) {
    constexpr uint8_t kGpsUtcOffset = 18;
    BitWriter out = PsipBody().Put(32, gpsTime).Put(8, kGpsUtcOffset).Put(1, 0).Reserved(2).Put(13, 0);
    return LongSection({TableId::Stt}, out.Data());
}

}  // namespace strevan::test
