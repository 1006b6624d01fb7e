// Follows the PIDs of DVB's service information (EN 300 468, 5.1.3).
#pragma once

#include "queldo_control/tables/table_store.h"

namespace strevan {

class SiManager {
public:
    static constexpr uint16_t kSectionPids[] = {kNitPid, kSdtPid, kEitPid, kRstPid,
                                                kTdtPid, kRntPid, kDitPid, kSitPid};

    explicit SiManager(const TableContext& context) : context_(context), store_(context) {}

    void Take(const Section& section);
    void TakeMip(const Pass& pass, const PacketRecord& packet);
    void SetRelatedContent(const std::set<SlotKey>& slots);
    void Classify(uint16_t pid, _PID_Property_t_& property) const;

    const TableStore& Store() const { return store_; }
    TableStore& Store() { return store_; }

private:
    TableContext context_;
    TableStore store_;
};

}  // namespace strevan
