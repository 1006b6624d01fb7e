// The getters of CQueldoAPI: each brings the owner's copy of a record up to date.
#include "queldo_control/facade_state.h"

using namespace strevan;

namespace {

// Copies the record into the map under its key and returns the address of that element. A std::map
// never moves its elements, so the pointer survives later insertions, and another call with the
// same key rewrites the record in place. A null history returns null and leaves any earlier copy
// as it was.
template <class Copies, class History>
const History* Keep(Copies& copies, const typename Copies::key_type& key, const History* history) {
    return history != nullptr ? &(copies[key] = *history) : nullptr;
}

template <class Copies, class Owner, class History>
const History* Keep(Copies& copies, uint16_t programNumber, uint16_t pid, const Owner* owner,
                    History Owner::*history) {
    // The member pointer is applied after the null test, so a stream that was not found becomes a
    // null history.
    return Keep(copies, {programNumber, pid, std::nullopt}, owner != nullptr ? &(owner->*history) : nullptr);
}

const TimingHistories::Lead* LeadOf(const TimingHistories::Program* program) {
    return program != nullptr ? program->lead.Get() : nullptr;
}

}  // namespace

const _QUELDO_CONFIG_t* CQueldoAPI::Get_Config() {
    // This rewrites the status record too, so a pointer from Get_Status sees new values after this
    // call.
    state_->RefreshSettings();
    return &state_->config;
}

const _QUELDO_STATUS_t* CQueldoAPI::Get_Status() {
    state_->RefreshSettings();
    return &state_->status;
}

std::string CQueldoAPI::Get_Device_Fault() {
    return state_->engine.Board().Fault();
}

const _EventLogUnit_t* CQueldoAPI::GetEventUnit(uint32_t slot) {
    // The copy sits at the same ring position as its event, so an event kRingSize slots later
    // overwrites it: with a ring of 100, slots 7 and 107 would share element 7.
    return &(state_->events[slot % EventLogger::kRingSize] = state_->engine.Read()->log.Unit(slot));
}

void CQueldoAPI::Update_Table_ES_GUIAccess() {
    state_->engine.Read()->analysis->units.UpdateSnapshot(state_->units);
    // Pointers into the retired snapshot end here; until this call the owner could still use them.
    state_->retiredUnits = {};
    state_->RefreshSettings();
}

uint32_t CQueldoAPI::Get_Table_ES_Unit_Info(_TABLE_ES_Info_t* info) {
    *info = state_->units.info;
    // Clears the flags in the kept snapshot once they have been handed over, so a second call with
    // no update between reports nothing new.
    for (_TABLE_ES_Unit_t& unit : state_->units.info.units) {
        unit.updated = unit.changed = false;
    }
    return 0;
}

const _TABLE_ES_Data_Unit_t* CQueldoAPI::Get_Table_ES_Unit_Data(uint32_t index) {
    static const _TABLE_ES_Data_Unit_t kEmpty;
    // With three units, index 3 gives the shared blank unit instead of reading past the end.
    return index < state_->units.data.size() ? state_->units.data[index].get() : &kEmpty;
}

const _TABLE_HISTORY_INFORMATION_t_* CQueldoAPI::Get_TableHistory_TableInfo(uint8_t tableId) {
    // Held to the end of the method, because `tables` and `store` refer into it until CopyHistory
    // is done.
    const auto state = state_->engine.Read();
    const TableStage& tables = state->analysis->tables;
    const TableStore* store = tables.StoreOf(tableId, state->config.s4_AnalyzeMode);
    if (store == nullptr) return nullptr;
    // The copy is of a whole store, so two table ids of the same store return the same pointer,
    // and the later call refreshes both.
    _TABLE_HISTORY_INFORMATION_t_& copy = state_->histories[store == &tables.PsiStore() ? 0 : 1];
    store->CopyHistory(copy);
    return &copy;
}

// Searches the copies and never asks the engine, so Get_TableHistory_TableInfo must have run
// first, and sections that arrived since are not found. Use the bytes before the next such call
// replaces the copy.
const uint8_t* CQueldoAPI::Get_TableHistory_SectionByte(uint8_t tableId, uint32_t bufferIndex,
                                                        uint16_t* length) {
    const auto find = [&]() -> ByteSpan {
        for (const auto& history : state_->histories) {
            for (const auto& slot : history.slots) {
                if (slot->tableId != tableId) continue;
                for (const TableVersion& version : slot->versions) {
                    const auto entry =
                        std::ranges::find(version.sections, bufferIndex, &SectionEntry::bufferIndex);
                    // A matching entry without bytes does not end the search; the next versions
                    // are still tried.
                    if (entry != version.sections.end() && entry->bytes) return *entry->bytes;
                }
            }
        }
        return {};
    };
    const ByteSpan bytes = find();
    // Nothing found means an empty span and so a length of 0. The caller may pass null for the
    // length.
    if (length != nullptr) *length = bytes.size();
    return bytes.data();
}

