/*
 * Sorts PSIP sections into table slots and keeps those slots in step with the MGT. The MGT's slot
 * is opened at construction, as the MGT names the PIDs of the other tables. Each MGT that the
 * store hands back parsed replaces the announced slots and the remembered table types, and gives
 * the monitor its EIT PIDs. Classify later joins the store's slots with those types.
 */
#include "queldo_control/tables/psip_manager.h"

#include "common/table_id.h"

namespace strevan {
namespace {

constexpr SlotKey kMgtSlot{kPsipBasePid, TableId::Mgt};
constexpr uint16_t kChannelEttType = 0x0004;
constexpr uint16_t kFirstEitType = 0x0100;

// ATSC A/65, table 6.3
struct TableTypes {
    uint16_t first;
    uint16_t last;
    uint8_t tableId;
};

constexpr TableTypes kTableTypes[] = {
    {0x0000, 0x0001, TableId::Tvct},   {0x0002, 0x0003, TableId::Cvct},    {0x0004, 0x0004, TableId::Ett},
    {0x0005, 0x0005, TableId::Dccsct}, {0x0100, 0x017F, TableId::AtscEit}, {0x0200, 0x027F, TableId::Ett},
    {0x0301, 0x03FF, TableId::Rrt},    {0x1400, 0x14FF, TableId::Dcct},
};

}  // namespace

PsipManager::PsipManager(const TableContext& context) : monitor_(context.monitor), store_(context) {
    store_.Open(kMgtSlot);
}

bool PsipManager::Take(const Section& section) {
    const auto key = SlotFor(section);
    if (!key) return false;
    const auto change = store_.Take(*key, section);
    // An MGT without a parsed unit leaves the slots and types of the one before in force.
    if (key != kMgtSlot || !change || !change->unit) return false;
    ApplyMgt(*change->unit->As<MgtRecord>());
    return true;
}

std::optional<SlotKey> PsipManager::SlotFor(const Section& section) const {
    // A lost section has no table_id and counts as the MGT's; on other PIDs it mostly falls
    // through to the search below.
    const SlotKey own{section.pid, section.bytes.empty() ? TableId::Mgt : section.bytes.front()};
    if (store_.Has(own)) return own;
    if (section.pid == kPsipBasePid) {
        // Other standards put their tables here too.
        const TableTraits* traits = FindTraits(own.tableId);
        return traits != nullptr && traits->pid == kPsipBasePid ? std::optional(own) : std::nullopt;
    }
    const SlotKey* key = store_.FindOn(section.pid, [](const SlotKey& other) {
        return other.tableId == TableId::AtscEit || other.tableId == TableId::Ett;
    });
    return key != nullptr ? std::optional(*key) : std::nullopt;
}

void PsipManager::ApplyMgt(const MgtRecord& mgt) {
    std::set<SlotKey> slots;
    std::array<uint16_t, 4> eitPids{};
    tableTypes_.clear();
    for (const MgtRecord::Table& table : mgt.tables) {
        tableTypes_.emplace(table.pid, table.tableType);
        // The ranges do not overlap, so a type opens one slot at most; one outside them all opens
        // none.
        for (const TableTypes& types : kTableTypes) {
            if (types.first <= table.tableType && table.tableType <= types.last)
                slots.insert({table.pid, types.tableId});
        }
        // Type 0x0102 gives place 2. A type below 0x0100 turns negative and wraps to a huge
        // size_t, so the one comparison below rejects it too.
        const auto eit = static_cast<size_t>(table.tableType - kFirstEitType);
        if (eit < eitPids.size()) eitPids[eit] = table.pid;
    }
    store_.SetAnnounced(slots);
    monitor_.SetEitPids(eitPids);
    monitor_.ResetUnreferenced();
}

void PsipManager::Classify(uint16_t pid, _PID_Property_t_& property) const {
    if (pid == kPsipBasePid) {
        property.kind = PidKind::AtscBase;
        return;
    }
    store_.Classify(pid, property);
    const auto type = tableTypes_.find(pid);
    // Only the low byte is kept, so 0x0102 and 0x0202 both give 2.
    if (property.kind != PidKind::Unknown && type != tableTypes_.end() && type->second != kChannelEttType) {
        property.mgtTableType = type->second & 0xFF;
    }
}

}  // namespace strevan
