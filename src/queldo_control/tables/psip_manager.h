// Follows the base PID of ATSC A/65 and the tables that its MGT announces.
#pragma once

#include "queldo_control/tables/table_store.h"

namespace strevan {

class PsipManager {
public:
    explicit PsipManager(const TableContext& context);

    // Returns whether the PIDs that are announced may have changed.
    bool Take(const Section& section);
    void Classify(uint16_t pid, _PID_Property_t_& property) const;

    const TableStore& Store() const { return store_; }
    TableStore& Store() { return store_; }

private:
    std::optional<SlotKey> SlotFor(const Section& section) const;
    void ApplyMgt(const MgtRecord& mgt);

    TrMonitor& monitor_;
    TableStore store_;
    std::map<uint16_t, uint16_t> tableTypes_;  // the first for each PID
};

}  // namespace strevan