const TS_BITRATE_Total_u* CQueldoAPI::get_BTR_Info() {
    state_->engine.Read()->analysis->pids.CopyTo(state_->bitrates);
    return &state_->bitrates;
}

_PID_Property_t_ CQueldoAPI::Get_PID_Property_By_TotalInfo(uint16_t pid) {
    return state_->engine.Read()->analysis->tables.ClassifyByPsi(pid);
}

const _TR_101290_t* CQueldoAPI::Get_TR_data() {
    return &(state_->tr = state_->engine.Read()->analysis->monitor.Records());
}

const _TR_101290_ETC_t* CQueldoAPI::Get_TR_Etc_data() {
    return &(state_->etc = state_->engine.Read()->analysis->monitor.EtcRecords());
}

const _TR_101290_ETC_HISTORY_t* CQueldoAPI::Get_RF_History() {
    // Renews just this part of `etc`; its other fields stay as the last Get_TR_Etc_data left them.
    return &(state_->etc.rfHistory = state_->engine.Read()->analysis->monitor.EtcRecords().rfHistory);
}

const _TABLE_REPETITION_Unit_t_* CQueldoAPI::Get_TableRepetition(uint16_t pid, uint8_t tableId) {
    const auto state = state_->engine.Read();
    return Keep(state_->tableRepetitions, {pid, tableId, std::nullopt},
                state->analysis->tableRepetitions.Find(pid, tableId));
}

const _TABLE_REPETITION_Unit_t_* CQueldoAPI::Get_TableRepetition(uint16_t pid, uint8_t tableId,
                                                                 uint32_t extension) {
    const auto state = state_->engine.Read();
    // An extension of 0 is a key of its own, distinct from the nullopt of the overload without
    // one.
    return Keep(state_->tableRepetitions, {pid, tableId, extension},
                state->analysis->tableRepetitions.Find(pid, tableId, extension));
}

const _TABLE_REPETITION_Unit_t_* CQueldoAPI::Get_SectionRepetition(uint16_t pid, uint8_t tableId) {
    const auto state = state_->engine.Read();
    return Keep(state_->sectionRepetitions, {pid, tableId, std::nullopt},
                state->analysis->sectionRepetitions.Find(pid, tableId));
}

const _TABLE_REPETITION_Unit_t_* CQueldoAPI::Get_SectionRepetition(uint16_t pid, uint8_t tableId,
                                                                   uint32_t /*extension*/) {
    // The extension is ignored, so both overloads share one copy.
    return Get_SectionRepetition(pid, tableId);
}

const _PCR_HISTORY_REPETITION_t_* CQueldoAPI::Get_PCR_Repetition(uint16_t programNumber, uint16_t pcrPid) {
    const auto state = state_->engine.Read();
    // The program found is the leader of its PCR PID, which has the histories of its PCRs.
    const TimingHistories::Lead* lead = LeadOf(state->analysis->timing.FindProgram(programNumber, pcrPid));
    // Keyed by the program asked for, so two programs that share a PCR PID get separate copies of
    // the same history.
    return Keep(state_->pcrRepetitions, {programNumber, pcrPid, std::nullopt},
                lead != nullptr ? &lead->repetition : nullptr);
}

const _PCR_HISTORY_ACCURACY_t_* CQueldoAPI::Get_PCR_Accuracy(uint16_t programNumber, uint16_t pcrPid) {
    const auto state = state_->engine.Read();
    const TimingHistories::Lead* lead = LeadOf(state->analysis->timing.FindProgram(programNumber, pcrPid));
    return Keep(state_->pcrAccuracies, {programNumber, pcrPid, std::nullopt},
                lead != nullptr ? &lead->accuracy : nullptr);
}

const _PTS_HISTORY_REPETITION_t_* CQueldoAPI::Get_PTS_Repetition(uint16_t programNumber, uint16_t pid) {
    const auto state = state_->engine.Read();
    return Keep(state_->ptsRepetitions, programNumber, pid,
                state->analysis->timing.FindStream(programNumber, pid), &TimingHistories::Stream::repetition);
}

const _PCR_PTS_HISTORY_REPETITION_t_* CQueldoAPI::Get_PTS_PCR_Diff(uint16_t programNumber, uint16_t pid) {
    const auto state = state_->engine.Read();
    return Keep(state_->ptsLeads, programNumber, pid, state->analysis->timing.FindStream(programNumber, pid),
                &TimingHistories::Stream::lead);
}

const _EPG_TOTAL_t_* CQueldoAPI::Get_EPG() {
    static constexpr _EPG_TOTAL_t_ kEmpty;
    return &kEmpty;
}
