#include "queldo_control/monitor/unreferenced_pids.h"

namespace strevan {
namespace {

// ETSI TR 101 290, 5.2.3: the PIDs below 0x0020 are assigned by ISO/IEC 13818-1 and EN 300 468, or reserved,
// whatever the tables announce and whichever tables are analysed.
constexpr uint16_t kLastAssignedPid = 0x001F;

}  // namespace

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

bool UnreferencedPids::IsReferenced(uint16_t pid) {
    if (pid <= kLastAssignedPid) return true;
    const uint32_t revision = tables_.Revision() + 1;
    if (std::exchange(knownAt_[pid], revision) != revision) {
        const _PID_Property_t_ property = tables_.Classify(pid);
        referenced_[pid] = property.kind != PidKind::Unknown || property.carriesPcr;
    }
    return referenced_[pid];
}

}  // namespace strevan
