// What a table's formatter works with, and the formatters: each gives the rows after the section header.
#pragma once

#include <string>

#include "queldo/decoders/descriptor_decoder.h"
#include "queldo/shell/panel.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo_control/include/units.h"

namespace strevan {

class TableFormat {
public:
    TableFormat(const PanelContext& context, uint8_t tableId)
        : context_(context), numbers_(context.Numbers()), tableId_(tableId) {}

    const PanelContext& Context() const { return context_; }
    NumberStyle Numbers() const { return numbers_; }
    uint8_t Id() const { return tableId_; }

    // With as many hexadecimal digits as the type has, or in decimal.
    template <std::unsigned_integral T>
    std::string Number(T value) const {
        return numbers_.Number(value, 2 * sizeof(T));
    }

    template <std::unsigned_integral T>
    TreeRow NumberRow(std::string_view label, T value) const {
        return ValueRow(label, Number(value));
    }

    TreeRow Loop(DescriptorLoop loop, DescriptorSet set = DescriptorSet::General) const;

    // Where there are several, each is marked with its section number in `sectionFormat`.
    TreeRows Loops(const SectionLoops& loops, std::string_view sectionFormat,
                   DescriptorSet set = DescriptorSet::General) const;

private:
    const PanelContext& context_;
    NumberStyle numbers_;
    uint8_t tableId_;
};

constexpr std::string_view kSectionMark = "(Section: %d)";
constexpr std::string_view kSpacedSectionMark = "(Section : %d)";

// A flag, a count or a length, which is decimal in both number styles.
TreeRow DecimalRow(std::string_view label, uint64_t value);

TreeRows FormatPat(const PatRecord& pat, const TableFormat& format);
TreeRows FormatPmt(const PmtRecord& pmt, const TableFormat& format);
TreeRows FormatCatTsdt(const CatRecord& cat, const TableFormat& format);
TreeRows FormatAit(const AitRecord& ait, const TableFormat& format);
TreeRows FormatSpliceInfo(const SpliceInfoRecord& splice, const TableFormat& format);

TreeRows FormatMgt(const MgtRecord& mgt, const TableFormat& format);
TreeRows FormatVct(const VctRecord& vct, const TableFormat& format);
TreeRows FormatRrt(const RrtRecord& rrt, const TableFormat& format);
TreeRows FormatAtscEit(const AtscEitRecord& eit, const TableFormat& format);
TreeRows FormatEtt(const EttRecord& ett, const TableFormat& format);
TreeRows FormatStt(const SttRecord& stt, const TableFormat& format);
TreeRows FormatDcct(const DcctRecord& dcct, const TableFormat& format);
TreeRows FormatDccsct(const DccsctRecord& dccsct, const TableFormat& format);

TreeRows FormatNit(const NitRecord& nit, const TableFormat& format);
TreeRows FormatSdt(const SdtRecord& sdt, const TableFormat& format);
TreeRows FormatDvbEit(const DvbEitRecord& eit, const TableFormat& format);
TreeRows FormatTdt(const TdtRecord& tdt, const TableFormat& format);
TreeRows FormatTot(const TotRecord& tot, const TableFormat& format);
TreeRows FormatRst(const RstRecord& rst, const TableFormat& format);
TreeRows FormatSt(const StRecord& st, const TableFormat& format);
TreeRows FormatDit(const DitRecord& dit, const TableFormat& format);
TreeRows FormatSit(const SitRecord& sit, const TableFormat& format);

TreeRows FormatTvaContainer(const TvaContainerRecord& container, const TableFormat& format);
TreeRows FormatRct(const RctRecord& rct, const TableFormat& format);
TreeRows FormatCit(const CitRecord& cit, const TableFormat& format);
TreeRows FormatRnt(const RntRecord& rnt, const TableFormat& format);

TreeRows FormatMip(const MipRecord& mip, const TableFormat& format);

}  // namespace strevan
