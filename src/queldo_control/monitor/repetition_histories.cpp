#include "queldo_control/monitor/repetition_histories.h"

#include <algorithm>

namespace strevan {
namespace {

constexpr size_t kMaxUnits = 8192;

}  // namespace

RepetitionHistories::Unit* RepetitionHistories::FindOrAdd(uint64_t key, uint16_t pid, uint8_t tableId,
                                                          uint32_t extension) {
    // At most kMaxUnits, so the index never grows by rehashing thousands.
    if (index_.empty()) index_.reserve(kMaxUnits + 1);
    const auto [found, isNew] = index_.try_emplace(key, nullptr);
    if (!isNew) return found->second;
    if (entries_.size() == kMaxUnits) {
        index_.erase(found);
        return nullptr;
    }
    Unit* unit = MakeUnit();
    found->second = unit;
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
    if (madeInLast_ == kBlockUnits) {
        blocks_.emplace_back(std::allocator<Unit>().allocate(kBlockUnits));
        madeInLast_ = 0;
    }
    return std::construct_at(blocks_.back().get() + madeInLast_++);
}

void RepetitionHistories::Drop(Unit* unit) {
    Entry& entry = entries_[unit->entry];
    entry = entries_.back();
    entry.unit->entry = unit->entry;
    entries_.pop_back();
    free_.push_back(unit);
}

void RepetitionHistories::Forget(uint16_t pid, uint8_t tableId, uint32_t extension) {
    const auto found = index_.find(KeyOf(pid, tableId, extension));
    if (found == index_.end()) return;
    Drop(found->second);
    index_.erase(found);
    ++generation_;
}

void RepetitionHistories::Clear() {
    for (const Entry& entry : entries_) {
        free_.push_back(entry.unit);
    }
    entries_.clear();
    index_.clear();
    ++generation_;
}

const _TABLE_REPETITION_Unit_t_* RepetitionHistories::Find(uint16_t pid, uint8_t tableId,
                                                           std::optional<uint32_t> extension) const {
    if (extension) {
        const auto found = index_.find(KeyOf(pid, tableId, *extension));
        return found != index_.end() ? &found->second->history : nullptr;
    }
    const uint64_t table = KeyOf(pid, tableId, 0) >> 32;
    const Entry* oldest = nullptr;
    for (const Entry& entry : entries_) {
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
