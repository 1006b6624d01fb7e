// The intervals at which tables, or sections, of each kind arrive.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>

#include "common/key_hash.h"
#include "queldo_control/include/histories.h"
#include "queldo_control/packets/stream_time.h"

namespace strevan {

class RepetitionHistories {
public:
    // Returns the interval in 27 MHz ticks, if the arrival before lies on the same time line.
    std::optional<int64_t> Arrive(uint16_t pid, uint8_t tableId, uint32_t extension, StreamTime time);

    // Without an extension, the oldest of that PID and table_id.
    const _TABLE_REPETITION_Unit_t_* Find(uint16_t pid, uint8_t tableId,
                                          std::optional<uint32_t> extension = std::nullopt) const;

    void Forget(uint16_t pid, uint8_t tableId, uint32_t extension) {
        units_.erase(KeyOf(pid, tableId, extension));
        index_.erase(KeyOf(pid, tableId, extension));
    }
    void Clear() {
        units_.clear();
        index_.clear();
    }
    void ClearExtremes();

private:
    struct Unit {
        _TABLE_REPETITION_Unit_t_ history;
        StreamTime last;
        uint64_t serial = 0;
    };

    // In the order of PID, table_id and extension, which one comparison tells.
    static constexpr uint64_t KeyOf(uint16_t pid, uint8_t tableId, uint32_t extension) {
        return uint64_t{pid} << 40 | uint64_t{tableId} << 32 | extension;
    }

    std::map<uint64_t, Unit> units_;
    // The same units, for the arrivals, which need no order.
    std::unordered_map<uint64_t, Unit*, KeyHash> index_;
    uint64_t nextSerial_ = 0;
};

}  // namespace strevan
