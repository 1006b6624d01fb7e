/*
 * Turns the engine's stored table versions into tree rows. TableListRows collects the table_ids
 * that have versions, and SectionHistoryRows makes a row for each sub-table of the one picked. The
 * rows below a sub-table are built later by its `fill` function: a flat list for tables of one
 * section, versions with section children for the others. Rows that stand for a section carry a
 * StoredSection payload, from which the section can be decoded. Damaged versions are marked and
 * never take the place of the latest.
 */
#include "queldo/views/history/history_rows.h"

#include <algorithm>
#include <set>

#include "common/bit_reader.h"
#include "common/table_id.h"
#include "common/time_text.h"
#include "common/value_names.h"
#include "queldo/decoders/display_settings.h"
#include "queldo/decoders/ts_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/table_icon.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

struct Look {
    TextStyle style;
    std::string_view icon;
};
constexpr Look kGroup{{0x000000}, TreeIcon::Group};
constexpr Look kLatest{{0xE94F20}, "history/latest"};
constexpr Look kOlder{{0x7F7F7F}, "history/older"};
// A version with a damaged section is kept apart, and never stands for the table.
constexpr Look kDamaged{{0x0000C0}, "history/older"};
constexpr const char* kDamagedMark = " (CRC Error)";

// Formatted with the slot's extension, whose meaning depends on the table. The time tables and the
// MIP have no placeholder, so no number appears in their text.
constexpr ValueName kSubTableTexts[] = {
    {TableId::Pat, "TS ID : 0x%04X"},
    {TableId::Sdt, "TS ID : 0x%04X"},
    {TableId::SdtOther, "TS ID : 0x%04X"},
    {TableId::Nit, TableId::NitOther, "Network ID : 0x%04X"},
    {TableId::Bat, "Bouquet ID : 0x%04X"},
    {TableId::Eit, TableId::EitOther, "Service ID : 0x%04X"},
    {TableId::Ait, "Application Type : 0x%04X"},
    {TableId::Rrt, "Rating Region : 0x%02X"},
    {TableId::Tdt, "UTC Time"},
    {TableId::Tot, "UTC Time"},
    {TableId::Stt, "UTC Time"},
    {kMipTableId, "Synchronization Time Stamp"},
};

constexpr ValueName kSpliceCommands[] = {{0, "Splice Null"},           {4, "Splice Schedule"},
                                         {5, "Splice Insert"},         {6, "Time Signal"},
                                         {7, "Bandwidth Reservation"}, Otherwise("Private Command")};
constexpr ValueName kVersionPrefixes[] = {{0, "[Next] "}, {1, "[Current] "}};

constexpr uint16_t kChannelEttType = 0x0004;
// The STT has eight header bytes, the protocol version and a four-byte system time before this
// byte.
constexpr size_t kSttGpsUtcOffsetByte = 13;

bool IsSchedule(uint8_t tableId) {
    return tableId >= TableId::EitScheduleFirst && tableId <= TableId::EitScheduleOtherLast;
}

// Covers 0x80 to 0x8F, which the table list leaves out.
bool IsCaMessage(uint8_t tableId) {
    return (tableId & 0xF0) == 0x80;
}

// Decides between the flat list and the version tree. The range from TDT to TOT, 0x70 to 0x73,
// takes in RST and ST as well.
bool HasOneSection(uint8_t tableId) {
    return tableId == kMipTableId || (tableId >= TableId::Tdt && tableId <= TableId::Tot) ||
           tableId == TableId::Dit || tableId == TableId::Stt || tableId == TableId::SpliceInfo;
}

// Folds the sixteen schedule ids of a kind into one: 0x53 becomes 0x50 and 0x6A becomes 0x60.
// Other ids stay as they are, so a folded id can be compared with another folded id.
uint8_t ListedTableId(uint8_t tableId) {
    return IsSchedule(tableId) ? tableId & 0xF0 : tableId;
}

// One bad section marks the whole version. A version without sections does not count as damaged.
bool IsDamaged(const TableVersion& version) {
    return std::ranges::any_of(version.sections, &SectionEntry::crcError);
}

TreeRow LookRow(const Look& look, std::string text, std::string key) {
    TreeRow row = MakeRow(look.icon, {{std::move(text), look.style}}, std::move(key));
    row.expanded = true;
    return row;
}

