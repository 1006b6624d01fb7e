/*
 * Keeps one unit for each PID, table_id and extension, found again by a key packed from the three.
 * The index leads from key to unit and a dense list of entries serves the walks, so the two must
 * change together. The memory of a unit that goes waits for the next one, and the generation grows
 * so that handles look theirs up anew.
 */
#include "queldo_control/monitor/repetition_histories.h"

#include <algorithm>

namespace strevan {
namespace {

constexpr size_t kMaxUnits = 8192;

}  // namespace

RepetitionHistories::Unit* RepetitionHistories::FindOrAdd(uint64_t key, uint16_t pid, uint8_t tableId,
                                                          uint32_t extension) {
    if (Unit** found = index_.Find(key)) return *found;
    // The caller's handle keeps this null too, so a refused kind costs no further search until a
    // unit goes.
    if (entries_.size() == kMaxUnits) return nullptr;
    Unit* unit = MakeUnit();
    index_.TryEmplace(key, unit);
    unit->history.pid = pid;
    unit->history.tableId = tableId;
    unit->history.extension = extension;
    unit->serial = nextSerial_++;
    unit->entry = entries_.size();
    entries_.push_back({key, unit->serial, unit});
    return unit;
}

RepetitionHistories::Unit* RepetitionHistories::MakeUnit() {
    static_assert(std::is_trivially_destructible_v<Unit>);
    if (!free_.empty()) {
        Unit* unit = free_.back();
        free_.pop_back();
        return std::construct_at(unit);
    }
    // The count starts at kBlockUnits, so the first call, with no block yet, allocates one as
    // well.
    if (madeInLast_ == kBlockUnits) {
        blocks_.emplace_back(std::allocator<Unit>().allocate(kBlockUnits));
        madeInLast_ = 0;
    }
    return std::construct_at(blocks_.back().get() + madeInLast_++);
}

void RepetitionHistories::Drop(Unit* unit) {
    Entry& entry = entries_[unit->entry];
    // The last entry fills the gap and its unit learns the new place; where the unit is itself the
    // last, this changes nothing.
    entry = entries_.back();
    entry.unit->entry = unit->entry;
    entries_.pop_back();
    free_.push_back(unit);
}

void RepetitionHistories::Forget(uint16_t pid, uint8_t tableId, uint32_t extension) {
    Unit** found = index_.Find(KeyOf(pid, tableId, extension));
    if (found == nullptr) return;
    // Dropped before the erase, since `found` points into the index.
    Drop(*found);
    index_.Erase(KeyOf(pid, tableId, extension));
    ++generation_;
}

void RepetitionHistories::Clear() {
    for (const Entry& entry : entries_) {
        free_.push_back(entry.unit);
    }
    entries_.clear();
    index_.Clear();
    ++generation_;
}

const _TABLE_REPETITION_Unit_t_* RepetitionHistories::Find(uint16_t pid, uint8_t tableId,
                                                           std::optional<uint32_t> extension) const {
    if (extension) {
        Unit* const* found = index_.Find(KeyOf(pid, tableId, *extension));
        return found != nullptr ? &(*found)->history : nullptr;
    }
    // The shift leaves PID and table_id: 0x12 and 0x4E give 0x124E.
    const uint64_t table = KeyOf(pid, tableId, 0) >> 32;
    const Entry* oldest = nullptr;
    for (const Entry& entry : entries_) {
        // Drop disturbs the order of the entries, so age is read from the serial, which a reused
        // unit gets anew.
        if (entry.key >> 32 == table && (oldest == nullptr || entry.serial < oldest->serial)) oldest = &entry;
    }
    return oldest != nullptr ? &oldest->unit->history : nullptr;
}

void RepetitionHistories::ClearExtremes() {
    for (const Entry& entry : entries_) {
        entry.unit->history.ClearExtremes();
    }
}

}  // namespace strevan
