#include "queldo_control/tables/table_stage.h"

#include <numeric>

#include "common/table_id.h"

namespace strevan {

using Mode = _QUELDO_ANALYZE_MODE_e;

TableStage::TableStage(const TableContext& context, EsManager& streams, TimingHistories& timing)
    : mode_(context.config.s4_AnalyzeMode), psi_(context, streams, timing), psip_(context), si_(context) {
    std::vector<uint16_t> pids(kPidCount);
    std::iota(pids.begin(), pids.end(), uint16_t{0});
    Reroute(pids);
}

void TableStage::Update(const Pass& pass, const std::function<void()>& pause) {
    const std::span<const PacketRecord> packets = pass.packets;
    // The packets that the stage takes, found kFetchAhead ahead of the one taken, and fetched when found.
    // Only they are looked at once found; when the routes change, those after the one taken are found anew.
    std::array<size_t, kFetchAhead> ahead{};
    size_t first = 0;
    size_t count = 0;
    size_t next = 0;  // where the search goes on
    uint32_t routesSeen = changes_;
    const auto findMore = [&] {
        for (; count < kFetchAhead; ++count) {
            next = FindRouted(packets, next);
            if (next == packets.size()) return;
            ahead[(first + count) % kFetchAhead] = next++;
        }
    };
    findMore();
    while (count > 0) {
        const PacketRecord& packet = packets[ahead[first]];
        first = (first + 1) % kFetchAhead;
        --count;
        findMore();
        const Route route = routes_[packet.pid];
        // The section that a damaged packet belongs to has lost bytes, though the counters go on.
        if (route == Route::Sections && packet.TransportError()) assemblers_[packet.pid]->Reset();
        if (route == Route::None || !packet.IsNews()) continue;
        if (route == Route::Mip) {
            si_.TakeMip(pass, packet);
        } else {
            assemblers_[packet.pid]->Feed(pass, packet);
            if (pause) pause();
        }
        if (changes_ != routesSeen) {
            routesSeen = changes_;
            next = static_cast<size_t>(&packet - packets.data()) + 1;
            count = 0;
            findMore();
        }
    }
    psi_.Settle();
}

size_t TableStage::FindRouted(std::span<const PacketRecord> packets, size_t from) const {
    while (from < packets.size() && routes_[packets[from].pid] == Route::None) {
        ++from;
    }
    // Where its payload begins, which is what the assembler reads first; a fetch of each line of the packet
    // would have more lines under way than the core keeps track of, and those over are dropped.
    if (from < packets.size()) __builtin_prefetch(packets[from].Payload().data());
    return from;
}

void TableStage::Take(const Section& section) {
    bool changed = psi_.Take(section);
    if (mode_ == Mode::Atsc) changed |= psip_.Take(section);
    if (mode_ == Mode::Dvb) {
        if (changed) si_.SetRelatedContent(psi_.RelatedContent());
        si_.Take(section);
    }
    if (changed) Reroute();
}

void TableStage::Reroute() {
    std::vector<uint16_t> pids;
    for (TableStore* store : {&psi_.Store(), &psip_.Store(), &si_.Store()}) {
        store->TakeRerouted(pids);
    }
    Reroute(pids);
}

// Only the PIDs whose tables came or went are looked at, so that a program costs the same among 10,000.
void TableStage::Reroute(std::span<const uint16_t> pids) {
    for (const uint16_t pid : pids) {
        const Route route = RouteOf(pid);
        if (route == Route::Sections && routes_[pid] != Route::Sections) {
            std::unique_ptr<SectionAssembler>& assembler = assemblers_[pid];
            if (!assembler)
                assembler =
                    std::make_unique<SectionAssembler>([this](const Section& section) { Take(section); });
            assembler->Reset();
        }
        routes_[pid] = route;
    }
    ++changes_;
}

TableStage::Route TableStage::RouteOf(uint16_t pid) const {
    if (pid == kNullPid) return Route::None;
    const bool isFixed = pid == kPatPid || pid == kCatPid || pid == kTsdtPid ||
                         (mode_ == Mode::Atsc && pid == kPsipBasePid) ||
                         (mode_ == Mode::Dvb && SiManager::IsSectionPid(pid));
    if (isFixed || psi_.Store().Follows(pid) || psip_.Store().Follows(pid) || si_.Store().Follows(pid))
        return Route::Sections;
    return mode_ == Mode::Dvb && pid == kMipPid ? Route::Mip : Route::None;
}

_PID_Property_t_ TableStage::Classify(uint16_t pid) const {
    _PID_Property_t_ property = psi_.Classify(pid);
    if (property.kind != PidKind::Unknown) return property;
    if (mode_ == Mode::Atsc) psip_.Classify(pid, property);
    if (mode_ == Mode::Dvb) si_.Classify(pid, property);
    return property;
}

uint32_t TableStage::Revision() const {
    return changes_ + psi_.Store().Revision() + psip_.Store().Revision() + si_.Store().Revision();
}

const TableStore* TableStage::StoreOf(uint8_t tableId, Mode mode) const {
    const bool isCaMessage = (tableId & 0xF0) == kEcmTableId;
    if (tableId <= TableId::Tsdt || tableId == TableId::Ait || tableId == TableId::SpliceInfo ||
        isCaMessage) {
        return &psi_.Store();
    }
    switch (mode) {
        case Mode::Dvb: return &si_.Store();
        case Mode::Atsc: return &psip_.Store();
        case Mode::Isdb: return nullptr;
        default: return &psi_.Store();
    }
}

}  // namespace strevan
