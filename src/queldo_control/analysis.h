// The stages that a buffer goes through, and all that they have learnt in one run.
#pragma once

#include "queldo_control/input/input_slot.h"
#include "queldo_control/monitor/unreferenced_pids.h"
#include "queldo_control/packets/pid_table.h"

namespace strevan {

class Analysis {
public:
    Analysis(const _QUELDO_CONFIG_t& config, EventLogger& log);

    // The first stage. The result lasts as long as the slot's bytes.
    const Pass& Packetize(InputSlot& slot);
    // All the others. `pause` is called between them, and within the long ones, where every record is whole.
    void Examine(const Pass& pass, const std::function<void()>& pause = {});
    void ClearAlarms();

    TrMonitor monitor;
    UnitStore units;
    RepetitionHistories tableRepetitions;
    RepetitionHistories sectionRepetitions;
    TimingHistories timing{monitor};
    EsManager streams{units};
    TableStage tables;
    PidTable pids;

private:
    Packetizer packetizer_;
    UnreferencedPids unreferenced_{tables, monitor};
    Bytes leftover_;
};

}  // namespace strevan
