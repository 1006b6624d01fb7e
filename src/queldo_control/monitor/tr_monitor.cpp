#include "queldo_control/monitor/tr_monitor.h"

#include "common/table_id.h"

namespace strevan {
namespace {

bool AllOn(auto... switches) {
    return ((switches == 1) && ...);
}

bool Exceeds(uint32_t value, int32_t limit) {
    return value > static_cast<uint32_t>(limit);
}

}  // namespace

template <class Action>
void TrMonitor::ForEachItem(Action action) {
    const auto each = [&](auto&... items) { (action(items), ...); };
    _TR_101290_t& tr = tr_;
    each(tr.syncLoss, tr.syncByte, tr.patRepetition, tr.patTableId, tr.patScramble, tr.patSummary,
         tr.continuity, tr.pmtSummary);
    each(tr.transportError, tr.crc, tr.pcrSummary, tr.pcrAccuracySummary, tr.ptsSummary, tr.catTableId,
         tr.catScramble, tr.catSummary);
    each(tr.nitActualRepetition, tr.nitOtherRepetition, tr.nitTableId, tr.nitSummary, tr.batRepetition,
         tr.totRepetition, tr.eitActualScheduleRepetition, tr.eitOtherScheduleRepetition, tr.siSummary,
         tr.unreferencedPid, tr.sdtActualRepetition, tr.sdtOtherRepetition, tr.sdtTableId, tr.sdtSummary,
         tr.eitActualPfRepetition, tr.eitOtherPfRepetition, tr.eitPfTableId, tr.eitPfExist, tr.eitPfSummary,
         tr.rstRepetition, tr.rstTableId, tr.rstSummary, tr.tdtRepetition, tr.tdtTableId, tr.tdtSummary);
    each(tr.mgtRepetition, tr.mgtTableId, tr.mgtScramble, tr.mgtSummary, tr.vctRepetition, tr.vctTableId,
         tr.vctScramble, tr.vctSummary, tr.rrtRepetition, tr.rrtTableId, tr.rrtScramble, tr.rrtSummary,
         tr.eit0Repetition, tr.eit1Repetition, tr.eit2Repetition, tr.eit3Repetition, tr.atscEitTableId,
         tr.atscEitScramble, tr.atscEitSummary, tr.ettTableId, tr.ettScramble, tr.ettSummary,
         tr.sttRepetition, tr.sttTableId, tr.sttSummary);
    each(etc_.mer, etc_.rfPower, etc_.ptsPcrSummary);
    for (TrPmtEntry& pmt : tr.pmts) {
        each(pmt.repetition, pmt.tableId, pmt.scramble, pmt.summary);
    }
    for (size_t i = 0; i < tr.pcrs.size(); ++i) {
        each(tr.pcrs[i].repetition, tr.pcrs[i].discontinuity, tr.pcrs[i].summary, tr.pcrAccuracies[i].item);
    }
    for (size_t i = 0; i < tr.ptsStreams.size(); ++i) {
        each(tr.ptsStreams[i].item, etc_.ptsPcrStreams[i].item);
    }
}

void TrMonitor::SetPrograms(std::span<const ProgramInfo> programs) {
    tr_.pmts.clear();
    tr_.pcrs.clear();
    tr_.pcrAccuracies.clear();
    tr_.ptsStreams.clear();
    tr_.pmtSummary = tr_.pcrSummary = tr_.pcrAccuracySummary = tr_.ptsSummary = etc_.ptsPcrSummary = {};
    for (const ProgramInfo& program : programs) {
        tr_.pmts.push_back({program.pmtPid, program.number});
        if (!program.hasPmt) continue;
        tr_.pcrs.push_back({program.pcrPid, program.number});
        tr_.pcrAccuracies.push_back({program.pcrPid, program.number});
        for (const ProgramInfo::Stream& stream : program.streams) {
            tr_.ptsStreams.push_back({stream.pid, program.number, stream.streamType});
        }
    }
    etc_.ptsPcrStreams = tr_.ptsStreams;
}

void TrMonitor::SetEitPids(const std::array<uint16_t, 4>& pids) {
    tr_.eitPids = pids;
    for (const TableCheck& check : kAtscEitChecks) {
        tr_.*check.item = {};
    }
    tr_.atscEitTableId = tr_.atscEitScramble = tr_.atscEitSummary = {};
}

void TrMonitor::ResetUnreferenced() {
    if (!AllOn(config_.s4_Chk_3_4)) return;
    tr_.unreferencedPid.state = std::min(tr_.unreferencedPid.state, TrState::Ok);
    tr_.unreferencedPid.count = 0;
    bool anyError = false;
    ForEachItem([&](const TrItem& item) { anyError |= item.state == TrState::Error; });
    if (!anyError) SetOverall(TrState::Ok);
}

void TrMonitor::ClearAlarms() {
    ForEachItem([this](TrItem& item) {
        const bool staysSeen = &item == &tr_.syncLoss || &item == &tr_.syncByte || &item == &tr_.crc ||
                               &item == &tr_.unreferencedPid;
        item.state = staysSeen ? std::min(item.state, TrState::Ok) : TrState::NotSeen;
        item.count = 0;
    });
    if (tr_.syncLoss.state != TrState::NotSeen && sync_ == SyncState::Lost)
        tr_.syncLoss.state = TrState::Error;
    tr_.overall = TrState::NotSeen;
    etc_.rfHistory.merDb.ClearExtremes();
    etc_.rfHistory.powerDbm.ClearExtremes();
}

void TrMonitor::ReportSync(SyncState state, uint8_t byte, int64_t position) {
    sync_ = state;
    if (AllOn(config_.s4_Chk_1_1)) {
        if (state == SyncState::Lost) Raise({TR_SYNC_LOSS, position}, {&tr_.syncLoss});
        if (state == SyncState::Locked) {
            log_.LogCheck(Describe({TR_SYNC_LOCK, position}));
            tr_.syncLoss.state = TrState::NotSeen;
            Pass({&tr_.syncLoss});
        }
    }
    if (AllOn(config_.s4_Chk_1_2) && state != SyncState::Lost) {
        Judge(state == SyncState::ByteError, {TR_SYNC_BYTE_ERROR, position, byte}, {&tr_.syncByte});
    }
}

void TrMonitor::PassPacketChecks() {
    if (AllOn(config_.s4_Chk_1_4)) Pass({&tr_.continuity});
    if (AllOn(config_.s4_Chk_2_1)) Pass({&tr_.transportError});
}

void TrMonitor::ReportContinuityError(uint16_t pid, uint8_t previous, uint8_t read, int64_t position) {
    if (AllOn(config_.s4_Chk_1_4)) Raise({TR_CC_ERROR, position, pid, previous, read}, {&tr_.continuity});
}

void TrMonitor::ReportTransportError(uint16_t pid, int64_t position) {
    if (AllOn(config_.s4_Chk_2_1)) Raise({TR_TEI, position, pid}, {&tr_.transportError});
}

void TrMonitor::PassUnreferenced() {
    if (AllOn(config_.s4_Chk_3_4)) Pass({&tr_.unreferencedPid});
}

void TrMonitor::ReportUnreferenced(uint16_t pid, int64_t position) {
    if (AllOn(config_.s4_Chk_3_4)) Raise({TR_UNREFERENCED_PID, position, pid}, {&tr_.unreferencedPid});
}

void TrMonitor::CheckTableId(const SectionPlace& place, uint8_t tableIdRead) {
    const bool failed = tableIdRead != place.tableId;
    if (const TableCheck* check = FindTableIdCheck(place.tableId)) {
        Judge(*check, failed, place, tableIdRead);
    } else if (TrPmtEntry* pmt = FindPmt(place); pmt != nullptr && AllOn(config_.s4_Chk_1_5_2)) {
        Judge(failed, {TR_PMT_TABLE_ID, place.position, place.programNumber, tableIdRead},
              {&pmt->tableId, &pmt->summary, &tr_.pmtSummary});
    }
}

void TrMonitor::CheckScrambling(const SectionPlace& place, uint8_t scrambling) {
    if (const TableCheck* check = FindScramblingCheck(place.tableId)) {
        Judge(*check, scrambling != 0, place, scrambling);
    } else if (TrPmtEntry* pmt = FindPmt(place); pmt != nullptr && AllOn(config_.s4_Chk_1_5_3)) {
        Judge(scrambling != 0, {TR_PMT_SCRAMBLE, place.position, place.programNumber, scrambling},
              {&pmt->scramble, &pmt->summary, &tr_.pmtSummary});
    }
}

void TrMonitor::CheckCrc(const SectionPlace& place, int sectionNumber, uint32_t computed, uint32_t read) {
    if (!AllOn(config_.s4_Chk_2_2)) return;
    Judge(computed != read, {TR_CRC, place.position, place.pid, place.tableId, sectionNumber, computed, read},
          {&tr_.crc});
}

void TrMonitor::CheckRepetition(const SectionPlace& place, uint32_t intervalMs) {
    const TableCheck* check =
        place.tableId == TableId::AtscEit ? FindEitCheck(place.pid) : FindRepetitionCheck(place.tableId);
    if (check != nullptr) {
        const bool tooLate = check->maximumMs != nullptr && Exceeds(intervalMs, config_.*check->maximumMs);
        Judge(*check, tooLate, place, intervalMs);
    } else if (TrPmtEntry* pmt = FindPmt(place); pmt != nullptr && AllOn(config_.s4_Chk_1_5_1)) {
        Judge(Exceeds(intervalMs, config_.s4_Ms_1_5_1),
              {TR_PMT_REPETITION, place.position, place.programNumber, intervalMs},
              {&pmt->repetition, &pmt->summary, &tr_.pmtSummary});
    }
}

void TrMonitor::CheckSubTableInterval(const SectionPlace& place, uint32_t intervalMs) {
    const TableCheck* check = FindRepetitionCheck(place.tableId);
    if (check == nullptr || check->minimumMs == nullptr) return;
    Judge(*check, !Exceeds(intervalMs, config_.*check->minimumMs), place, intervalMs);
}

void TrMonitor::CheckPcrRepetition(size_t program, uint32_t intervalMs, int64_t position) {
    if (!AllOn(config_.s4_Chk_2_3, config_.s4_Chk_2_3_1)) return;
    TrPcrEntry& pcr = tr_.pcrs[program];
    Judge(Exceeds(intervalMs, config_.s4_Ms_2_3_1),
          {TR_PCR_REPETITION, position, pcr.pid, pcr.programNumber, intervalMs},
          {&pcr.repetition, &pcr.summary, &tr_.pcrSummary});
}

void TrMonitor::CheckPcrStep(size_t program, uint32_t stepMs, bool signalled, int64_t position) {
    if (!AllOn(config_.s4_Chk_2_3, config_.s4_Chk_2_3_2)) return;
    TrPcrEntry& pcr = tr_.pcrs[program];
    Judge(!signalled && Exceeds(stepMs, config_.s4_Ms_2_3_2),
          {TR_PCR_DISCONTINUITY, position, pcr.pid, pcr.programNumber, stepMs},
          {&pcr.discontinuity, &pcr.summary, &tr_.pcrSummary});
}

void TrMonitor::CheckPcrAccuracy(size_t program, int32_t accuracyNs, int64_t position) {
    if (!AllOn(config_.s4_Chk_2_4)) return;
    TrPcrAccuracyEntry& pcr = tr_.pcrAccuracies[program];
    Judge(Exceeds(std::abs(accuracyNs), config_.s4_Ns_2_4),
          {TR_PCR_ACCURACY, position, pcr.pid, pcr.programNumber, accuracyNs},
          {&pcr.item, &tr_.pcrAccuracySummary});
}

void TrMonitor::CheckPtsRepetition(size_t stream, uint32_t intervalMs, int64_t position) {
    if (!AllOn(config_.s4_Chk_2_5)) return;
    TrStreamEntry& pts = tr_.ptsStreams[stream];
    Judge(Exceeds(intervalMs, config_.s4_Ms_2_5),
          {TR_PTS_REPETITION, position, pts.pid, pts.programNumber, intervalMs},
          {&pts.item, &tr_.ptsSummary});
}

void TrMonitor::CheckPtsPcr(size_t stream, int32_t ptsMs, std::optional<int32_t> dtsMs, int64_t position) {
    if (!AllOn(config_.s4_Chk_PtsPcr)) return;
    const auto isOff = [this](int32_t ms) { return ms < 0 || ms > config_.s4_Ms_PtsPcr; };
    const bool ptsIsOff = isOff(ptsMs);
    const bool dtsIsOff = dtsMs && isOff(*dtsMs);
    // As a parameter -1 means "in order", so a stamp that is 1 ms late shows as 2 ms.
    const auto shown = [](int32_t ms) { return ms == -1 ? -2 : ms; };
    Judge(ptsIsOff || dtsIsOff,
          {ETC_PTS_PCR, position, ptsIsOff ? shown(ptsMs) : -1, dtsIsOff ? shown(*dtsMs) : -1},
          {&etc_.ptsPcrStreams[stream].item, &etc_.ptsPcrSummary});
}

void TrMonitor::AddRfSample(int32_t powerDbm, double merDb) {
    etc_.rfHistory.merDb.Add(merDb);
    etc_.rfHistory.powerDbm.Add(powerDbm);
    if (AllOn(config_.s4_Chk_RF, config_.s4_Chk_Mer)) {
        const auto mer = static_cast<int32_t>(merDb);
        Judge(mer < config_.u1_MerMinDb || mer > config_.u1_MerMaxDb, {ETC_MER, 0, mer}, {&etc_.mer});
    }
    if (AllOn(config_.s4_Chk_RF, config_.s4_Chk_RfPower)) {
        Judge(powerDbm < config_.s1_RfMinDbm || powerDbm > config_.s1_RfMaxDbm, {ETC_RF_POWER, 0, powerDbm},
              {&etc_.rfPower});
    }
}

void TrMonitor::Judge(bool failed, const Error& error, Items items) {
    if (failed) {
        Raise(error, items);
    } else {
        Pass(items);
    }
}

void TrMonitor::Judge(const TableCheck& check, bool failed, const SectionPlace& place, int64_t value) {
    if (!IsOn(check)) return;
    Error error{check.code, place.position, value};
    if (check.subject != Subject::None) {
        error.p1 = check.subject == Subject::Pid ? place.pid : place.tableId;
        error.p2 = value;
    }
    Judge(failed, error, {&(tr_.*check.item), check.summary != nullptr ? &(tr_.*check.summary) : nullptr});
}

void TrMonitor::Raise(const Error& error, Items items) {
    TrItem raised = Describe(error);
    for (TrItem* item : items) {
        if (item == nullptr) continue;
        raised.count = item->count + (item->count < INT32_MAX ? 1 : 0);
        *item = raised;
    }
    if (tr_.overall != TrState::Error) SetOverall(TrState::Error);
    alarm_ = true;
    log_.LogCheck(raised);
}

void TrMonitor::Pass(Items items) {
    for (TrItem* item : items) {
        if (item != nullptr) item->state = std::max(item->state, TrState::Ok);
    }
    if (tr_.overall == TrState::NotSeen) SetOverall(TrState::Ok);
}

TrItem TrMonitor::Describe(const Error& error) const {
    const auto low = [](int64_t parameter) { return static_cast<int32_t>(parameter); };
    return {log_.Stamp(error.position, now_),
            TrState::Error,
            error.code,
            0,
            low(error.p1),
            low(error.p2),
            low(error.p3),
            low(error.p4),
            low(error.p5)};
}

void TrMonitor::SetOverall(TrState state) {
    tr_.overall = state;
    log_.Log(EV_TR_STATUS_CHANGED);
}

// Null too while the PMT checks as a whole are off.
TrPmtEntry* TrMonitor::FindPmt(const SectionPlace& place) {
    if (place.tableId != TableId::Pmt || !AllOn(config_.s4_Chk_1_5)) return nullptr;
    const auto found = std::ranges::find_if(tr_.pmts, [&](const TrPmtEntry& pmt) {
        return pmt.pid == place.pid && pmt.programNumber == place.programNumber;
    });
    return found != tr_.pmts.end() ? &*found : nullptr;
}

const TableCheck* TrMonitor::FindEitCheck(uint16_t pid) const {
    for (size_t i = 0; i < kAtscEitChecks.size(); ++i) {
        if (tr_.eitPids[i] == pid && IsOn(kAtscEitChecks[i])) return &kAtscEitChecks[i];
    }
    return nullptr;
}

bool TrMonitor::IsOn(const TableCheck& check) const {
    return std::ranges::all_of(
        check.switches, [this](TrSetting setting) { return setting == nullptr || config_.*setting == 1; });
}

}  // namespace strevan
