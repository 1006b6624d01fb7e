// The versions of one table: those in force, which are collected for the parser, and the history of all.
#pragma once

#include <map>

#include "queldo_control/include/table_history.h"
#include "queldo_control/tables/section_assembler.h"
#include "queldo_control/tables/table_traits.h"

namespace strevan {

using SectionList = std::vector<std::shared_ptr<const Bytes>>;

// A section with its header read.
struct TableSection {
    TableSection(const TableTraits& tableTraits, const Section& whole);

    const TableTraits& traits;
    const Section& section;
    TableVersion version;  // without sections
    uint16_t extension;
    uint32_t subTable;
    uint8_t number = 0;
    bool damaged = false;

    bool IsInForce() const { return !damaged && version.currentNext != 0; }
};

// What the tables of a store share. A section has at most 4,096 bytes, so the pool holds at most 256 MiB.
struct SectionPool {
    static constexpr size_t kCapacity = 65'536;

    size_t used = 0;
    uint32_t nextSerial = 1;
};

class TableVersions {
public:
    struct SubTable {
        TableVersion collected;
        uint16_t extension = kNoExtension;
        SectionList parsed;
        std::optional<uint32_t> unitKey;  // once it has a unit
        // The bytes of each section of `collected`, empty where none came: most sections repeat one of
        // them, and are compared with it without a look at the shared buffer that holds it.
        std::vector<ByteSpan> kept;
    };

    enum class Outcome { Repetition, Stored, PoolFull };

    TableVersions(uint16_t pid, uint8_t tableId, uint16_t extension, SectionPool& pool)
        : history_{pid, tableId, extension}, pool_(pool) {}
    ~TableVersions();
    TableVersions(const TableVersions&) = delete;
    TableVersions& operator=(const TableVersions&) = delete;

    Outcome Take(const TableSection& section);
    // Whether the section is in force already, byte for byte; Take would find it a repetition.
    bool Repeats(const TableSection& section) const;
    // The sections of a sub-table in force; empty while one is missing.
    SectionList CompleteSections(const SubTable& subTable) const;
    std::map<uint32_t, SubTable>& SubTables() { return subTables_; }
    // The units of the sub-tables that have dropped out of the history since the last call.
    std::vector<uint32_t> TakeRetiredUnits() { return std::exchange(retiredUnits_, {}); }

    // The serials of the versions that no sub-table is collected in: history that may go to make room.
    std::vector<uint32_t> PastVersions() const;
    void DropVersion(uint32_t serial);
    // Gives up the oldest version, and the sub-tables in force in it, to a table that must be kept.
    // Returns false when there was none.
    bool GiveWay();

    const TableSlot& History() const { return history_; }
    std::shared_ptr<const TableSlot> Snapshot() const;

private:
    // Of the last that Repeats found, which the sections of a sub-table ask for in a row.
    const SubTable* FindSubTable(uint32_t key) const;
    Outcome TakeInForce(const TableSection& section);
    Outcome TakeAside(const TableSection& section);
    bool MakeRoom(const TableSection& section);
    TableVersion& Append(const TableVersion& version, const TableSection& cause);
    void DropOldest(const TableSection& cause);
    void Put(TableVersion& version, const TableSection& section);

    TableSlot history_;
    SectionPool& pool_;
    // The sub-table that Repeats found last, if it has not been erased since.
    mutable const std::pair<const uint32_t, SubTable>* lastFound_ = nullptr;
    std::map<uint32_t, SubTable> subTables_;
    std::vector<uint32_t> retiredUnits_;
    mutable std::shared_ptr<const TableSlot> snapshot_;
};

}  // namespace strevan
