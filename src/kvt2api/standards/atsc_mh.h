// ATSC-M/H: the parades, their place in the sub-frame, and the room that the main stream leaves them.
#pragma once

#include <array>
#include <functional>

#include "kvt2api/include/atsc_mh_types.h"
#include "kvt2api/standards/source_file.h"

namespace strevan {

class CAtscM_API {
public:
    using Parade = ATSCM_API_Parade_Infomation_u;

    static constexpr uint32_t kParades = 8;
    static constexpr uint32_t kEnsembles = 8;
    static constexpr uint32_t kSlots = 16;
    static constexpr uint32_t kFrameSize = 1'176'880;

    static constexpr uint32_t kNoEnsemble = 0x12000E;
    static constexpr uint32_t kIdClash = 0x120010;
    static constexpr uint32_t kBadValue = 0x120016;
    static constexpr uint32_t kTooManyGroups = 0x120017;
    static constexpr uint32_t kPrimaryTaken = 0x120018;
    static constexpr uint32_t kSecondaryTaken = 0x120019;
    static constexpr uint32_t kBadCombination = 0x12001A;
    static constexpr uint32_t kUnusableMainStream = 0x12001D;
    static constexpr uint32_t kNoMainStream = 0x12001E;

    CAtscM_API();

    // Null beyond the last.
    const Parade* FindParade(uint32_t index) const { return index < kParades ? &parades_[index] : nullptr; }
    // A change that the parade, or the signal as a whole, cannot take is refused and leaves all as it was.
    uint32_t ChangeParade(uint32_t index, const std::function<void(Parade&)>& change);

    ATSCM_API_Parade_Infomation_SummaryTotal_u GetParadeSummaryInfo() const;
    ATSCM_API_Ensemble_Infomation_u GetEnsembleInfo(uint32_t ensemble) const;
    // The index of the parade in each slot of a sub-frame, or -1.
    std::array<int, kSlots> GetSlotStatus() const;
    uint32_t GetAvailableTotalNog() const { return GroupsBeside(useLegacy_ ? GetLegacyBitRate() : 0); }

    uint32_t SetMainTSPath(const std::filesystem::path& path);
    std::filesystem::path GetMainTSPath() const { return mainStream_ ? mainStream_->path : ""; }
    void RemoveTs();
    uint32_t SetUseLegacy(bool use);
    bool GetUseLegacy() const { return useLegacy_; }
    uint32_t GetLegacyBitRate() const;

    uint16_t tsId = 256;

private:
    static uint32_t GroupsBeside(uint32_t mainBitRate);
    uint32_t CheckAmongOthers(const Parade& parade) const;

    std::array<Parade, kParades> parades_;
    std::optional<SourceFile> mainStream_;
    bool useLegacy_ = false;
};

}  // namespace strevan
