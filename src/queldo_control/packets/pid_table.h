// Counts the packets of every PID, reports their errors, and turns the counts into bit rates.
#pragma once

#include <array>
#include <memory>

#include "queldo_control/include/bitrates.h"
#include "queldo_control/packets/pass.h"
#include "queldo_control/tables/table_stage.h"

namespace strevan {

class PidTable {
public:
    PidTable(const TableContext& context, const TableStage& tables);

    void Update(const Pass& pass);
    // Forgets the continuity errors and the PIDs that nothing announces.
    void ClearAlarms();
    void CopyTo(TS_BITRATE_Total_u& copy) const;

private:
    // What lies behind published figures.
    struct Meter {
        uint32_t packets = 0;   // of the interval under way
        uint32_t averaged = 0;  // intervals in the average
    };
    struct Entry {
        BitratePidEntry shown;
        Meter meter;
        bool markedScrambled = false;
    };
    struct Group {
        BitrateGroup shown;
        Meter meter;
    };
    // Two passes.
    struct Interval {
        int passes = 0;
        int64_t nominalTicks = 0;
        // Of the passes that have a time line.
        double timedTicks = 0;
        int64_t timedBytes = 0;
        int64_t bytes = 0;
    };

    void Count(const Pass& pass, const PidTally& tally);
    void Report(const PacketRecord& packet, int64_t position);
    void CheckScrambledWithoutCat(const Pass& pass);
    Entry& AddEntry(uint16_t pid);
    Entry* EntryOf(uint16_t pid) { return indexOf_[pid] != kNoEntry ? &entries_[indexOf_[pid]] : nullptr; }
    // Puts the entries that a pass added in their places.
    void SortEntries();
    void IndexEntries();
    void EndInterval();
    void Measure(Meter& meter, BitrateFigures& figures, double ticks) const;
    void Regroup();
    void DropUnknownPids();

    TableContext context_;
    const TableStage& tables_;
    uint32_t tablesRevision_ = 0;
    bool groupsAreStale_ = false;

    static constexpr uint16_t kNoEntry = UINT16_MAX;

    // In ascending PID, but for those that the pass under way added.
    std::vector<Entry> entries_;
    bool entriesAreSorted_ = true;
    std::array<uint16_t, kPidCount> indexOf_;
    std::vector<Group> groups_;
    BitrateTotals totals_;
    Meter totalMeter_;
    Interval interval_;
};

}  // namespace strevan
