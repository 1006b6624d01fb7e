/*
 * Keeps the newest record of each identity in a map, and beside it a list of the units in order of
 * arrival, from which snapshots are built. Store and StoreVersion raise flags on a unit;
 * UpdateSnapshot hands them over and clears them. The list points into the nodes of the map, so a
 * unit must be taken out of both together. Published records are not written to: a change replaces
 * the record.
 */
#include "queldo_control/tables/unit_store.h"

#include <algorithm>

namespace strevan {
namespace {

// Returns whether that changed anything.
bool MarkPid(PmtRecord& pmt, uint16_t pid) {
    // The exchange runs only for a matching PID and returns the old flag, so marking a second time
    // reports no change.
    bool changed = pmt.pcrPid == pid && !std::exchange(pmt.pcrScrambled, true);
    for (PmtRecord::Stream& stream : pmt.streams) {
        // `|=` evaluates its right side for each stream, so all that share the PID are marked, not
        // just the first.
        changed |= stream.pid == pid && !std::exchange(stream.scrambled, true);
    }
    pmt.scrambled |= changed;
    return changed;
}

}  // namespace

void UnitStore::Store(const Identity& identity, uint8_t version,
                      std::shared_ptr<const _TABLE_ES_Data_Unit_t> data) {
    // The first PMTs of a multiplex mostly come in the order of their programs: each goes in at the end.
    const bool isLast = units_.empty() || units_.rbegin()->first < identity;
    // Past the last key the insertion cannot meet an equal one, so `true` is known without a
    // search.
    const auto [item, isNew] =
        isLast ? std::pair(units_.try_emplace(units_.end(), identity), true) : units_.try_emplace(identity);
    Unit& unit = item->second;
    if (isNew) {
        unit.serial = nextSerial_++;
        // Map nodes do not move, so the pointer holds until Remove erases the unit.
        arrivals_.push_back({unit.serial, &unit});
    }
    unit.header = {identity.pid, identity.kind, identity.id, identity.key, true, true, version};
    unit.data = std::move(data);
}

void UnitStore::Remove(const Identity& identity) {
    const auto found = units_.find(identity);
    if (found == units_.end()) return;
    // Serials rise along the list, which allows a binary search. The pointer has to be cleared
    // before the unit is erased.
    std::ranges::lower_bound(arrivals_, found->second.serial, {}, &Arrival::serial)->unit = nullptr;
    units_.erase(found);
    // With 10 arrivals the sixth gap closes them all, as 6 > 5.
    if (++gaps_ > arrivals_.size() / 2) CloseGaps();
}

void UnitStore::CloseGaps() {
    std::erase_if(arrivals_, [](const Arrival& arrival) { return arrival.unit == nullptr; });
    gaps_ = 0;
}

void UnitStore::StoreVersion(const Identity& identity, uint8_t version) {
    const auto found = units_.find(identity);
    if (found == units_.end()) return;
    // The record is the same, so only `changed` is raised, not `updated`.
    found->second.header.changed = true;
    found->second.header.version = version;
}

void UnitStore::MarkScrambled(uint16_t pid) {
    for (const auto& [identity, unit] : units_) {
        if (unit.data->As<PmtRecord>() == nullptr) continue;
        // Works on a copy, as snapshots may share the record. Storing it under an identity that
        // exists adds no node, so the loop over the map can go on.
        _TABLE_ES_Data_Unit_t marked = *unit.data;
        if (MarkPid(std::get<PmtRecord>(marked.record), pid))
            Store(identity, unit.header.version, std::move(marked));
    }
}

void UnitStore::UpdateSnapshot(UnitSnapshot& snapshot) {
    // Past this line no arrival has a null pointer, and both branches rely on it.
    if (gaps_ != 0) CloseGaps();
    // Mostly the same units as at the last update: their places are taken over.
    if (std::ranges::equal(arrivals_, snapshot.serials, {}, &Arrival::serial)) {
        for (size_t i = 0; i < arrivals_.size(); ++i) {
            Unit& unit = *arrivals_[i].unit;
            _TABLE_ES_Unit_t& header = snapshot.info.units[i];
            // Read before the header is overwritten, otherwise flags that the owner has not seen
            // yet would be lost.
            const bool updated = header.updated || unit.header.updated;
            const bool changed = header.changed || unit.header.changed;
            header = unit.header;
            header.updated = updated;
            header.changed = changed;
            unit.header.updated = unit.header.changed = false;
            if (snapshot.data[i] != unit.data) snapshot.data[i] = unit.data;
        }
        return;
    }
    UnitSnapshot fresh;
    for (const auto& [serial, unit] : arrivals_) {
        _TABLE_ES_Unit_t& header = fresh.info.units.emplace_back(unit->header);
        unit->header.updated = unit->header.changed = false;
        // The snapshot's serials are sorted too, having been copied in order of arrival. Units
        // that were removed are simply not carried over.
        const auto old = std::ranges::lower_bound(snapshot.serials, unit->serial);
        if (old != snapshot.serials.end() && *old == unit->serial) {
            const _TABLE_ES_Unit_t& unseen = snapshot.info.units[old - snapshot.serials.begin()];
            header.updated |= unseen.updated;
            header.changed |= unseen.changed;
        }
        fresh.data.push_back(unit->data);
        fresh.serials.push_back(unit->serial);
    }
    snapshot = std::move(fresh);
}

}  // namespace strevan
