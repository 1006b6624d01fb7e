// The intervals at which tables, or sections, of each kind arrive.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "common/key_hash.h"
#include "queldo_control/include/histories.h"
#include "queldo_control/packets/stream_time.h"

namespace strevan {

class RepetitionHistories {
public:
    // Returns the interval in 27 MHz ticks, if the arrival before lies on the same time line.
    // Inline, as it is called for every section.
    std::optional<int64_t> Arrive(uint16_t pid, uint8_t tableId, uint32_t extension, StreamTime time) {
        const uint64_t key = KeyOf(pid, tableId, extension);
        Unit* unit = last_ != nullptr && lastKey_ == key ? last_ : FindOrAdd(key, pid, tableId, extension);
        if (unit == nullptr) return std::nullopt;
        const StreamTime before = std::exchange(unit->last, time);
        if (time.epoch == StreamTime::kNoEpoch || before.epoch != time.epoch) return std::nullopt;
        const int64_t interval = std::max<int64_t>(time.ticks - before.ticks, 0);
        unit->history.Add(WholeMs(interval));
        return interval;
    }

    // Without an extension, the oldest of that PID and table_id.
    const _TABLE_REPETITION_Unit_t_* Find(uint16_t pid, uint8_t tableId,
                                          std::optional<uint32_t> extension = std::nullopt) const;

    void Forget(uint16_t pid, uint8_t tableId, uint32_t extension) {
        units_.erase(KeyOf(pid, tableId, extension));
        index_.erase(KeyOf(pid, tableId, extension));
        last_ = nullptr;
    }
    void Clear() {
        units_.clear();
        index_.clear();
        last_ = nullptr;
    }
    void ClearExtremes();

private:
    struct Unit {
        _TABLE_REPETITION_Unit_t_ history;
        StreamTime last;
        uint64_t serial = 0;
    };

    Unit* FindOrAdd(uint64_t key, uint16_t pid, uint8_t tableId, uint32_t extension);

    // In the order of PID, table_id and extension, which one comparison tells.
    static constexpr uint64_t KeyOf(uint16_t pid, uint8_t tableId, uint32_t extension) {
        return uint64_t{pid} << 40 | uint64_t{tableId} << 32 | extension;
    }

    std::map<uint64_t, Unit> units_;
    // The same units, for the arrivals, which need no order.
    std::unordered_map<uint64_t, Unit*, KeyHash> index_;
    // The unit of the last arrival: the sections of one kind mostly come in a row.
    uint64_t lastKey_ = 0;
    Unit* last_ = nullptr;
    uint64_t nextSerial_ = 0;
};

}  // namespace strevan
