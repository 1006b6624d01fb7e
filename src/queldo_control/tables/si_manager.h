// Follows the PIDs of DVB's service information (EN 300 468, 5.1.3).
#pragma once

#include "queldo_control/tables/table_store.h"

namespace strevan {

class SiManager {
public:
    static constexpr uint16_t kSectionPids[] = {kNitPid, kSdtPid, kEitPid, kRstPid,
                                                kTdtPid, kRntPid, kDitPid, kSitPid};
    // Asked for every section: the PIDs lie between 0x0010 and 0x001F, one bit each.
    static constexpr bool IsSectionPid(uint16_t pid) {
        constexpr uint16_t kFirst = kNitPid;
        // Built at compile time from the list above, so a PID is added there alone. PID 0x0014
        // becomes bit 4.
        constexpr uint32_t kMask = [] {
            uint32_t mask = 0;
            for (const uint16_t sectionPid : kSectionPids) {
                mask |= 1U << (sectionPid - kFirst);
            }
            return mask;
        }();
        // A PID outside the window stops the build, as a shift by 32 or more is undefined.
        static_assert(std::ranges::all_of(kSectionPids, [](uint16_t sectionPid) {
            return sectionPid >= kFirst && sectionPid - kFirst < 32;
        }));
        // The order matters: the first test keeps the difference from being negative, the second
        // keeps the shift in range. PID 0x0030 gives 32 and is refused before the shift.
        return pid >= kFirst && pid - kFirst < 32 && (kMask >> (pid - kFirst) & 1) != 0;
    }

    explicit SiManager(const TableContext& context) : context_(context), store_(context) {}

    void Take(const Section& section);
    void TakeMip(const Pass& pass, const PacketRecord& packet);
    void SetRelatedContent(const std::set<SlotKey>& slots);
    void Classify(uint16_t pid, _PID_Property_t_& property) const;

    const TableStore& Store() const { return store_; }
    TableStore& Store() { return store_; }

private:
    // The copy still refers to the caller's objects, which must outlive the manager.
    TableContext context_;
    TableStore store_;
};

}  // namespace strevan
