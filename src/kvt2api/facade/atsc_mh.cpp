// The ATSC-M/H parades, ensembles and main stream.
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/standards/coders.h"
#include "kvt2api/standards/settings.h"

using namespace strevan;

namespace {

using Parade = CAtscM_API::Parade;
using Field = std::function<uint8_t&(Parade&)>;

constexpr uint32_t kFreeSlot = 255;
constexpr uint32_t kNoStreamParser = 0x12001F;

Field Region(size_t index) {
    return [index](Parade& parade) -> uint8_t& { return parade.u1a_ScccCodeRate[index]; };
}

// Cuts the text to the buffer.
uint32_t CopyText(const std::u32string& source, wchar_t* text, int size) {
    if (size <= 0) return KVT_BAD_ARGUMENT;
    *std::copy_n(source.begin(), std::min<size_t>(source.size(), size - 1), text) = L'\0';
    return KVT_OK;
}

}  // namespace

void CKvtAPI::RestartMhFrames() const {
    AtscMhCoder* coder = Installed<AtscMhCoder>();
    if (coder != nullptr && pumpState_ != KVT_PUMP_FLUSH) coder->Restart();
}

uint32_t CKvtAPI::ChangeParade(uint32_t parade, uint32_t value, const Field& field) {
    bool inUse = false;
    KVT_TRY(ATSC_MH_GetUseParade(parade, &inUse));
    if (value > UINT8_MAX) return CAtscM_API::kBadValue;
    const uint32_t result =
        gc_ATSC_MH_API.ChangeParade(parade, [&](Parade& changed) { field(changed) = value; });
    if (inUse) RestartMhFrames();
    return result;
}

uint32_t CKvtAPI::ReadParade(uint32_t parade, uint32_t* value, const Field& field) const {
    Parade copy;
    KVT_TRY(ATSC_MH_GetParadeInformation(parade, &copy));
    return Set(*value, field(copy));
}

uint32_t CKvtAPI::ATSC_MH_Init() {
    KVT_TRY(CheckOpen());
    gc_ATSC_MH_API = {};
    RestartMhFrames();
    return KVT_OK;
}

uint32_t CKvtAPI::ATSC_MH_SetUseParade(uint32_t parade, bool use) {
    KVT_TRY(CheckOpen());
    const uint32_t result =
        gc_ATSC_MH_API.ChangeParade(parade, [use](Parade& changed) { changed.b_InUse = use; });
    RestartMhFrames();
    return result;
}

uint32_t CKvtAPI::ATSC_MH_GetUseParade(uint32_t parade, bool* use) const {
    Parade copy;
    KVT_TRY(ATSC_MH_GetParadeInformation(parade, &copy));
    return Set(*use, copy.b_InUse);
}

uint32_t CKvtAPI::ATSC_MH_SetPrimaryEnsemble(uint32_t parade, uint32_t ensemble) {
    return ChangeParade(parade, ensemble, &Parade::u1_PrimaryEnsemble);
}

uint32_t CKvtAPI::ATSC_MH_SetSecondaryEnsemble(uint32_t parade, uint32_t ensemble) {
    return ChangeParade(parade, ensemble, &Parade::u1_SecondaryEnsemble);
}

uint32_t CKvtAPI::ATSC_MH_SetParadeID(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, &Parade::u1_ParadeID);
}

uint32_t CKvtAPI::ATSC_MH_GetParadeID(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, &Parade::u1_ParadeID);
}

uint32_t CKvtAPI::ATSC_MH_SetNOG(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, &Parade::u1_NOG);
}

uint32_t CKvtAPI::ATSC_MH_GetNOG(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, &Parade::u1_NOG);
}

uint32_t CKvtAPI::ATSC_MH_SetTPC_PRC(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, &Parade::u1_PRC);
}

uint32_t CKvtAPI::ATSC_MH_GetTPC_PRC(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, &Parade::u1_PRC);
}

uint32_t CKvtAPI::ATSC_MH_SetRsFrameMode(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, &Parade::u1_RsFrameMode);
}

uint32_t CKvtAPI::ATSC_MH_GetRsFrameMode(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, &Parade::u1_RsFrameMode);
}

uint32_t CKvtAPI::ATSC_MH_SetScccBlockMode(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, &Parade::u1_ScccBlockMode);
}

uint32_t CKvtAPI::ATSC_MH_GetScccBlockMode(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, &Parade::u1_ScccBlockMode);
}

uint32_t CKvtAPI::ATSC_MH_SetScccCodeRate_A(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, Region(0));
}

uint32_t CKvtAPI::ATSC_MH_GetScccCodeRate_A(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, Region(0));
}

uint32_t CKvtAPI::ATSC_MH_SetScccCodeRate_B(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, Region(1));
}

uint32_t CKvtAPI::ATSC_MH_GetScccCodeRate_B(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, Region(1));
}

uint32_t CKvtAPI::ATSC_MH_SetScccCodeRate_C(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, Region(2));
}

uint32_t CKvtAPI::ATSC_MH_GetScccCodeRate_C(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, Region(2));
}

uint32_t CKvtAPI::ATSC_MH_SetScccCodeRate_D(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, Region(3));
}

uint32_t CKvtAPI::ATSC_MH_GetScccCodeRate_D(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, Region(3));
}

uint32_t CKvtAPI::ATSC_MH_SetPrimaryRsCode(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, &Parade::u1_PrimaryRsCode);
}

uint32_t CKvtAPI::ATSC_MH_GetPrimaryRsCode(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, &Parade::u1_PrimaryRsCode);
}

