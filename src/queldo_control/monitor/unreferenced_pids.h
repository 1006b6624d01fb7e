// Check 3.4 of ETSI TR 101 290: PIDs that no table announces.
#pragma once

#include <array>
#include <bitset>

#include "queldo_control/packets/pass.h"
#include "queldo_control/tables/table_stage.h"

namespace strevan {

// A PID counts when it is announced neither before nor after the tables of its buffer were taken in, so
// that streams may come and go with their PMT.
class UnreferencedPids {
public:
    UnreferencedPids(const TableStage& tables, TrMonitor& monitor) : tables_(tables), monitor_(monitor) {}

    void BeforeTables(const Pass& pass);
    void AfterTables();

private:
    struct Suspect {
        uint16_t pid;
        int64_t position;
    };

    // `revision` is that of the tables, plus one.
    bool IsReferenced(uint16_t pid, uint32_t revision);

    const TableStage& tables_;
    TrMonitor& monitor_;
    std::vector<Suspect> suspects_;
    // Classifying a PID looks through every program, so the answer is kept until the tables change: a PID
    // is known while its revision is that of the tables, plus one.
    std::array<uint32_t, kPidCount> knownAt_{};
    std::bitset<kPidCount> referenced_;
};

}  // namespace strevan