std::string GetSubTableText(const PanelContext& context, const TableSlot& slot) {
    const NumberStyle numbers = context.Numbers();
    const std::string pid = numbers.Format("[PID:0x%04X] ", slot.pid);
    // The list shows a single row for up to sixteen schedule tables, so the slot's own table_id
    // has to appear here.
    if (IsSchedule(slot.tableId)) {
        return pid + numbers.Format("Table ID : 0x%02X / Service ID : 0x%04X", slot.tableId, slot.extension);
    }
    if (slot.tableId == TableId::Pmt) return pid + ProgramNumberText(numbers, slot.extension);
    if (slot.tableId != TableId::AtscEit && slot.tableId != TableId::Ett) {
        return pid + numbers.Format(NameOf(kSubTableTexts, slot.tableId), slot.extension);
    }
    // In ATSC the MGT tells which EIT or ETT a PID carries, and the low byte of the table type is
    // its number: 0x0103 is EIT 3, 0x0203 the event ETT 3.
    const uint16_t type = context.index.GetMgtTableType(slot.pid);
    if (slot.tableId == TableId::AtscEit) return pid + fmt::sprintf("EIT - %03d", type & 0xFF);
    return pid + (type == kChannelEttType ? "Channel ETT" : fmt::sprintf("Event ETT - %03d", type & 0xFF));
}

// A/65, 6.1: UTC is the GPS time less the leap seconds since the GPS epoch.
uint32_t GpsUtcOffset(const TableVersion& stt) {
    // Without the section or the byte the offset counts as 0, and the time is shown uncorrected.
    if (stt.sections.empty() || !stt.sections[0].bytes) return 0;
    const Bytes& bytes = *stt.sections[0].bytes;
    return bytes.size() > kSttGpsUtcOffsetByte ? bytes[kSttGpsUtcOffsetByte] : 0;
}

std::string GetVersionText(const TableSlot& slot, const TableVersion& version, NumberStyle numbers) {
    // The signature holds a different thing for each table: a time, a source ID, an ETM ID or a
    // time stamp. Tables not named in the switch show the version number alone.
    const uint32_t word = version.signature;
    std::string number =
        fmt::sprintf(numbers.IsDecimal() ? "Version : %02d" : "Version : 0x%02X", version.version);
    switch (slot.tableId) {
        // The stamp counts tenths of a microsecond, so 1234567 reads "123456.7 us".
        case kMipTableId: return fmt::sprintf("%d.%d us", word / 10, word % 10);
        case TableId::Tdt:
        // The 40-bit UTC time is split over two fields: version 0xC0 and signature 0x79124500 join
        // to 0xC079124500. The cast comes first because the shift needs 64 bits.
        case TableId::Tot: return FormatMjdTime(uint64_t{version.version} << 32 | word);
        case TableId::Rst:
        case TableId::St:
        case TableId::Dit: return "Section : 000 (1/1)";
        case TableId::AtscEit: return numbers.Format("Source ID : 0x%04X (%s)", word, number);
        case TableId::Ett: return numbers.Format("ETM ID : 0x%08X (%s)", word, number);
        // Taking the smaller value keeps the unsigned subtraction from wrapping: a time of 5 with
        // an offset of 18 gives 0.
        case TableId::Stt: return FormatGpsTime(word - std::min(word, GpsUtcOffset(version)));
        case TableId::SpliceInfo: return std::string(NameOf(kSpliceCommands, slot.extension));
        default: return number;
    }
}

std::string GetSectionText(uint8_t tableId, int number, int lastNumber, ByteSpan section) {
    if (tableId == TableId::Eit || tableId == TableId::EitOther) {
        return fmt::sprintf("Section : %d (%s)", number, number == 0 ? "Present" : "Following");
    }
    // Section numbers start at 0 but the count in brackets at 1: number 2 with last number 4 reads
    // "Section : 002 (3/5)".
    if (!IsSchedule(tableId))
        return fmt::sprintf("Section : %03d (%d/%d)", number, number + 1, lastNumber + 1);
    constexpr size_t kSegmentLastSectionByte = 12;
    BitReader in(section);
    in.SkipBytes(kSegmentLastSectionByte);
    // A segment has eight section numbers, and the byte read here is the last one used in it.
    // Section 18 with a last section of 19 gives "Segment : 02 (3/4)".
    const int segment = number / 8;
    return fmt::sprintf("Segment : %02d (%d/%d)", segment, number % 8 + 1, in.Read<int>(8) - segment * 8 + 1);
}

TreeRows SectionRows(const TableSlot& slot, const TableVersion& version, const Look& look) {
    TreeRows rows;
    for (int number = 0; number < std::ssize(version.sections); ++number) {
        const SectionEntry& section = version.sections[number];
        // The index is the section number, so a section that has not arrived leaves a gap and
        // those after it keep their numbers.
        if (!section.bytes) continue;
        rows.push_back(
            LookRow(look, GetSectionText(slot.tableId, number, version.lastSectionNumber, *section.bytes),
                    fmt::format("{}/{}", number, section.bufferIndex)));
        rows.back().payload = StoredSection{slot.tableId, section.bytes};
    }
    return rows;
}

