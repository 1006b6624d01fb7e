/*
 * Takes the sections of tables, keeps their versions in slots by SlotKey, and stores a parsed
 * record once a sub-table in force is complete and its content is new. Take leads a section
 * through CheckHeader, FindSlot and CheckCrc to Keep and Publish, while one that repeats another
 * goes straight to NoteArrival. Opening and closing a slot keep slots_, slotIndex_, inOrder_,
 * firstOn_ and slotsOn_ in step and raise layout_, which voids the remembered successors. All
 * slots share one SectionPool: when it is full, past versions go first, then EIT and ETT
 * sub-tables, before a new table is refused.
 */
#include "queldo_control/tables/table_store.h"

#include "common/crc32.h"
#include "common/table_id.h"
#include "queldo_control/monitor/table_checks.h"

namespace strevan {
namespace {

// When the pool is full, past versions go down to this, or the sections of what is in force have filled it.
constexpr size_t kPoolLowWater = SectionPool::kCapacity / 8 * 7;
constexpr SectionField kTableIdExtension{3, 2};

// Only a PMT brings its extension along as the program number; other tables get 0, so their
// sections share one place for each PID and table_id.
SectionPlace PlaceOf(const SlotKey& key, int64_t position) {
    return {key.pid, key.tableId, static_cast<uint16_t>(key.tableId == TableId::Pmt ? key.extension : 0),
            position};
}

UnitStore::Identity UnitOf(const SlotKey& key, uint32_t unitKey) {
    return {key.pid, UnitKind::Table, key.tableId, unitKey};
}

int32_t AsParameter(uint16_t extension) {
    return extension == kNoExtension ? -1 : extension;
}

// In DVB mode the tables of the PSI store are keyed like those of the SI, by their bytes 3 and 4.
uint32_t UnitKeyOf(const TableSection& section, _QUELDO_ANALYZE_MODE_e mode) {
    // The first table_id of the row can stand for the section's own here, as each PSI row holds a
    // single table_id.
    const uint8_t tableId = section.traits.firstTableId;
    const bool isPsi = tableId <= TableId::Tsdt || tableId == TableId::SpliceInfo;
    return mode == _QUELDO_ANALYZE_MODE_e::Dvb && isPsi ? kTableIdExtension.Of(section.section.bytes)
                                                        : section.subTable;
}

// Apart from the version_number and the CRC.
bool HaveSameContent(const SectionList& a, const SectionList& b, const TableTraits& traits) {
    // Lists of different length are unequal, so a table that gains a section without a body still
    // counts as new. The extension is compared by itself because BodyOf cuts the header off.
    return std::ranges::equal(a, b, [&](const auto& one, const auto& other) {
        return traits.extension.Of(*one) == traits.extension.Of(*other) &&
               std::ranges::equal(traits.BodyOf(*one), traits.BodyOf(*other));
    });
}

}  // namespace

void TableStore::Open(const SlotKey& key) {
    OpenSlot(key);
}

TableStore::Slot& TableStore::OpenSlot(const SlotKey& key) {
    // The slots that a PAT announces come in the order of their keys, mostly after all others.
    const bool isLast = slots_.empty() || slots_.rbegin()->first < key;
    // A key that comes after all others cannot be there yet, so this path may report a new slot
    // without looking.
    const auto [slot, isNew] = isLast ? std::pair(slots_.try_emplace(slots_.end(), key, key, pool_), true)
                                      : slots_.try_emplace(key, key, pool_);
    if (isNew) {
        // The index, inOrder_ and firstOn_ hold plain pointers into the map's node, which does not
        // move until Close erases it.
        slotIndex_.TryEmplace(IndexKey(key), &slot->second);
        // Lets Close clear the slot's place in inOrder_ without a search.
        slot->second.order = inOrder_.size();
        inOrder_.push_back(&slot->second);
        ++slotsOn_[key.pid];
        if (const SlotKey*& first = firstOn_[key.pid]; first == nullptr || key < *first) first = &slot->first;
        ++revision_;
        ++layout_;
    }
    return slot->second;
}

// Does nothing for an unknown key. The argument must not refer to the key inside slots_, as it is
// still read after the erase.
void TableStore::Close(const SlotKey& key) {
    const auto found = slots_.find(key);
    if (found == slots_.end()) return;
    Slot& slot = found->second;
    for (const auto& [subKey, subTable] : slot.versions.SubTables()) {
        // A sub-table without a unit key has nothing in the unit store to remove.
        if (subTable.unitKey) context_.units.Remove(UnitOf(key, *subTable.unitKey));
    }
    const uint16_t programNumber = PlaceOf(key, 0).programNumber;
    context_.tableRepetitions.Forget(key.pid, key.tableId, programNumber);
    context_.sectionRepetitions.Forget(key.pid, key.tableId, programNumber);
    // The slot pointer in lastSlots_ has no layout to check it by, so it must be cleared here.
    // Successors and asked_ may keep their pointers, since the new layout_ below makes them stale.
    if (lastSlots_[key.pid].slot == &slot) lastSlots_[key.pid] = {};
    inOrder_[slot.order] = nullptr;
    // With 10 places and no gaps at first, five closings leave the list as it is; the sixth packs
    // it to 4 and renumbers the slots.
    if (++gaps_ > inOrder_.size() / 2) {
        std::erase(inOrder_, nullptr);
        for (size_t i = 0; i < inOrder_.size(); ++i) {
            inOrder_[i]->order = i;
        }
        gaps_ = 0;
    }
    slotIndex_.Erase(IndexKey(key));
    // Must come before the erase, as firstOn_ points at the key in the node. The PID leads the
    // order of the keys, so the PID's next slot, if there is one, follows directly.
    if (firstOn_[key.pid] == &found->first) {
        const auto next = std::next(found);
        firstOn_[key.pid] = next != slots_.end() && next->first.pid == key.pid ? &next->first : nullptr;
    }
    slots_.erase(found);
    --slotsOn_[key.pid];
    ++revision_;
    ++layout_;
}

void TableStore::Announce(const SlotKey& key) {
    // A second announcement of the same key stops here, so that followed_ stays the number of
    // announced tables on the PID, ECMs and EMMs apart.
    if (!InsertInOrder(announced_, key)) return;
    Open(key);
    // Only the step from 0 to 1 reroutes the PID; Withdraw does the same for the step from 1 to 0.
    if (key.tableId != kEcmTableId && key.tableId != kEmmTableId && followed_[key.pid]++ == 0)
        rerouted_.push_back(key.pid);
}

void TableStore::Withdraw(const SlotKey& key) {
    if (announced_.erase(key) == 0) return;
    Close(key);
    if (key.tableId != kEcmTableId && key.tableId != kEmmTableId && --followed_[key.pid] == 0)
        rerouted_.push_back(key.pid);
}

void TableStore::SetAnnounced(const std::set<SlotKey>& keys) {
    // The keys are copied out first, because Withdraw erases from announced_, which the difference
    // walks through.
    std::vector<SlotKey> gone;
    std::ranges::set_difference(announced_, keys, std::back_inserter(gone));
    for (const SlotKey& key : gone) {
        Withdraw(key);
    }
    // Keys announced before return at once. A PID whose only followed table gives way to another
    // goes from 1 to 0 and back to 1, and is then listed twice in rerouted_.
    for (const SlotKey& key : keys) {
        Announce(key);
    }
}

std::optional<TableChange> TableStore::Take(const SlotKey& key, const Section& section) {
    if (!CheckHeader(key, section)) return std::nullopt;
    TableSection parsed(*FindTraits(key.tableId), section);
    Slot* slot = FindSlot(key);
    // NoteArrival uses the table's repetition history only for section number 0, so its memory is
    // asked for early, ahead of the comparison and the CRC.
    if (slot != nullptr && parsed.number == 0) {
        for (const void* line : context_.tableRepetitions.LinesOf(slot->units.table)) {
            __builtin_prefetch(line);
        }
    }
    // Most sections repeat one in force byte for byte, whose CRC was right: theirs is too.
    const bool isRepetition = slot != nullptr && slot->versions.Repeats(parsed);
    parsed.damaged = !CheckCrc(key, parsed, isRepetition);
    if (key.tableId == TableId::Pat && parsed.IsInForce())
        context_.monitor.SetTransportStreamId(parsed.extension);
    // A repetition has its slot and changes nothing in it: only its arrival counts.
    if (isRepetition) {
        NoteArrival(key, parsed, slot);
        return std::nullopt;
    }
    // The extension of a damaged section may be anything: it opens no slot beside those of its table_id.
    const bool isStray = parsed.damaged && slot == nullptr && FindOn(key.pid, [&](const SlotKey& other) {
                                                                  return other.tableId == key.tableId;
                                                              }) != nullptr;
    // Only a section that needs a new slot frees history here; for one that has its slot, Keep
    // does so.
    if (slot == nullptr && pool_.used >= SectionPool::kCapacity) FreeHistory();
    // The slot pointer stays good: only slots of yielding table_ids are closed in there, and for a
    // key of such a table_id the call returns before it closes any.
    if (!isStray && !isRepetition && parsed.IsInForce()) MakeRoomFor(key);
    // A new table that finds no room gets no slot, so that the pool bounds the slots too.
    const bool isRefused = slot == nullptr && pool_.used >= SectionPool::kCapacity;
    if (isRefused) LogRefusal(key, parsed);
    std::optional<TableChange> change;
    if (!isStray && !isRefused) {
        if (slot == nullptr) slot = &OpenSlot(key);
        if (!isRepetition) change = Keep(key, slot->versions, parsed);
    }
    // Damaged, stray and refused sections count as arrivals too.
    NoteArrival(key, parsed, slot);
    return change;
}

// Tries the PID's last slot, then that slot's successor, then what Has found last, and only then
// the index. If a PID sends A, B, C in rounds, the first round stores B as the successor of A and
// C as that of B, and the next round finds both without a search.
TableStore::Slot* TableStore::FindSlot(const SlotKey& key) {
    LastSlot& last = lastSlots_[key.pid];
    if (last.slot != nullptr && last.key == key) return last.slot;
    Slot* found = nullptr;
    // The successor's slot may have been closed since, so its pointer counts only while the layout
    // is the same.
    if (last.slot != nullptr && last.next.layout == layout_ && last.next.key == key) {
        found = last.next.slot;
    } else if (asked_.layout == layout_ && asked_.key == key) {
        found = asked_.slot;
        if (last.slot != nullptr) last.slot->next = {key, found, layout_};
    } else if (Slot* const* indexed = slotIndex_.Find(IndexKey(key)); indexed != nullptr) {
        found = *indexed;
        if (last.slot != nullptr) last.slot->next = {key, found, layout_};
    }
    // The last slot is left as it was, so a section without a slot does not break the chain of
    // successors.
    if (found == nullptr) return nullptr;
    last = {key, found, found->next};
    return found;
}

bool TableStore::CheckHeader(const SlotKey& key, const Section& section) {
    const SectionPlace place = PlaceOf(key, section.position);
    // A section without bytes has no table_id to check: only its scrambling is reported, and no
    // failure is logged.
    if (section.bytes.empty()) {
        context_.monitor.CheckScrambling(place, section.scrambling);
        return false;
    }
    // A MIP is taken by its key, not by its first byte.
    const uint8_t tableId = key.tableId == kMipTableId ? kMipTableId : section.bytes.front();
    // Outside DVB the network PID may carry anything.
    if (key.tableId != TableId::Nit || context_.config.s4_AnalyzeMode == _QUELDO_ANALYZE_MODE_e::Dvb) {
        context_.monitor.CheckTableId(place, tableId);
    }
    context_.monitor.CheckScrambling(place, section.scrambling);
    // The order of the tests matters: the traits are looked up only for the key's own table_id,
    // never for a foreign one that may have no row. The minimum size also keeps the subtraction in
    // BodyOf from wrapping below zero.
    const bool isSound = tableId == key.tableId && section.bytes.size() >= FindTraits(tableId)->MinimumSize();
    if (!isSound) LogFailure(key, section.position);
    return isSound;
}

bool TableStore::CheckCrc(const SlotKey& key, const TableSection& section, bool isKnown) {
    // A section of a form without a CRC counts as undamaged, and the monitor hears nothing of it.
    if (!section.traits.HasCrc()) return true;
    if (isKnown) {
        context_.monitor.PassCrc();
        return true;
    }
    const ByteSpan bytes = section.section.bytes;
    const auto read = BitReader(bytes.last(kSectionCrcSize)).Read<uint32_t>();
    const uint32_t computed = Crc32Mpeg2(bytes.first(bytes.size() - kSectionCrcSize));
    // The section number is passed on for the long form only; the others give -1.
    context_.monitor.CheckCrc(PlaceOf(key, section.section.position),
                              section.traits.form == SectionForm::Long ? section.number : -1, computed, read);
    return computed == read;
}

std::optional<TableChange> TableStore::Keep(const SlotKey& key, TableVersions& slot,
                                            const TableSection& section) {
    if (pool_.used >= SectionPool::kCapacity) FreeHistory();
    const TableVersions::Outcome outcome = slot.Take(section);
    // Versions that the slot gave up while taking the section may have had published units, which
    // must go from the unit store as well.
    for (const uint32_t unitKey : slot.TakeRetiredUnits()) {
        context_.units.Remove(UnitOf(key, unitKey));
    }
    if (outcome == TableVersions::Outcome::PoolFull) LogRefusal(key, section);
    if (outcome != TableVersions::Outcome::Stored) return std::nullopt;
    context_.log.Log(EV_SECTION_CHANGED);
    // A section that is not yet in force is kept for the history, but publishes nothing.
    if (!section.IsInForce()) return std::nullopt;

    TableVersions::SubTable& subTable = slot.SubTables().at(section.subTable);
    // Empty until the last section still wanting has come, so a table is published as a whole.
    SectionList sections = slot.CompleteSections(subTable);
    if (sections.empty()) return std::nullopt;
    // A new version_number over the same content, say 5 to 6, only moves the version of the stored
    // unit: nothing is parsed, and the caller sees no change.
    if (HaveSameContent(sections, subTable.parsed, section.traits)) {
        if (subTable.unitKey)
            context_.units.StoreVersion(UnitOf(key, *subTable.unitKey), section.version.version);
        context_.log.Log(EV_TABLE_VERSION_CHANGED);
        return std::nullopt;
    }
    // Set before parsing, so that content that fails to parse is remembered too and is not tried
    // again when it comes under another version_number.
    subTable.parsed = std::move(sections);
    return Publish(key, subTable, section);
}

TableChange TableStore::Publish(const SlotKey& key, TableVersions::SubTable& subTable,
                                const TableSection& section) {
    const TableTraits& traits = section.traits;
    // A record names its sub-table even where its slot, which holds several, cannot.
    const bool isNamedBySubTable = traits.extension.size == 0 && traits.subTable.size == sizeof(uint16_t);
    TableBodies table{{key.pid,
                       isNamedBySubTable ? static_cast<uint16_t>(section.subTable) : section.extension,
                       static_cast<uint16_t>(subTable.parsed.size())}};
    for (const auto& bytes : subTable.parsed) {
        table.bodies.push_back(traits.BodyOf(*bytes));
    }

    TableChange change;
    if (ParsedTable record = traits.parse(table))
        change.unit = std::make_shared<const _TABLE_ES_Data_Unit_t>(
            _TABLE_ES_Data_Unit_t{std::move(*record), subTable.parsed});
    // The caller gets a change with a null unit. The unit published before, if any, stays in the
    // store under its old key.
    if (!change.unit) {
        LogFailure(key, section.section.position);
        return change;
    }
    const uint32_t unitKey = UnitKeyOf(section, context_.config.s4_AnalyzeMode);
    // The unit key can change within one sub-table: when bytes 3 and 4 of a PAT go from 1 to 2 in
    // DVB mode, the unit under 1 is removed before the new one is stored under 2.
    if (subTable.unitKey && subTable.unitKey != unitKey)
        context_.units.Remove(UnitOf(key, *subTable.unitKey));
    subTable.unitKey = unitKey;
    context_.units.Store(UnitOf(key, unitKey), section.version.version, change.unit);
    context_.log.Log(EV_TABLE_UPDATED, section.section.position, key.tableId, key.pid,
                     AsParameter(section.extension), section.version.version);
    return change;
}

// History yields to what is in force: the oldest past versions of all tables go first. When that cannot
// make enough room, the pool is left to the tables that have their own history to give up, until it has
// taken in an eighth of its size again.
void TableStore::FreeHistory() {
    // A sweep visits every slot, so after one that fell short this returns at once until the
    // serials have moved on far enough.
    if (pool_.nextSerial < nextSweepSerial_) return;
    std::vector<std::pair<uint32_t, TableVersions*>> past;
    for (auto& [key, slot] : slots_) {
        for (const uint32_t serial : slot.versions.PastVersions()) {
            past.emplace_back(serial, &slot.versions);
        }
    }
    std::ranges::sort(past, {}, &std::pair<uint32_t, TableVersions*>::first);
    for (const auto& [serial, slot] : past) {
        // With a capacity of 8000, dropping stops at 7000, which leaves room for 1000 before the
        // pool is full again.
        if (pool_.used <= kPoolLowWater) break;
        slot->DropVersion(serial);
    }
    if (pool_.used > kPoolLowWater) nextSweepSerial_ = pool_.nextSerial + SectionPool::kCapacity / 8;
}

void TableStore::MakeRoomFor(const SlotKey& key) {
    const auto yields = [](uint8_t tableId) {
        return (tableId >= TableId::Eit && tableId <= TableId::EitScheduleOtherLast) ||
               tableId == TableId::AtscEit || tableId == TableId::Ett;
    };
    // Room for a table of 256 sections.
    constexpr size_t kRoom = SectionPool::kCapacity - 256;
    // Tables that yield make no room for each other, so a flood of EITs cannot push out other EITs
    // here.
    if (pool_.used < SectionPool::kCapacity || yields(key.tableId)) return;
    std::vector<SlotKey> emptied;
    for (auto& [other, table] : slots_) {
        if (!yields(other.tableId)) continue;
        TableVersions& slot = table.versions;
        // Each slot gives up what it can before the next one, in the order of the keys, so those
        // on the lowest PIDs yield first.
        while (pool_.used > kRoom && slot.GiveWay()) {
        }
        for (const uint32_t unitKey : slot.TakeRetiredUnits()) {
            context_.units.Remove(UnitOf(other, unitKey));
        }
        // Closing here would erase the slot under the loop, so the keys are copied and closed
        // afterwards. Announced slots stay open even when empty.
        if (slot.History().versions.empty() && !announced_.contains(other)) emptied.push_back(other);
        if (pool_.used <= kRoom) break;
    }
    std::ranges::for_each(emptied, [this](const SlotKey& other) { Close(other); });
}

void TableStore::NoteArrival(const SlotKey& key, const Section& section) {
    NoteArrival(key, TableSection(*FindTraits(key.tableId), section), FindSlot(key));
}

void TableStore::NoteArrival(const SlotKey& key, const TableSection& parsed, Slot* slot) {
    const Section& section = parsed.section;
    RepetitionUnits& units = slot != nullptr ? slot->units : strayUnits_;
    // The interval of a table runs from one section number 0 to the next, so its other sections do
    // not shorten it.
    if (parsed.number == 0 && key.tableId != kMipTableId) {
        // These tables have a history for each extension: two SDTs with extensions 1 and 2 are
        // timed apart, while two such PATs share the history under 0.
        const bool isKeyed = key.tableId == TableId::Pmt ||
                             (key.tableId >= TableId::Nit && key.tableId <= TableId::EitScheduleOtherLast);
        context_.tableRepetitions.Arrive(units.table, key.pid, key.tableId, isKeyed ? parsed.extension : 0,
                                         section.time);
    }
    const SectionPlace place = PlaceOf(key, section.position);
    const auto interval = context_.sectionRepetitions.Arrive(units.section, key.pid, key.tableId,
                                                             place.programNumber, section.time);
    context_.monitor.TakeArrival(place, section.time, interval, units.watch);
    const TableCheck* check = FindRepetitionCheck(key.tableId);
    if (check == nullptr || check->minimumMs == nullptr || slot == nullptr) return;
    // Kept by extension and not by section number, so sections 0 and 1 of one sub-table are timed
    // against each other.
    StreamTime& last = slot->arrivals[parsed.extension];
    if (const auto sinceLast = ElapsedTicks(std::exchange(last, section.time), section.time)) {
        context_.monitor.CheckSubTableInterval(place, *sinceLast);
    }
}

void TableStore::Classify(uint16_t pid, _PID_Property_t_& property) const {
    // The first key has the lowest table_id on the PID, so a PID with both a PMT and an ECM slot
    // is classed as a table.
    const SlotKey* key = firstOn_[pid];
    if (key == nullptr) return;
    const bool isCa = key->tableId == kEcmTableId || key->tableId == kEmmTableId;
    property.kind = isCa ? PidKind::ConditionalAccess : PidKind::Table;
    property.id = key->tableId;
}

void TableStore::CopyHistory(_TABLE_HISTORY_INFORMATION_t_& copy) const {
    copy.slots.clear();
    // Closed slots still hold null places: 10 places with 3 gaps give 7 snapshots.
    copy.slots.reserve(inOrder_.size() - gaps_);
    for (const Slot* slot : inOrder_) {
        if (slot != nullptr) copy.slots.push_back(slot->versions.Snapshot());
    }
}

void TableStore::LogRefusal(const SlotKey& key, const TableSection& section) {
    // Enough for every table that a hostile stream could show in a run, and no more.
    constexpr size_t kMostRefusals = 65'536;
    const uint64_t refused = SubTableKey(key.pid, key.tableId, section.extension);
    // Once the set is full nothing more is logged, not even for tables it does not hold.
    if (refused_.size() < kMostRefusals && refused_.insert(refused).second)
        LogFailure({key.pid, key.tableId, AsParameter(section.extension)}, section.section.position);
}

void TableStore::LogFailure(const SlotKey& key, int64_t position) {
    context_.log.Log(EV_TABLE_UPDATE_FAILED, position, key.tableId, key.pid, key.extension);
}

}  // namespace strevan
