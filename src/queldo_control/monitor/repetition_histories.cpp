#include "queldo_control/monitor/repetition_histories.h"

namespace strevan {
namespace {

constexpr size_t kMaxUnits = 8192;

}  // namespace

RepetitionHistories::Unit* RepetitionHistories::FindOrAdd(uint64_t key, uint16_t pid, uint8_t tableId,
                                                          uint32_t extension) {
    auto found = index_.find(key);
    if (found == index_.end()) {
        if (units_.size() == kMaxUnits) return nullptr;
        Unit& added =
            units_.emplace(key, Unit{{{}, pid, tableId, extension}, {}, nextSerial_++}).first->second;
        found = index_.emplace(key, &added).first;
    }
    return found->second;
}

const _TABLE_REPETITION_Unit_t_* RepetitionHistories::Find(uint16_t pid, uint8_t tableId,
                                                           std::optional<uint32_t> extension) const {
    const auto first = units_.lower_bound(KeyOf(pid, tableId, extension.value_or(0)));
    const auto last = units_.upper_bound(KeyOf(pid, tableId, extension.value_or(UINT32_MAX)));
    const auto oldest =
        std::ranges::min_element(first, last, {}, [](const auto& item) { return item.second.serial; });
    return oldest != last ? &oldest->second.history : nullptr;
}

void RepetitionHistories::ClearExtremes() {
    for (auto& [key, unit] : units_) {
        unit.history.ClearExtremes();
    }
}

}  // namespace strevan
