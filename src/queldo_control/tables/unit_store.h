// The parsed tables and stream headers that the engine publishes.
#pragma once

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "queldo_control/include/units.h"

namespace strevan {

// The owner's copy of the store. Records are immutable, so it shares them.
struct UnitSnapshot {
    _TABLE_ES_Info_t info;
    std::vector<std::shared_ptr<const _TABLE_ES_Data_Unit_t>> data;
    std::vector<uint64_t> serials;
};

class UnitStore {
public:
    struct Identity {
        uint16_t pid;
        UnitKind kind;
        uint8_t id;
        uint32_t key = 0;

        // The fields in their order, packed so that one comparison orders them, as the first PMTs of
        // thousands of programs go into the tree in turn.
        constexpr uint64_t Ordinal() const {
            return uint64_t{pid} << 48 | uint64_t{static_cast<uint8_t>(kind)} << 40 | uint64_t{id} << 32 |
                   key;
        }
        constexpr std::strong_ordering operator<=>(const Identity& other) const {
            return Ordinal() <=> other.Ordinal();
        }
        constexpr bool operator==(const Identity&) const = default;
    };

    UnitStore() = default;
    // The order of arrival points into the units.
    UnitStore(const UnitStore&) = delete;
    UnitStore& operator=(const UnitStore&) = delete;

    // There is a unit for each sub-table that a table store keeps and each stream, so the stores bound it.
    void Store(const Identity& identity, uint8_t version, _TABLE_ES_Data_Unit_t data) {
        Store(identity, version, std::make_shared<const _TABLE_ES_Data_Unit_t>(std::move(data)));
    }
    // The record is shared with whoever published it.
    void Store(const Identity& identity, uint8_t version, std::shared_ptr<const _TABLE_ES_Data_Unit_t> data);
    void StoreVersion(const Identity& identity, uint8_t version);
    void Remove(const Identity& identity);
    // Sets the scrambled flags of the PMTs that name the PID.
    void MarkScrambled(uint16_t pid);

    // Moves the flags to the snapshot, where they join those that nobody has seen yet.
    void UpdateSnapshot(UnitSnapshot& snapshot);

private:
    struct Unit {
        _TABLE_ES_Unit_t header;
        std::shared_ptr<const _TABLE_ES_Data_Unit_t> data;
        uint64_t serial = 0;  // rises with the order of arrival
    };

    struct Arrival {
        uint64_t serial;
        Unit* unit;  // null once removed
    };
    // Takes out the gaps that removed units left.
    void CloseGaps();

    std::map<Identity, Unit> units_;
    // The units in the order of their arrival, which is that of their serials. A removed unit leaves a gap
    // until the next update or until the gaps are half of it, so that removing many costs what they do.
    std::vector<Arrival> arrivals_;
    size_t gaps_ = 0;
    uint64_t nextSerial_ = 0;
};

}  // namespace strevan
