// What differs between tables by their table_id: form, PID, the fields that identify them, and the parser.
#pragma once

#include <array>
#include <optional>

#include "queldo_control/tables/table_parsers.h"

namespace strevan {

enum class SectionForm {
    Long,  // with version, section numbers and CRC
    Short,
    ShortWithCrc,
    Mip,  // a whole packet, with a CRC
};

// Whole bytes of a section. A size of 0 means that the table has no such field.
struct SectionField {
    uint8_t offset = 0;
    uint8_t size = 0;
    uint32_t mask = UINT32_MAX;

    // Asked several times for every section: one look, where what lies past the end reads as zeros.
    uint32_t Of(ByteSpan section, uint32_t otherwise = 0) const {
        if (size == 0) return otherwise;
        const BitReader in(section.subspan(std::min<size_t>(offset, section.size())));
        return static_cast<uint32_t>(in.PeekBits(size_t{size} * 8)) & mask;
    }
};

struct TableTraits {
    static constexpr uint16_t kAnnouncedPid = 0xFFFF;

    uint8_t firstTableId;
    uint8_t lastTableId;
    SectionForm form;
    uint16_t pid;
    TableParser parse;
    SectionField extension;
    // Tells apart the sub-tables that are in force side by side; without it there is one.
    SectionField subTable;
    SectionField signature;

    bool HasCrc() const { return form != SectionForm::Short; }
    size_t HeaderSize() const {
        constexpr size_t kLongHeaderSize = 8;
        return form == SectionForm::Long  ? kLongHeaderSize
               : form == SectionForm::Mip ? kPacketHeaderSize
                                          : kSectionHeaderSize;
    }
    size_t MinimumSize() const { return HeaderSize() + (HasCrc() ? kSectionCrcSize : 0); }
    // Between the header and the CRC. The section has the minimum size.
    ByteSpan BodyOf(ByteSpan section) const;
};

// Each table_id leads straight to its row; null for a table that the engine does not know. Built when the
// library is, so that no guard is looked at.
extern const std::array<const TableTraits*, 256> kTraitsByTableId;

// Inline, as it is asked for every section.
inline const TableTraits* FindTraits(uint8_t tableId) {
    return kTraitsByTableId[tableId];
}

}  // namespace strevan
