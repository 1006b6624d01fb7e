#include "queldo_control/monitor/repetition_histories.h"

#include <utility>

namespace strevan {
namespace {

constexpr size_t kMaxUnits = 8192;

}  // namespace

std::optional<int64_t> RepetitionHistories::Arrive(uint16_t pid, uint8_t tableId, uint32_t extension,
                                                   StreamTime time) {
    const uint64_t key = KeyOf(pid, tableId, extension);
    auto found = index_.find(key);
    if (found == index_.end()) {
        if (units_.size() == kMaxUnits) return std::nullopt;
        Unit& added =
            units_.emplace(key, Unit{{{}, pid, tableId, extension}, {}, nextSerial_++}).first->second;
        found = index_.emplace(key, &added).first;
    }
    Unit& unit = *found->second;
    const auto interval = ElapsedTicks(std::exchange(unit.last, time), time);
    if (interval) unit.history.Add(WholeMs(*interval));
    return interval;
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