// The newest on top; each version stands for its only section.
TreeRows SingleSectionVersionRows(const TableSlot& slot, NumberStyle numbers) {
    TreeRows rows;
    bool latestShown = false;
    for (auto version = slot.versions.rbegin(); version != slot.versions.rend(); ++version) {
        if (version->sections.empty() || !version->sections[0].bytes) continue;
        const bool damaged = IsDamaged(*version);
        // The first undamaged version met from the newest end is the latest. If the newest is
        // damaged, the one before it can still be marked so.
        const Look& look = damaged ? kDamaged : latestShown ? kOlder : kLatest;
        latestShown = latestShown || !damaged;
        rows.push_back(LookRow(look, GetVersionText(slot, *version, numbers) + (damaged ? kDamagedMark : ""),
                               std::to_string(version->serial)));
        rows.back().payload = StoredSection{slot.tableId, version->sections[0].bytes};
    }
    return rows;
}

// The oldest on top. An ATSC EIT or ETT has a latest version for each source or text.
TreeRows VersionRows(const TableSlot& slot, NumberStyle numbers) {
    TreeRows rows;
    std::set<uint32_t> signatures;
    for (auto version = slot.versions.rbegin(); version != slot.versions.rend(); ++version) {
        const bool damaged = IsDamaged(*version);
        // The order of the test matters: a damaged version must not insert its signature, or an
        // older good version with the same signature would no longer count as the latest.
        const bool latest = !damaged && signatures.insert(version->signature).second;
        // Of a damaged copy even the current_next_indicator may be wrong, so it claims nothing.
        const std::string prefix(damaged ? "" : NameOf(kVersionPrefixes, version->currentNext));
        const Look& versionLook = damaged ? kDamaged : latest ? kGroup : kOlder;
        rows.push_back(LookRow(
            versionLook, prefix + GetVersionText(slot, *version, numbers) + (damaged ? kDamagedMark : ""),
            std::to_string(version->serial)));
        // The version row of a latest version has the plain group look; its sections carry the
        // mark of the latest.
        rows.back().children = SectionRows(slot, *version, damaged ? kDamaged : latest ? kLatest : kOlder);
    }
    // The latest can only be told by walking from the newest, so the rows are turned round
    // afterwards.
    std::ranges::reverse(rows);
    return rows;
}

}  // namespace

TreeRows TableListRows(const PanelContext& context) {
    std::vector<uint8_t> stores{TableId::Pat};
    if (ModeOf(context.config) == AnalyzeMode::Atsc) stores.push_back(TableId::Mgt);
    if (ModeOf(context.config) == AnalyzeMode::Dvb) stores.push_back(TableId::Nit);
    // The set drops duplicates, such as the folded schedule ids, and puts the list in order of
    // table_id.
    std::set<uint8_t> tableIds;
    for (const uint8_t store : stores) {
        for (const auto& slot : context.api.Get_TableHistory_TableInfo(store)->slots) {
            if (!slot->versions.empty() && !IsCaMessage(slot->tableId))
                tableIds.insert(ListedTableId(slot->tableId));
        }
    }
    TreeRows rows;
    for (const uint8_t tableId : tableIds) {
        rows.push_back({.key = std::to_string(tableId),
                        .icon = TableIcon(tableId),
                        .label = {" " + context.names.GetTableShortName(tableId)},
                        .columns = {context.names.GetTableLongName(tableId)},
                        .payload = tableId});
    }
    return rows;
}

TreeRows SectionHistoryRows(const PanelContext& context, uint8_t listedTableId) {
    const _TABLE_HISTORY_INFORMATION_t_* store = context.api.Get_TableHistory_TableInfo(listedTableId);
    if (store == nullptr) return {};
    TreeRows rows;
    for (const auto& slot : store->slots) {
        // The store may also hold slots of other tables, so they are filtered by the same folding
        // that made the list.
        if (ListedTableId(slot->tableId) != listedTableId) continue;
        TreeRow& row =
            rows.emplace_back(LookRow(kGroup, GetSubTableText(context, *slot),
                                      fmt::format("{}/{}/{}", slot->pid, slot->tableId, slot->extension)));
        // A table that is only announced has no versions to open.
        if (slot->versions.empty()) continue;
        // Runs after this function has returned, so it captures the slot and the number style by
        // value and nothing of `context`.
        row.fill = [slot, numbers = context.Numbers()] {
            return HasOneSection(slot->tableId) ? SingleSectionVersionRows(*slot, numbers)
                                                : VersionRows(*slot, numbers);
        };
        // The row keeps its slot alive, so another address means other content.
        row.revision = reinterpret_cast<uintptr_t>(slot.get());
    }
    SortByLabel(rows);
    return rows;
}

}  // namespace strevan
