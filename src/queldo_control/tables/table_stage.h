// Routes packets to the section assemblers of their PIDs, and sections to the managers of the analysis mode.
#pragma once

#include <functional>

#include "queldo_control/tables/psi_manager.h"
#include "queldo_control/tables/psip_manager.h"
#include "queldo_control/tables/si_manager.h"

namespace strevan {

class TableStage {
public:
    TableStage(const TableContext& context, EsManager& streams, TimingHistories& timing);

    // `pause` is called after each packet that carries sections, where every record is whole.
    void Update(const Pass& pass, const std::function<void()>& pause = {});

    _PID_Property_t_ Classify(uint16_t pid) const;
    _PID_Property_t_ ClassifyByPsi(uint16_t pid) const { return psi_.Classify(pid); }
    // Changes whenever Classify or Programs may have.
    uint32_t Revision() const;
    const std::vector<ProgramInfo>& Programs() const { return psi_.Programs(); }
    bool KnowsAllPrograms() const { return psi_.KnowsAllPrograms(); }

    const TableStore& PsiStore() const { return psi_.Store(); }
    // The store that keeps this table_id in that mode; null when there is none.
    const TableStore* StoreOf(uint8_t tableId, _QUELDO_ANALYZE_MODE_e mode) const;

private:
    enum class Route : uint8_t { None, Sections, Mip };

    // The reader found the packets, or the packetizer read their headers, but a buffer outgrows the cache
    // before its sections are looked at: the packets of sections this many ahead are fetched while one is
    // taken, however many other packets lie between them.
    static constexpr size_t kFetchAhead = 16;
    // Finds the first packet from `from` on that has a route, and fetches it; returns its index, or the
    // number of packets when there is none.
    size_t FindRouted(std::span<const PacketRecord> packets, size_t from) const;
    void Take(const Section& section);
    // After the tables announced have changed.
    void Reroute();
    void Reroute(std::span<const uint16_t> pids);
    Route RouteOf(uint16_t pid) const;

    const _QUELDO_ANALYZE_MODE_e mode_;
    PsiManager psi_;
    PsipManager psip_;
    SiManager si_;
    uint32_t changes_ = 0;
    std::array<Route, kPidCount> routes_{};
    // Never freed: the section that one delivers may end its own route.
    std::array<std::unique_ptr<SectionAssembler>, kPidCount> assemblers_;
};

}  // namespace strevan
