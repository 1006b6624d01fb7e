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
    const uint32_t revision = tables_.Revision() + 1;
    for (const PidTally& tally : pass.tallies) {
        const PacketRecord& packet = *tally.first;
        if (!IsReferenced(packet.pid, revision)) suspects_.push_back({packet.pid, pass.PositionOf(packet)});
    }
}

void UnreferencedPids::AfterTables() {
    const uint32_t revision = tables_.Revision() + 1;
    for (const Suspect& suspect : suspects_) {
        if (!IsReferenced(suspect.pid, revision)) monitor_.ReportUnreferenced(suspect.pid, suspect.position);
    }
}

inline bool UnreferencedPids::IsReferenced(uint16_t pid, uint32_t revision) {
    if (pid <= kLastAssignedPid) return true;
    if (std::exchange(knownAt_[pid], revision) != revision) {
        const _PID_Property_t_ property = tables_.Classify(pid);
        referenced_[pid] = property.kind != PidKind::Unknown || property.carriesPcr;
    }
    return referenced_[pid];
}

}  // namespace strevan
