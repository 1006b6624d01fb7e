// The intervals at which tables, or sections, of each kind arrive.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "common/key_hash.h"
#include "queldo_control/include/histories.h"
#include "queldo_control/packets/stream_time.h"
#include "queldo_control/tables/key_index.h"

namespace strevan {

class RepetitionHistories {
    struct Unit;

public:
    // The unit of an arrival, kept for the next of its kind by whoever sends them; good until a unit is
    // forgotten. It keeps a unit refused as well: until one goes, there is no room for it.
    class Handle {
        friend class RepetitionHistories;
        uint64_t key_ = 0;
        Unit* unit_ = nullptr;
        uint64_t generation_ = 0;  // never that of the histories while it has not been set
    };

    // Returns the interval in 27 MHz ticks, if the arrival before lies on the same time line.
    // Inline, as it is called for every section.
    std::optional<int64_t> Arrive(Handle& handle, uint16_t pid, uint8_t tableId, uint32_t extension,
                                  StreamTime time) {
        const uint64_t key = KeyOf(pid, tableId, extension);
        if (handle.key_ != key || handle.generation_ != generation_) {
            handle.key_ = key;
            handle.unit_ = FindOrAdd(key, pid, tableId, extension);
            handle.generation_ = generation_;
        }
        Unit* unit = handle.unit_;
        if (unit == nullptr) return std::nullopt;
        const StreamTime before = std::exchange(unit->last, time);
        if (time.epoch == StreamTime::kNoEpoch || before.epoch != time.epoch) return std::nullopt;
        const int64_t interval = std::max<int64_t>(time.ticks - before.ticks, 0);
        unit->history.Add(WholeMs(interval));
        return interval;
    }
    // What the next arrival through the handle will read, to be fetched while other work is done; null
    // while the handle is not good.
    std::array<const void*, 2> LinesOf(const Handle& handle) const {
        if (handle.unit_ == nullptr || handle.generation_ != generation_) return {};
        return {&handle.unit_->last, &handle.unit_->history.head};
    }

    // Without an extension, the oldest of that PID and table_id.
    const _TABLE_REPETITION_Unit_t_* Find(uint16_t pid, uint8_t tableId,
                                          std::optional<uint32_t> extension = std::nullopt) const;

    void Forget(uint16_t pid, uint8_t tableId, uint32_t extension);
    void Clear();
    void ClearExtremes();

private:
    struct Unit {
        _TABLE_REPETITION_Unit_t_ history;
        StreamTime last;
        uint64_t serial = 0;
        size_t entry = 0;  // its place in entries_
    };
    // What a search for the oldest of a PID and table_id reads, without the units themselves.
    struct Entry {
        uint64_t key;
        uint64_t serial;
        Unit* unit;
    };
    // The units are made in blocks, as the first PMTs of thousands of programs each bring two at once; one
    // that goes is made again in its place.
    static constexpr size_t kBlockUnits = 64;
    struct FreeBlock {
        void operator()(Unit* block) const { std::allocator<Unit>().deallocate(block, kBlockUnits); }
    };

    Unit* FindOrAdd(uint64_t key, uint16_t pid, uint8_t tableId, uint32_t extension);
    Unit* MakeUnit();
    void Drop(Unit* unit);

    static constexpr uint64_t KeyOf(uint16_t pid, uint8_t tableId, uint32_t extension) {
        return uint64_t{pid} << 40 | uint64_t{tableId} << 32 | extension;
    }

    std::vector<std::unique_ptr<Unit, FreeBlock>> blocks_;
    size_t madeInLast_ = kBlockUnits;  // of the last block, the units ever made in it
    std::vector<Unit*> free_;
    // The units in no order, each where its `entry` says.
    std::vector<Entry> entries_;
    KeyIndex<Unit*> index_;
    uint64_t nextSerial_ = 0;
    // Changes whenever a unit goes, which the handles then no longer point to.
    uint64_t generation_ = 1;
};

}  // namespace strevan
