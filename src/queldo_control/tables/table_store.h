// A set of tables: checks their sections, keeps their versions, and publishes what is complete.
#pragma once

#include <memory_resource>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "common/key_hash.h"
#include "queldo_control/include/bitrates.h"
#include "queldo_control/tables/key_index.h"
#include "queldo_control/tables/table_context.h"
#include "queldo_control/tables/table_versions.h"

namespace strevan {

// Makes room in a hash table for as many more keys, unless it has it: one asked for less than its buckets
// would give some back, and rehash.
template <class Table>
void ReserveIn(Table& table, size_t count) {
    const size_t wanted = table.size() + count;
    if (static_cast<float>(wanted) > static_cast<float>(table.bucket_count()) * table.max_load_factor())
        table.reserve(wanted);
}

struct SlotKey {
    static constexpr int32_t kAnyExtension = -1;

    uint16_t pid = 0;
    uint8_t tableId = 0;
    int32_t extension = kAnyExtension;

    // The fields in their order, packed so that one comparison orders them: the trees of the slots of
    // thousands of programs compare keys many times for each.
    constexpr uint64_t Ordinal() const {
        return uint64_t{pid} << 40 | uint64_t{tableId} << 32 |
               (static_cast<uint32_t>(extension) ^ 0x8000'0000U);
    }
    constexpr std::strong_ordering operator<=>(const SlotKey& other) const {
        return Ordinal() <=> other.Ordinal();
    }
    constexpr bool operator==(const SlotKey&) const = default;
};

// Returns whether the key was not there. One that comes after all others goes in without a search, as the
// slots that a PAT announces come in the order of their keys.
inline bool InsertInOrder(std::set<SlotKey>& keys, const SlotKey& key) {
    if (!keys.empty() && !(*keys.rbegin() < key)) return keys.insert(key).second;
    keys.insert(keys.end(), key);
    return true;
}

// A table whose content is new.
struct TableChange {
    // Null when it could not be parsed. A record too large to publish is here all the same. The unit store
    // keeps the same record.
    std::shared_ptr<const _TABLE_ES_Data_Unit_t> unit;
};

class TableStore {
public:
    explicit TableStore(const TableContext& context) : context_(context) {}
    TableStore(const TableStore&) = delete;
    TableStore& operator=(const TableStore&) = delete;

    void Open(const SlotKey& key);
    // Opens the slot of a table that another announces, and follows its PID; or closes it again.
    void Announce(const SlotKey& key);
    void Withdraw(const SlotKey& key);
    // Announces these slots, and withdraws those announced before that are not among them.
    void SetAnnounced(const std::set<SlotKey>& keys);
    // Makes room for as many more slots, as a PAT announces thousands at once.
    void Reserve(size_t count) { slotIndex_.Reserve(count); }

    // For a section that belongs to the slot, or should. The slot is opened if need be.
    std::optional<TableChange> Take(const SlotKey& key, const Section& section);
    // Makes the section the one from which its next interval is measured.
    void NoteArrival(const SlotKey& key, const Section& section);

    // Inline, as it is asked for most sections: the slot that the PID's section before went to, or the one
    // that followed that slot last time, is known without a search.
    bool Has(const SlotKey& key) const {
        const LastSlot& last = lastSlots_[key.pid];
        if (last.slot != nullptr &&
            (last.key == key || (last.next.layout == layout_ && last.next.key == key)))
            return true;
        Slot* const* found = slotIndex_.Find(IndexKey(key));
        if (found == nullptr) return false;
        asked_ = {key, *found, layout_};
        return true;
    }
    bool HasAnyOn(uint16_t pid) const { return slotsOn_[pid] != 0; }
    // The first slot on the PID that `accept(key)` holds for.
    template <class Accept>
    const SlotKey* FindOn(uint16_t pid, Accept accept) const {
        for (auto slot = slots_.lower_bound({pid}); slot != slots_.end() && slot->first.pid == pid; ++slot) {
            if (accept(slot->first)) return &slot->first;
        }
        return nullptr;
    }
    // Leaves `property` alone when the PID has no slot.
    void Classify(uint16_t pid, _PID_Property_t_& property) const;

    const std::set<SlotKey>& Announced() const { return announced_; }
    // Whether an announced table, other than a CA message, lies on the PID.
    bool Follows(uint16_t pid) const { return followed_[pid] != 0; }
    // Adds the PIDs that the store began or ceased to follow since the last call.
    void TakeRerouted(std::vector<uint16_t>& pids) {
        pids.insert(pids.end(), rerouted_.begin(), rerouted_.end());
        rerouted_.clear();
    }
    // Changes when a slot is opened or closed.
    uint32_t Revision() const { return revision_; }
    void CopyHistory(_TABLE_HISTORY_INFORMATION_t_& copy) const;

private:
    // Where the intervals of a table's sections, and of its first sections, are kept, and where the monitor
    // awaits it.
    struct RepetitionUnits {
        RepetitionHistories::Handle table;
        RepetitionHistories::Handle section;
        size_t watch = SIZE_MAX;
    };
    struct Slot;
    // The slot that took the section after one of this slot's last time, as a carousel sends its tables in
    // the same order each round; good while no slot has been opened or closed since.
    struct Successor {
        SlotKey key;
        Slot* slot = nullptr;
        uint64_t layout = 0;
    };
    // A table of the store, with the arrivals that it measures. What a repetition reads comes first.
    struct Slot {
        Slot(const SlotKey& key, SectionPool& pool) : versions(key.pid, key.tableId, key.extension, pool) {}

