#include "kvt2api/standards/atsc_mh.h"

#include <algorithm>

#include "common/transport_stream.h"
#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/include/kvt_types.h"

namespace strevan {
namespace {

using Parade = CAtscM_API::Parade;

// A/153: a group takes 118 of the 156 packets of its slot.
constexpr double kGroupBitRate = kAtscBitRate * 118.0 / 156 / CAtscM_API::kSlots;

bool HasSecondary(const Parade& parade) {
    return parade.u1_RsFrameMode == 1;
}

bool Carries(const Parade& parade, uint32_t ensemble) {
    return parade.b_InUse && (parade.u1_PrimaryEnsemble == ensemble ||
                              (HasSecondary(parade) && parade.u1_SecondaryEnsemble == ensemble));
}

uint32_t CheckAlone(const Parade& parade) {
    const auto isEnsemble = [](uint8_t index) {
        return index < CAtscM_API::kEnsembles || index == Parade::kNoEnsemble;
    };
    const auto rates = std::ranges::minmax(parade.u1a_ScccCodeRate);
    if (parade.u1_ParadeID > 127 || parade.u1_NOG < 1 || parade.u1_NOG > 8 || parade.u1_PRC < 1 ||
        parade.u1_PRC > 7 || parade.u1_RsFrameMode > 1 || parade.u1_ScccBlockMode > 1 || rates.max > 1 ||
        parade.u1_PrimaryRsCode > 2 || parade.u1_SecondaryRsCode > 2 ||
        !isEnsemble(parade.u1_PrimaryEnsemble) || !isEnsemble(parade.u1_SecondaryEnsemble)) {
        return CAtscM_API::kBadValue;
    }
    // A parade that is not in use may pass through any combination on its way to a valid one.
    if (!parade.b_InUse) return KVT_OK;
    if (parade.u1_ScccBlockMode == 1 && (HasSecondary(parade) || rates.min != rates.max))
        return CAtscM_API::kBadCombination;
    if (parade.u1_PrimaryEnsemble == Parade::kNoEnsemble) return CAtscM_API::kNoEnsemble;
    if (!HasSecondary(parade)) return KVT_OK;
    if (parade.u1_SecondaryEnsemble == Parade::kNoEnsemble) return CAtscM_API::kNoEnsemble;
    return parade.u1_SecondaryEnsemble == parade.u1_PrimaryEnsemble ? CAtscM_API::kSecondaryTaken : KVT_OK;
}

}  // namespace

CAtscM_API::CAtscM_API() {
    for (uint32_t index = 0; index < kParades; ++index) {
        ChangeParade(index, [index](Parade& parade) { parade.u1_ParadeID = index; });
    }
}

uint32_t CAtscM_API::CheckAmongOthers(const Parade& parade) const {
    for (const Parade& other : parades_) {
        if (&other == &parade || !other.b_InUse) continue;
        if (other.u1_ParadeID == parade.u1_ParadeID) return kIdClash;
        if (Carries(other, parade.u1_PrimaryEnsemble)) return kPrimaryTaken;
        if (HasSecondary(parade) && Carries(other, parade.u1_SecondaryEnsemble)) return kSecondaryTaken;
    }
    return GetParadeSummaryInfo().u4_TotalNOG > GetAvailableTotalNog() ? kTooManyGroups : KVT_OK;
}

uint32_t CAtscM_API::ChangeParade(uint32_t index, const std::function<void(Parade&)>& change) {
    if (index >= kParades) return KVT_FAILED;
    Parade& parade = parades_[index];
    const Parade before = parade;
    change(parade);
    uint32_t result = CheckAlone(parade);
    if (result == KVT_OK && parade.b_InUse) result = CheckAmongOthers(parade);
    if (result != KVT_OK) parade = before;
    parade.u4_BitRate = Rounded(parade.u1_NOG * kGroupBitRate / parade.u1_PRC);
    return result;
}

ATSCM_API_Parade_Infomation_SummaryTotal_u CAtscM_API::GetParadeSummaryInfo() const {
    ATSCM_API_Parade_Infomation_SummaryTotal_u total{};
    for (const Parade& parade : parades_) {
        if (!parade.b_InUse) continue;
        ++total.u4_Parades;
        total.u4_TotalNOG += parade.u1_NOG;
        total.u4_BitRate += parade.u4_BitRate;
    }
    return total;
}

ATSCM_API_Ensemble_Infomation_u CAtscM_API::GetEnsembleInfo(uint32_t ensemble) const {
    for (const Parade& parade : parades_) {
        if (Carries(parade, ensemble))
            return {.u1_Mode = parade.u1_PrimaryEnsemble != ensemble, .u1_Status = 1};
    }
    return {};
}

// A/153: the groups are spread over the slots in this order, parade after parade.
std::array<int, CAtscM_API::kSlots> CAtscM_API::GetSlotStatus() const {
    constexpr int kSlotOfGroup[kSlots] = {0, 4, 8, 12, 2, 6, 10, 14, 1, 5, 9, 13, 3, 7, 11, 15};
    std::array<int, kSlots> slots{};
    slots.fill(-1);
    size_t group = 0;
    for (uint32_t index = 0; index < kParades; ++index) {
        for (int i = 0; parades_[index].b_InUse && i < parades_[index].u1_NOG; ++i) {
            slots[kSlotOfGroup[group++]] = static_cast<int>(index);
        }
    }
    return slots;
}

uint32_t CAtscM_API::GroupsBeside(uint32_t mainBitRate) {
    return std::min(kSlots, Truncated((kAtscBitRate - std::min(mainBitRate, kAtscBitRate)) / kGroupBitRate));
}

uint32_t CAtscM_API::GetLegacyBitRate() const {
    return mainStream_ ? Rounded(mainStream_->bitRate) : 0;
}

uint32_t CAtscM_API::SetMainTSPath(const std::filesystem::path& path) {
    auto file = AnalyseSourceFile(path);
    if (!file) return kUnusableMainStream;
    if (useLegacy_ && GetParadeSummaryInfo().u4_TotalNOG > GroupsBeside(Rounded(file->bitRate)))
        return kTooManyGroups;
    tsId = file->transportStreamId;
    mainStream_ = std::move(file);
    return KVT_OK;
}

void CAtscM_API::RemoveTs() {
    useLegacy_ = false;
    mainStream_.reset();
}

uint32_t CAtscM_API::SetUseLegacy(bool use) {
    if (use && !mainStream_) return kNoMainStream;
    if (use && GetParadeSummaryInfo().u4_TotalNOG > GroupsBeside(GetLegacyBitRate())) return kTooManyGroups;
    return Set(useLegacy_, use);
}

}  // namespace strevan
