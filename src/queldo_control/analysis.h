// The stages that a buffer goes through, and all that they have learnt in one run.
#pragma once

#include "queldo_control/input/input_slot.h"
#include "queldo_control/monitor/unreferenced_pids.h"
#include "queldo_control/packets/pid_table.h"

namespace strevan {

// The stages that judge times (tables, timing, unreferenced PIDs, absences) take the packets up to the last
// PCR that times them: those after it wait for the next, so that no verdict depends on where a pass ends.
// The others take each pass whole.
class Analysis {
public:
    Analysis(const _QUELDO_CONFIG_t& config, EventLogger& log);

    // The first stage. The result lasts as long as the slot's bytes; those of the slot given before must
    // stay as they are until this call returns.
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
    // Packets whose time is not known yet. Their bytes stay in the buffer of their pass, which the reader
    // keeps as it stands until the next pass is done, and are copied only if they wait longer.
    struct Waiting {
        Bytes bytes;  // once copied
        std::vector<PacketRecord> packets;
        std::vector<PacketRecord> landmarks;
        Pass view;
        bool isCopied = false;
    };

    // Keeps the packets of `pass` from `first` on, with its bytes from there to its end.
    void Wait(const Pass& pass, size_t first);
    // The bytes of what waited since the pass before go with it: that pass's buffer is given back.
    void CopyWaiting();
    void TakeViews(const Pass* pass, size_t untimed);
    void JudgeTables(const std::function<void()>& pause = {});
    // `advanced` when the time line has: then what stays away is raised.
    void JudgeTimes(bool advanced);

    Packetizer packetizer_;
    UnreferencedPids unreferenced_{tables, monitor};
    Bytes leftover_;
    std::vector<Waiting> waiting_;
    size_t waitingCount_ = 0;
    // What the timed stages take in this pass, and where it ends.
    std::vector<Pass> views_;
    int64_t end_ = 0;
    bool endsInput_ = false;
    bool isFile_;
};

}  // namespace strevan
