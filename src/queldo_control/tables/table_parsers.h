// Turns the sections of a table into its record.
#pragma once

#include <optional>

#include "common/bit_reader.h"
#include "common/transport_stream.h"
#include "queldo_control/include/units.h"

namespace strevan {

struct TableBodies {
    TableHeader header;
    std::vector<ByteSpan> bodies;  // of each section, what lies between its header and its CRC
};

// Nothing for a table whose lengths do not add up.
using ParsedTable = std::optional<UnitRecord>;
using TableParser = ParsedTable (*)(const TableBodies&);

ParsedTable ParsePat(const TableBodies& table);
ParsedTable ParseCat(const TableBodies& table);
ParsedTable ParsePmt(const TableBodies& table);
ParsedTable ParseAit(const TableBodies& table);
ParsedTable ParseSpliceInfo(const TableBodies& table);

ParsedTable ParseMgt(const TableBodies& table);
ParsedTable ParseTvct(const TableBodies& table);
ParsedTable ParseCvct(const TableBodies& table);
ParsedTable ParseRrt(const TableBodies& table);
ParsedTable ParseAtscEit(const TableBodies& table);
ParsedTable ParseEtt(const TableBodies& table);
ParsedTable ParseStt(const TableBodies& table);
ParsedTable ParseDcct(const TableBodies& table);
ParsedTable ParseDccsct(const TableBodies& table);

ParsedTable ParseNit(const TableBodies& table);
ParsedTable ParseSdt(const TableBodies& table);
ParsedTable ParseDvbEit(const TableBodies& table);
ParsedTable ParseTdt(const TableBodies& table);
ParsedTable ParseTot(const TableBodies& table);
ParsedTable ParseRst(const TableBodies& table);
ParsedTable ParseSt(const TableBodies& table);
ParsedTable ParseDit(const TableBodies& table);
ParsedTable ParseSit(const TableBodies& table);
ParsedTable ParseMip(const TableBodies& table);

ParsedTable ParseContainer(const TableBodies& table);
ParsedTable ParseRct(const TableBodies& table);
ParsedTable ParseCit(const TableBodies& table);
ParsedTable ParseRnt(const TableBodies& table);

// Calls `visit(tag, payload)` for each descriptor; returns false when one overruns the loop.
template <class Visit>
bool ForEachDescriptor(DescriptorLoop loop, Visit visit) {
    BitReader in(loop);
    while (in.HasMore()) {
        const auto tag = in.Read<uint8_t>();
        const ByteSpan payload = in.ReadBytes(in.Read<uint8_t>());
        if (!in.Overrun()) visit(tag, payload);
    }
    return !in.Overrun();
}

constexpr uint8_t kCaDescriptorTag = 0x09;

}  // namespace strevan