uint32_t CKvtAPI::ATSC_MH_SetSecondaryRsCode(uint32_t parade, uint32_t value) {
    return ChangeParade(parade, value, &Parade::u1_SecondaryRsCode);
}

uint32_t CKvtAPI::ATSC_MH_GetSecondaryRsCode(uint32_t parade, uint32_t* value) const {
    return ReadParade(parade, value, &Parade::u1_SecondaryRsCode);
}

uint32_t CKvtAPI::ATSC_MH_GetParadeInformation(uint32_t parade, Parade* information) const {
    const Parade* found = gc_ATSC_MH_API.FindParade(parade);
    return found != nullptr ? Answer(information, *found) : Refuse();
}

uint32_t CKvtAPI::ATSC_MH_GetParadeSummaryInfo(ATSCM_API_Parade_Infomation_SummaryTotal_u* summary) const {
    return Answer(summary, gc_ATSC_MH_API.GetParadeSummaryInfo());
}

uint32_t CKvtAPI::ATSC_MH_GetSlotStatus(uint32_t* map) const {
    KVT_TRY(CheckOpen());
    for (const int index : gc_ATSC_MH_API.GetSlotStatus()) {
        *map++ = index < 0 ? kFreeSlot : index;
        *map++ = index < 0 ? kFreeSlot : gc_ATSC_MH_API.FindParade(index)->u1_ParadeID;
    }
    return KVT_OK;
}

uint32_t CKvtAPI::ATSC_MH_GetAvailableTotalTNog(uint32_t& groups) const {
    return Answer(&groups, gc_ATSC_MH_API.GetAvailableTotalNog());
}

uint32_t CKvtAPI::ATSC_MH_GetMHE_BitRate(uint32_t& rate) const {
    return Set(rate, gc_ATSC_MH_API.GetParadeSummaryInfo().u4_BitRate);
}

uint32_t CKvtAPI::ATSC_MH_GetFrameSize(uint32_t* bytes) const {
    return Answer(bytes, CAtscM_API::kFrameSize);
}

uint32_t CKvtAPI::ATSC_MH_SetTsID(uint32_t id) {
    KVT_TRY(CheckOpen());
    gc_ATSC_MH_API.tsId = id;
    RestartMhFrames();
    return KVT_OK;
}

uint32_t CKvtAPI::ATSC_MH_GetTsID(uint32_t& id) const {
    return Answer(&id, gc_ATSC_MH_API.tsId);
}

uint32_t CKvtAPI::ATSC_MH_SetMainTSPath(const KVT_Path& path) {
    KVT_TRY(CheckOpen());
    return gc_ATSC_MH_API.SetMainTSPath(path.path);
}

uint32_t CKvtAPI::ATSC_MH_GetMainTSPath(wchar_t* text, int size) const {
    KVT_TRY(CheckOpen());
    try {
        return CopyText(gc_ATSC_MH_API.GetMainTSPath().u32string(), text, size);
    } catch (const std::filesystem::filesystem_error&) {
        return KVT_FAILED;
    }
}

uint32_t CKvtAPI::ATSC_MH_RemoveTs() {
    KVT_TRY(CheckOpen());
    gc_ATSC_MH_API.RemoveTs();
    return KVT_OK;
}

uint32_t CKvtAPI::ATSC_MH_SetUseLegacy(bool use) {
    KVT_TRY(CheckOpen());
    return gc_ATSC_MH_API.SetUseLegacy(use);
}

uint32_t CKvtAPI::ATSC_MH_GetUseLegacy(bool* use) const {
    return Answer(use, gc_ATSC_MH_API.GetUseLegacy());
}

uint32_t CKvtAPI::ATSC_MH_GetLegacyBitRate(uint32_t& rate) const {
    return Answer(&rate, gc_ATSC_MH_API.GetLegacyBitRate());
}

uint32_t CKvtAPI::ATSC_MH_Parsing_TS(const uint8_t* /*data*/, uint32_t /*length*/) {
    return FirstFailure(CheckOpen(), kNoStreamParser);
}

uint32_t CKvtAPI::ATSC_MH_GetEnsembleInfo(uint32_t ensemble,
                                          ATSCM_API_Ensemble_Infomation_u* information) const {
    return ensemble < CAtscM_API::kEnsembles ? Answer(information, gc_ATSC_MH_API.GetEnsembleInfo(ensemble))
                                             : Refuse();
}

uint32_t CKvtAPI::ATSC_MH_GetEnsembleMode(uint32_t ensemble, uint8_t* mode) const {
    return ensemble < CAtscM_API::kEnsembles ? Answer(mode, gc_ATSC_MH_API.GetEnsembleInfo(ensemble).u1_Mode)
                                             : Refuse();
}

uint32_t CKvtAPI::ATSC_MH_GetEnsembleStatus(uint32_t ensemble, uint32_t* status) const {
    return ensemble < CAtscM_API::kEnsembles
               ? Answer(status, gc_ATSC_MH_API.GetEnsembleInfo(ensemble).u1_Status)
               : Refuse();
}

uint32_t CKvtAPI::ATSC_MH_GetEnsembleNumOfService(uint32_t ensemble, uint32_t* count) const {
    return ensemble < CAtscM_API::kEnsembles
               ? Answer(count, gc_ATSC_MH_API.GetEnsembleInfo(ensemble).u1_NumOfService)
               : Refuse();
}

uint32_t CKvtAPI::ATSC_MH_GetEnsembleFilePath(uint32_t ensemble, wchar_t* text, int size) const {
    return CheckDevice() && ensemble < CAtscM_API::kEnsembles ? CopyText({}, text, size) : Refuse();
}