        RepetitionUnits units;
        Successor next;
        TableVersions versions;
        // Of the sub-tables that have a minimum interval, by table_id_extension: they go with the slot.
        std::unordered_map<uint16_t, StreamTime> arrivals;
        size_t order = 0;  // its place in inOrder_
    };

    void Close(const SlotKey& key);
    bool CheckHeader(const SlotKey& key, const Section& section);
    // `isKnown`: the section is one whose CRC was found right before.
    bool CheckCrc(const SlotKey& key, const TableSection& section, bool isKnown);
    Slot& OpenSlot(const SlotKey& key);
    // Found by the successor of the slot that the section before on its PID went to, where that tells.
    Slot* FindSlot(const SlotKey& key);
    std::optional<TableChange> Keep(const SlotKey& key, TableVersions& slot, const TableSection& section);
    // `slot`: the table's, if the store keeps it.
    void NoteArrival(const SlotKey& key, const TableSection& section, Slot* slot);
    TableChange Publish(const SlotKey& key, TableVersions::SubTable& subTable, const TableSection& section);
    void LogFailure(const SlotKey& key, int64_t position);
    // Once for each table that the full pool turns away.
    void LogRefusal(const SlotKey& key, const TableSection& section);
    void FreeHistory();
    // For a table that the standards require: EIT and ETT sub-tables give way to it.
    void MakeRoomFor(const SlotKey& key);

    TableContext context_;
    SectionPool pool_;
    // A PAT of thousands of programs opens their slots at once; drawn from blocks that grow, rather than
    // each from the heap, they cost the getters who wait for the PAT milliseconds less.
    std::pmr::unsynchronized_pool_resource slotMemory_;
    std::pmr::map<SlotKey, Slot> slots_{&slotMemory_};
    // The same slots, for the sections, which need no order.
    static constexpr uint64_t IndexKey(const SlotKey& key) {
        return uint64_t{key.pid} << 40 | uint64_t{key.tableId} << 32 | static_cast<uint32_t>(key.extension);
    }
    KeyIndex<Slot*> slotIndex_;
    // The slots in the order of their opening, which the history keeps; a closed one leaves a gap until
    // the gaps are half of it, so that a PAT that drops thousands of programs costs no more than they.
    std::vector<Slot*> inOrder_;
    size_t gaps_ = 0;
    std::set<SlotKey> announced_;
    std::vector<uint32_t> followed_ = std::vector<uint32_t>(kPidCount);
    std::vector<uint32_t> slotsOn_ = std::vector<uint32_t>(kPidCount);
    // The first slot of each PID in the order of the keys, or null, for Classify, which the tables of the
    // PIDs ask for every PID whenever the slots change.
    std::vector<const SlotKey*> firstOn_ = std::vector<const SlotKey*>(kPidCount);
    std::vector<uint16_t> rerouted_;
    // The slot that each PID's last section went to, as a carousel sends the sections of a sub-table in a
    // row; forgotten when the slot closes.
    struct LastSlot {
        SlotKey key;
        Slot* slot = nullptr;
        // The slot's own, kept here as well: among thousands of tables, the PID's section after comes when
        // the slot has left the cache.
        Successor next;
    };
    std::vector<LastSlot> lastSlots_ = std::vector<LastSlot>(kPidCount);
    // The slot that Has found last in the index, which Take mostly asks for next: while thousands of tables
    // open, the successors are never good.
    mutable Successor asked_;
    // A sub-table by PID, table_id and table_id_extension.
    static constexpr uint64_t SubTableKey(uint16_t pid, uint8_t tableId, uint16_t extension) {
        return uint64_t{pid} << 24 | uint64_t{tableId} << 16 | extension;
    }
    uint32_t revision_ = 0;
    // Changes when a slot is opened or closed, and never comes back to a value.
    uint64_t layout_ = 1;
    // For the arrivals of sections that no slot takes.
    RepetitionUnits strayUnits_;
    std::unordered_set<uint64_t, KeyHash> refused_;
    uint32_t nextSweepSerial_ = 0;
};

// Slots of these table_ids take no sections: they only mark the PIDs of ECMs and EMMs.
constexpr uint8_t kEcmTableId = 0x80;
constexpr uint8_t kEmmTableId = 0x82;

}  // namespace strevan
