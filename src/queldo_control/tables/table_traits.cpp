/*
 * Describes each known kind of table in a row of constants: its range of table_ids, section form,
 * PID, parser and the fields that tell its sub-tables apart. The rows are spread at compile time
 * over an array with a place for each table_id, so that finding one takes a single access. BodyOf
 * uses the sizes of the row's form to cut a section down to its payload.
 */
#include "queldo_control/tables/table_traits.h"

#include <array>
#include <ranges>

#include "common/table_id.h"

namespace strevan {
namespace {

using enum SectionForm;

// For tables that have no fixed PID.
constexpr uint16_t kAnnounced = TableTraits::kAnnouncedPid;
constexpr SectionField kNone;
constexpr SectionField kExtension{3, 2};
// The low byte of the extension alone: 0x0105 gives 5.
constexpr SectionField kLowExtension{4, 1};
// The mask drops the top bit, the test flag of an AIT, so 0x8010 and 0x0010 are the same
// application type.
constexpr SectionField kApplicationType{3, 2, 0x7FFF};
constexpr SectionField kSpliceCommandType{13, 1};
// The last four of the five bytes of UTC_time, which begins at byte 3.
constexpr SectionField kUtcTimeTail{4, 4};
constexpr SectionField kEtmIdOrSystemTime{9, 4};
constexpr SectionField kMipTimeStamp{10, 3};

// Where ranges overlap, the earlier row wins. Rows that end early leave their remaining fields at
// the defaults.
constexpr TableTraits kTraits[] = {
    {TableId::Pat, TableId::Pat, Long, kPatPid, ParsePat, kExtension},
    {TableId::Cat, TableId::Cat, Long, kCatPid, ParseCat},
    {TableId::Pmt, TableId::Pmt, Long, kAnnounced, ParsePmt, kExtension, kExtension},
    {TableId::Tsdt, TableId::Tsdt, Long, kTsdtPid, ParseCat},
    {TableId::Ait, TableId::Ait, Long, kAnnounced, ParseAit, kApplicationType, kApplicationType},
    {TableId::SpliceInfo, TableId::SpliceInfo, ShortWithCrc, kAnnounced, ParseSpliceInfo, kSpliceCommandType},

    {kMipTableId, kMipTableId, Mip, kMipPid, ParseMip, kNone, kNone, kMipTimeStamp},
    {TableId::Nit, TableId::NitOther, Long, kNitPid, ParseNit, kExtension, kExtension},
    {TableId::Sdt, TableId::Sdt, Long, kSdtPid, ParseSdt, kExtension, kExtension},
    {TableId::SdtOther, TableId::SdtOther, Long, kSdtPid, ParseSdt, kExtension, kExtension},
    {TableId::Bat, TableId::Bat, Long, kSdtPid, ParseNit, kExtension, kExtension},
    {TableId::Eit, TableId::EitScheduleOtherLast, Long, kEitPid, ParseDvbEit, kExtension, kExtension},
    {TableId::Tdt, TableId::Tdt, Short, kTdtPid, ParseTdt, kNone, kNone, kUtcTimeTail},
    {TableId::Rst, TableId::Rst, Short, kRstPid, ParseRst},
    {TableId::St, TableId::St, Short, kNullPid, ParseSt},
    {TableId::Tot, TableId::Tot, ShortWithCrc, kTdtPid, ParseTot, kNone, kNone, kUtcTimeTail},
    {TableId::Container, TableId::Container, Long, kAnnounced, ParseContainer, kNone, kExtension},
    {TableId::Rct, TableId::Rct, Long, kAnnounced, ParseRct, kNone, kExtension},
    {TableId::Cit, TableId::Cit, Long, kEitPid, ParseCit, kExtension, kExtension},
    {TableId::Rnt, TableId::Rnt, Long, kRntPid, ParseRnt, kExtension, kExtension},
    {TableId::Dit, TableId::Dit, Short, kDitPid, ParseDit},
    {TableId::Sit, TableId::Sit, Long, kSitPid, ParseSit},

    {TableId::Mgt, TableId::Mgt, Long, kPsipBasePid, ParseMgt},
    {TableId::Tvct, TableId::Tvct, Long, kPsipBasePid, ParseTvct, kExtension},
    {TableId::Cvct, TableId::Cvct, Long, kPsipBasePid, ParseCvct, kExtension},
    {TableId::Rrt, TableId::Rrt, Long, kPsipBasePid, ParseRrt, kLowExtension, kLowExtension},
    {TableId::AtscEit, TableId::AtscEit, Long, kAnnounced, ParseAtscEit, kNone, kExtension, kExtension},
    {TableId::Ett, TableId::Ett, Long, kAnnounced, ParseEtt, kNone, kEtmIdOrSystemTime, kEtmIdOrSystemTime},
    {TableId::Stt, TableId::Stt, Long, kPsipBasePid, ParseStt, kNone, kNone, kEtmIdOrSystemTime},
    {TableId::Dcct, TableId::Dcct, Long, kPsipBasePid, ParseDcct, kExtension, kLowExtension},
    {TableId::Dccsct, TableId::Dccsct, Long, kPsipBasePid, ParseDccsct, kExtension, kExtension},
};

// The first row that holds it.
constexpr auto kRows = [] {
    // A table_id that no row holds stays null, so a lookup by a table_id from the stream has to
    // allow for that.
    std::array<const TableTraits*, 256> rows{};
    // Runs from the last row to the first, so that an earlier row overwrites a later one.
    for (const TableTraits& traits : kTraits | std::views::reverse) {
        // The counter is wider than a table_id: in eight bits, a range that ends at 255 would wrap
        // to 0 and never stop.
        for (unsigned id = traits.firstTableId; id <= traits.lastTableId; ++id) {
            rows.at(id) = &traits;
        }
    }
    return rows;
}();

}  // namespace

// The pointers lead to constants that last for the whole run, and are set before any code runs.
constexpr std::array<const TableTraits*, 256> kTraitsByTableId = kRows;

// The section must have at least MinimumSize bytes, or the length would wrap around. With a
// HeaderSize of 8 and a MinimumSize of 12, a section of 20 bytes gives the 8 bytes from byte 8 on,
// and one of 12 gives an empty body.
ByteSpan TableTraits::BodyOf(ByteSpan section) const {
    return section.subspan(HeaderSize(), section.size() - MinimumSize());
}

}  // namespace strevan
