#include "queldo_control/monitor/unreferenced_pids.h"

namespace strevan {

void UnreferencedPids::BeforeTables(const Pass& pass) {
    suspects_.clear();
    if (pass.packets.empty() || !tables_.KnowsAllPrograms()) return;
    monitor_.PassUnreferenced();
    for (const PidTally& tally : pass.tallies) {
        const PacketRecord& packet = *tally.first;
        if (!IsReferenced(packet.pid)) suspects_.push_back({packet.pid, pass.PositionOf(packet)});
    }
}

void UnreferencedPids::AfterTables() {
    for (const Suspect& suspect : suspects_) {
        if (!IsReferenced(suspect.pid)) monitor_.ReportUnreferenced(suspect.pid, suspect.position);
    }
}

bool UnreferencedPids::IsReferenced(uint16_t pid) const {
    const _PID_Property_t_ property = tables_.Classify(pid);
    return pid <= kTsdtPid || property.kind != PidKind::Unknown || property.carriesPcr;
}

}  // namespace strevan
