/*
 * Sorts the sections of the DVB service information into the slots of a TableStore. A section
 * whose table_id belongs on its PID is stored under its PID, table_id and extension; a foreign one
 * on a main PID goes to the monitor's check instead. MIP packets skip section assembly and enter
 * the same store through TakeMip.
 */
#include "queldo_control/tables/si_manager.h"

#include "common/table_id.h"

namespace strevan {
namespace {

// From kNitPid on: the table whose check a foreign table_id on that PID fails.
constexpr uint8_t kMainTables[] = {TableId::Nit, TableId::Sdt, TableId::Eit, TableId::Rst, TableId::Tdt};

// The range must match kMainTables, which is indexed by the distance from kNitPid.
bool IsMainPid(uint16_t pid) {
    return pid >= kNitPid && pid <= kTdtPid;
}

bool IsOfOtherStream(uint8_t tableId) {
    return tableId == TableId::NitOther || tableId == TableId::SdtOther || tableId == TableId::EitOther ||
           (tableId >= TableId::EitScheduleOtherFirst && tableId <= TableId::EitScheduleOtherLast);
}

}  // namespace

void SiManager::Take(const Section& section) {
    // A schedule may be scrambled (EN 300 468, 5.1.5), and then has no table_id or CRC to judge.
    if (section.bytes.empty() || (section.pid == kEitPid && section.scrambling != 0)) return;
    const uint8_t tableId = section.bytes.front();
    const TableTraits* traits = FindTraits(tableId);
    if (traits != nullptr && traits->pid == section.pid && IsSectionPid(section.pid)) {
        // Returns instead of failing the condition above, since the branch below would report the
        // table as foreign to its PID.
        if (IsOfOtherStream(tableId) && context_.config.display.s4_AnalyzeOtherSI != 1) return;
        const auto extension =
            static_cast<int32_t>(traits->extension.Of(section.bytes, SlotKey::kAnyExtension));
        store_.Take({section.pid, tableId, extension}, section);
    } else if (IsMainPid(section.pid)) {
        // An EIT schedule may be scrambled (EN 300 468, 5.1.5), and then has no table_id to read.
        if (tableId == TableId::St || section.scrambling != 0) return;
        context_.monitor.CheckTableId({section.pid, kMainTables[section.pid - kNitPid], 0, section.position},
                                      tableId);
    } else if (store_.HasAnyOn(section.pid) && store_.Has({section.pid, TableId::Rct})) {
        // Filed under the RCT's slot, whatever table_id the section carries.
        store_.Take({section.pid, TableId::Rct}, section);
    }
}

// TS 101 191, 6
void SiManager::TakeMip(const Pass& pass, const PacketRecord& packet) {
    constexpr size_t kSectionLengthOffset = 5;
    constexpr size_t kSmallestMip = 25;
    // The length byte counts what follows it: 19 gives 5 + 1 + 19 = 25, the smallest size taken.
    // The upper bound below keeps the span inside the packet.
    const size_t size = kSectionLengthOffset + 1 + packet.bytes[kSectionLengthOffset];
    const bool isMip = packet.UnitStart() && packet.Priority() && packet.Scrambling() == 0 &&
                       packet.HasPayload() && !packet.HasAdaptationField();
    if (!isMip || size < kSmallestMip || size > kPacketSize) return;
    // Unlike other sections, this one starts with the packet's header.
    store_.Take({kMipPid, kMipTableId},
                {kMipPid, {packet.bytes, size}, 0, pass.TimeOf(packet), pass.PositionOf(packet)});
}

void SiManager::SetRelatedContent(const std::set<SlotKey>& slots) {
    store_.SetAnnounced(slots);
}

void SiManager::Classify(uint16_t pid, _PID_Property_t_& property) const {
    store_.Classify(pid, property);
    // Set last, so that the fixed PIDs keep this kind whatever the store says.
    if (IsMainPid(pid)) property.kind = PidKind::DvbSi;
}

}  // namespace strevan
