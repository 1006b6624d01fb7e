// Judges what the stages measure, by ETSI TR 101 290 and ATSC A/78, and keeps the state of every check.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "common/key_hash.h"
#include "common/table_id.h"
#include "queldo_control/monitor/table_checks.h"
#include "queldo_control/output/event_logger.h"
#include "queldo_control/packets/time_line.h"
#include "queldo_control/tables/key_index.h"
#include "queldo_control/tables/program_info.h"

namespace strevan {

enum class SyncState { Locked, ByteError, Lost };

// The table that a section was taken for, and where it was. The checks that each section passes take it by
// value, in two registers: built field by field just before the call and read back through a reference, it
// would stall the wider load that reads its first fields together.
struct SectionPlace {
    uint16_t pid;
    uint8_t tableId;
    uint16_t programNumber;  // of a PMT, else 0
    int64_t position;
};

// Whether two lists describe a program alike: then its timing items go on across the change of the tables.
bool IsTimedAlike(const ProgramInfo& a, const ProgramInfo& b);

// What should come at least every so often, since it last came (or since it was first awaited). Each time its
// limit passes while it stays away, an error is raised half a second later: what comes within that half
// second is raised as it comes, with its interval. So the PCRs of a stream that sends them up to 100 ms
// apart, as ISO/IEC 13818-1 allows, each raise one error that says how far apart they were.
struct Absence {
    static constexpr int64_t kGrace = kPcrHz / 2;

    StreamTime last;
    uint32_t raised = 0;  // limits passed since `last` and raised

    // When the next error is due, on the clock of `last`.
    int64_t NextDue(int64_t limitTicks) const { return last.ticks + (raised + 1) * limitTicks + kGrace; }
    // Whether an arrival after `interval` is an error of its own: not when the limits that it passed were
    // raised already.
    bool IsLate(int64_t intervalTicks, int64_t limitTicks) const {
        return intervalTicks > int64_t{raised + 1} * limitTicks;
    }
    // At the end of the input, `now`: calls `raise(elapsedTicks)` once if a limit has passed that no error
    // was raised for yet.
    template <class Raise>
    void RaiseAtEnd(int64_t limitTicks, int64_t now, Raise raise) {
        if (last.epoch == StreamTime::kNoEpoch || limitTicks <= 0 || !IsLate(now - last.ticks, limitTicks))
            return;
        ++raised;
        raise(now - last.ticks);
    }
    // Calls `raise(elapsedTicks, dueTicks)` for each error due before `now`.
    template <class Raise>
    void RaiseDue(int64_t limitTicks, int64_t now, Raise raise) {
        if (last.epoch == StreamTime::kNoEpoch || limitTicks <= 0) return;
        for (int64_t due = NextDue(limitTicks); due < now; due = NextDue(limitTicks)) {
            ++raised;
            raise(due - last.ticks, due);
        }
    }
};

// Each operation looks at the switches of its check. `program` and `stream` are indexes into the lists that
// SetPrograms made: of the programs that have a PMT, and of all their streams.
class TrMonitor {
public:
    TrMonitor(const _QUELDO_TR_Config_t& config, EventLogger& log) : config_(config), log_(log) {}

    const _TR_101290_t& Records() const { return tr_; }
    const _TR_101290_ETC_t& EtcRecords() const { return etc_; }
    // Whether an error was raised since the last call.
    bool TakeAlarm() { return std::exchange(alarm_, false); }
    // For the errors of a live input from now on.
    void SetTime(const LocalTime& now) { now_ = now; }

    // The items of a program whose PMT is unchanged go on; those of the others start anew.
    void SetPrograms(std::span<const ProgramInfo> programs);
    // A program that gained its PMT: its place in the list of programs, and the index of its entry and of
    // that of its first stream once it is added.
    struct ProgramAdded {
        size_t place;
        size_t program;
        size_t stream;
    };
    // As SetPrograms, where `programs` is the list of the call before but at the places `changed`, in
    // ascending order, whose PMTs came: those timed before are timed alike and keep their items, and those
    // `added`, in the same order, had none and get theirs.
    void TakePmts(std::span<const ProgramInfo> programs, std::span<const size_t> changed,
                  std::span<const ProgramAdded> added);
    // The tables that the standards require are awaited from the start of the run.
    void RequireTables(_QUELDO_ANALYZE_MODE_e mode);
    // The time line of the stream, which tells where a time was.
    void SetClock(const TimeLine& clock) { clock_ = &clock; }
    // Packets from `start` on are judged next: a new epoch starts the baselines afresh.
    void Observe(StreamTime start);
    // When the PAT first told the programs, in the epoch under way.
    StreamTime ProgramsKnownSince() const { return programsKnownSince_; }
    void SetEitPids(const std::array<uint16_t, 4>& pids);
    void SetTransportStreamId(uint16_t id) { tr_.transportStreamId = id; }
    // After a change of the tables that announce PIDs.
    void ResetUnreferenced();
    void ClearAlarms();

    void ReportSync(SyncState state, uint8_t byte, int64_t position);
    // Once for a buffer that holds packets.
    void PassPacketChecks();
    void ReportContinuityError(uint16_t pid, uint8_t previous, uint8_t read, int64_t position);
    void ReportTransportError(uint16_t pid, int64_t position);
    void PassUnreferenced();
    void ReportUnreferenced(uint16_t pid, int64_t position);

    // Inline, as they are made for every section, which nearly always passes or has no such check. Only a
    // PMT's are judged by its program.
    void CheckTableId(SectionPlace place, uint8_t tableIdRead) {
        const TableCheck* check = FindTableIdCheck(place.tableId);
        if (check == nullptr ? place.tableId == TableId::Pmt : tableIdRead != place.tableId)
            return JudgeTableId(place, tableIdRead);
        if (check != nullptr && IsOn(*check)) PassCheck(*check);
    }
    void CheckScrambling(SectionPlace place, uint8_t scrambling) {
        const TableCheck* check = FindScramblingCheck(place.tableId);
        if (check == nullptr ? place.tableId == TableId::Pmt : scrambling != 0)
            return JudgeScrambling(place, scrambling);
        if (check != nullptr && IsOn(*check)) PassCheck(*check);
    }
    // `sectionNumber` is -1 for a table without one.
    void CheckCrc(const SectionPlace& place, int sectionNumber, uint32_t computed, uint32_t read);
    // For a section whose CRC is known to be right, which need not be read.
    void PassCrc() {
        if (config_.s4_Chk_2_2 == 1) PassEach(tr_.crc);
    }
    // ETSI TR 101 290, 5.2.2, 2.6: scrambled packets of a stream, at `time`, need a CAT. Until one has
    // arrived, they are raised when kCatAwaitedMs have passed since the first of them, and again each time it
    // passes.
    static constexpr int32_t kCatAwaitedMs = 2000;
    bool AwaitsCat() const { return !hasCat_ && config_.s4_Chk_2_6 == 1; }
    void CheckScrambledWithoutCat(uint16_t pid, StreamTime time, int64_t position);
    // A section arrived at `time`, `interval` after the one before of its kind, if that lies on the same time
    // line. `watch` is where the awaited table stood at the arrival before of its kind, or anything: kept by
    // the sender, it spares a search among the tables of thousands of programs.
    void TakeArrival(SectionPlace place, StreamTime time, const std::optional<int64_t>& interval,
                     size_t& watch);
    // The stream is judged up to `now`, at offset `end`: what stays away is raised.
    void CheckAbsence(StreamTime now, int64_t end);
    // The input ends at `now`, at offset `end`: what has stayed away beyond its limit is raised once more.
    void CheckAbsenceAtEnd(StreamTime now, int64_t end);
    // Whether `since` has passed the limit once more than the `raised` times before; then counts it.
    static bool IsOverdue(int64_t sinceTicks, int32_t limitMs, uint32_t& raised);
    // Where on the time line, up to offset `end`, the time passed `ticks`.
    int64_t PositionAt(int64_t ticks, int64_t end) const {
        return clock_->PositionAt(clock_->FirstOffsetAt(ticks, end));
    }
    int32_t PcrLimitMs() const { return config_.s4_Ms_2_3_1; }
    int32_t PtsLimitMs() const { return config_.s4_Ms_2_5; }
    int32_t PcrAccuracyLimitNs() const { return config_.s4_Ns_2_4; }

    // Intervals and steps are on the 27 MHz clock.
    // The interval since the section before of its table_id on its PID.
    void CheckRepetition(const SectionPlace& place, int64_t intervalTicks);
    // The interval since the section before of its sub-table: that is where a minimum applies (EN 300 468,
    // 5.1.4), for the sub-tables of different services may follow each other closely.
    void CheckSubTableInterval(SectionPlace place, int64_t intervalTicks);
    // Inline, as they are made for every PCR, which nearly always passes.
    void CheckPcrRepetition(size_t program, int64_t intervalTicks, int64_t position) {
        if (config_.s4_Chk_2_3 != 1 || config_.s4_Chk_2_3_1 != 1) return;
        if (intervalTicks > int64_t{config_.s4_Ms_2_3_1} * kTicksPerMs)
            return RaisePcrRepetition(tr_.pcrs[program], intervalTicks, position);
        if (HasPassed(program, kRepetitionPassed)) return PassEach(tr_.pcrSummary);
        TrPcrEntry& pcr = tr_.pcrs[program];
        PassEach(pcr.repetition, pcr.summary, tr_.pcrSummary);
        pcrsPassed_[program] |= kRepetitionPassed;
    }
    // ETSI TR 101 290, 5.2.2: a difference below 0 or above the limit without discontinuity_indicator; a step
    // back is shown as negative.
    void CheckPcrStep(size_t program, int64_t stepTicks, bool signalled, int64_t position) {
        if (config_.s4_Chk_2_3 != 1 || config_.s4_Chk_2_3_2 != 1) return;
        if (!signalled && (stepTicks < 0 || stepTicks > int64_t{config_.s4_Ms_2_3_2} * kTicksPerMs))
            return RaisePcrStep(tr_.pcrs[program], stepTicks, position);
        if (HasPassed(program, kStepPassed)) return PassEach(tr_.pcrSummary);
        TrPcrEntry& pcr = tr_.pcrs[program];
        PassEach(pcr.discontinuity, pcr.summary, tr_.pcrSummary);
        pcrsPassed_[program] |= kStepPassed;
    }
    // Programs that share a PCR PID are judged by each of its PCRs alike: once each has passed every PCR
    // check, a PCR that passes them needs only the summaries passed. The count changes wherever the passes
    // of the programs are forgotten.
    uint64_t PcrPassesForgotten() const { return pcrPassesForgotten_; }
    bool PcrRepetitionPasses(int64_t intervalTicks) const {
        return config_.s4_Chk_2_3 != 1 || config_.s4_Chk_2_3_1 != 1 ||
               intervalTicks <= int64_t{config_.s4_Ms_2_3_1} * kTicksPerMs;
    }
    bool PcrStepPasses(int64_t stepTicks, bool signalled) const {
        return config_.s4_Chk_2_3 != 1 || config_.s4_Chk_2_3_2 != 1 || signalled ||
               (stepTicks >= 0 && stepTicks <= int64_t{config_.s4_Ms_2_3_2} * kTicksPerMs);
    }
    bool PcrAccuracyPasses(int32_t accuracyNs) const {
        return config_.s4_Chk_2_4 != 1 ||
               static_cast<uint32_t>(std::abs(accuracyNs)) <= static_cast<uint32_t>(config_.s4_Ns_2_4);
    }
    void PassPcrSummary() {
        if (config_.s4_Chk_2_3 == 1 && (config_.s4_Chk_2_3_1 == 1 || config_.s4_Chk_2_3_2 == 1))
            PassEach(tr_.pcrSummary);
    }
    void PassPcrAccuracySummary() {
        if (config_.s4_Chk_2_4 == 1) PassEach(tr_.pcrAccuracySummary);
    }
    // A PCR that stands still while the bytes go by: its time base broke off, whatever its step.
    void RaisePcrStandstill(size_t program, int64_t stepTicks, int64_t position) {
        if (config_.s4_Chk_2_3 != 1 || config_.s4_Chk_2_3_2 != 1) return;
        RaisePcrStep(tr_.pcrs[program], stepTicks, position);
    }
    void CheckPcrAccuracy(size_t program, int32_t accuracyNs, int64_t position) {
        if (config_.s4_Chk_2_4 != 1) return;
        if (static_cast<uint32_t>(std::abs(accuracyNs)) > static_cast<uint32_t>(config_.s4_Ns_2_4))
            return RaisePcrAccuracy(tr_.pcrAccuracies[program], accuracyNs, position);
        if (HasPassed(program, kAccuracyPassed)) return PassEach(tr_.pcrAccuracySummary);
        PassEach(tr_.pcrAccuracies[program].item, tr_.pcrAccuracySummary);
        pcrsPassed_[program] |= kAccuracyPassed;
    }
    void CheckPtsRepetition(size_t stream, int64_t intervalTicks, int64_t position);
    // Fetches what CheckPtsRepetition and CheckPtsPcr of the stream look at, which lies far from that of the
    // others. Inlined always: a call that only fetches looks pure to the compiler, which drops it.
    [[gnu::always_inline]] void FetchPtsStream(size_t stream) const {
        if (stream >= tr_.ptsStreams.size() || stream >= etc_.ptsPcrStreams.size()) return;
        if (ptsPassed_[stream] == (kPtsRepetitionPassed | kPtsPcrPassed)) return;
        for (const TrStreamEntry* entry : {&tr_.ptsStreams[stream], &etc_.ptsPcrStreams[stream]}) {
            const auto* const bytes = reinterpret_cast<const char*>(entry);
            __builtin_prefetch(bytes, 1);
            __builtin_prefetch(bytes + sizeof(TrStreamEntry) - 1, 1);
        }
    }
    // The lead of a time stamp over the program's clock at its packet, in ticks.
    // The DTS by reference: an optional passed by value is built on the stack and read back whole, which
    // waits for every store before it, those of the cold rings among them.
    void CheckPtsPcr(size_t stream, int64_t ptsTicks, const std::optional<int64_t>& dtsTicks,
                     int64_t position);

    void AddRfSample(int32_t powerDbm, double merDb);

private:
    struct Error {
        EventCode code;
        int64_t position;
        int64_t p1 = -1;
        int64_t p2 = -1;
        int64_t p3 = -1;
        int64_t p4 = -1;
        int64_t p5 = -1;
    };
    // A table that is awaited, since it arrived or since the run began.
    struct Watch {
        uint16_t pid;
        uint8_t tableId;  // the first of those that its check covers
        uint16_t programNumber;
        Absence absence;
    };

    // A check's own item, then the summaries above it; null ones are passed over.
    using Items = std::initializer_list<TrItem*>;

    // Inline, so that most checks, which pass, need not make their error.
    void Judge(bool failed, const Error& error, Items items) {
        if (failed) {
            Raise(error, items);
        } else {
            Pass(items);
        }
    }
    void Judge(const TableCheck& check, bool failed, const SectionPlace& place, int64_t value);
    // For a check that is known to be on.
    void JudgeOn(const TableCheck& check, bool failed, const SectionPlace& place, int64_t value);
    // `check` is the table's, or null for a PMT's, which is judged by `pmt` if that is not null. Inline for
    // the interval that passes, as nearly every one does.
    void JudgeRepetition(const TableCheck* check, bool isOn, TrPmtEntry* pmt, const SectionPlace& place,
                         int64_t intervalTicks) {
        const bool passes =
            check != nullptr && isOn &&
            (check->maximumMs == nullptr || !ExceedsMs(intervalTicks, config_.*check->maximumMs));
        if (passes) return PassCheck(*check);
        JudgeRepetitionAside(check, isOn, pmt, place, intervalTicks);
    }
    void JudgeRepetitionAside(const TableCheck* check, bool isOn, TrPmtEntry* pmt, const SectionPlace& place,
                              int64_t intervalTicks);
    // Where the check that passes or fails is other than one of the table_id's.
    void JudgeTableId(const SectionPlace& place, uint8_t tableIdRead);
    void JudgeScrambling(const SectionPlace& place, uint8_t scrambling);
    const TableCheck* RepetitionCheckOf(const SectionPlace& place) const {
        return place.tableId == TableId::AtscEit ? FindEitCheck(place.pid)
                                                 : FindRepetitionCheck(place.tableId);
    }
    // More than N ms is more than N ms on the 27 MHz clock, not in whole milliseconds.
    static bool ExceedsMs(int64_t ticks, int32_t limitMs) { return ticks > int64_t{limitMs} * kTicksPerMs; }
    // Made inline where it is called, so that the error stays in registers: built on the stack, it would be
    // read back in a few wide loads of what was just stored field by field, which the processor cannot pass
    // on, and waits.
    [[gnu::always_inline]] void Raise(const Error& error, Items items);
    void RaisePcrRepetition(TrPcrEntry& pcr, int64_t intervalTicks, int64_t position);
    void RaisePcrStep(TrPcrEntry& pcr, int64_t stepTicks, int64_t position);
    void RaisePcrAccuracy(TrPcrAccuracyEntry& pcr, int32_t accuracyNs, int64_t position);
    void Pass(Items items) {
        for (TrItem* item : items) {
            if (item != nullptr) item->state = std::max(item->state, TrState::Ok);
        }
        if (tr_.overall == TrState::NotSeen) SetOverall(TrState::Ok);
    }
    // As Pass of the check's item and summary.
    void PassCheck(const TableCheck& check) {
        TrItem& item = tr_.*check.item;
        item.state = std::max(item.state, TrState::Ok);
        if (check.summary != nullptr) {
            TrItem& summary = tr_.*check.summary;
            summary.state = std::max(summary.state, TrState::Ok);
        }
        if (tr_.overall == TrState::NotSeen) SetOverall(TrState::Ok);
    }
    // Pass for items that are never null, as those of the PCRs and time stamps, which most of them pass:
    // they build neither an error nor a list.
    template <class... Item>
    void PassEach(Item&... items) {
        ((items.state = std::max(items.state, TrState::Ok)), ...);
        if (tr_.overall == TrState::NotSeen) SetOverall(TrState::Ok);
    }
    // The checks of a program's PCRs whose own items stand at Ok or above, which a pass leaves as they are.
    // Their states only rise, until the alarms are cleared or the programs change: then these are forgotten.
    static constexpr uint8_t kRepetitionPassed = 1;
    static constexpr uint8_t kStepPassed = 2;
    static constexpr uint8_t kAccuracyPassed = 4;
    bool HasPassed(size_t program, uint8_t check) const { return (pcrsPassed_[program] & check) != 0; }
    // So too the checks of a stream's time stamps, whose items lie far apart among thousands of streams: a
    // time stamp that passes them once they have passed needs only the summaries.
    static constexpr uint8_t kPtsRepetitionPassed = 1;
    static constexpr uint8_t kPtsPcrPassed = 2;
    // The passes of the programs' PCRs and of the streams' time stamps are forgotten.
    void ForgetPasses();
    TrItem Describe(const Error& error) const;
    // All but the count.
    [[gnu::always_inline]] static void Describe(const Error& error, const EventTime& when, TrItem& item);
    void SetOverall(TrState state);
    TrPmtEntry* FindPmt(const SectionPlace& place);
    const TableCheck* FindEitCheck(uint16_t pid) const;
    bool IsOn(const TableCheck& check) const {
        return std::ranges::all_of(check.switches, [this](TrSetting setting) {
            return setting == nullptr || config_.*setting == 1;
        });
    }
    std::optional<int32_t> LimitMs(const SectionPlace& place);
    // As LimitMs, but the setting itself, or null: a returned optional is written in parts and read back
    // whole, which stalls the processor once a section.
    const int32_t* LimitSetting(const SectionPlace& place);
    // Inline, as it is asked for every section: the sections of one table mostly come in a row. A watch is
    // known by its place, so one that moved is not mistaken for another.
    Watch& WatchFor(const SectionPlace& place) { return WatchFor(place, lastWatch_); }
    // Tries the watch at `hint` first, and leaves there where it found it.
    Watch& WatchFor(const SectionPlace& place, size_t& hint) {
        // A terrestrial and a cable VCT stand for each other.
        const uint8_t tableId = place.tableId == TableId::Cvct ? TableId::Tvct : place.tableId;
        if (hint < watches_.size()) {
            Watch& known = watches_[hint];
            if (known.pid == place.pid && known.tableId == tableId &&
                known.programNumber == place.programNumber)
                return known;
        }
        Watch& found = FindWatch(place.pid, tableId, place.programNumber);
        hint = lastWatch_;
        return found;
    }
    // Adds the watch if there is none.
    Watch& FindWatch(uint16_t pid, uint8_t tableId, uint16_t programNumber);
    void IndexWatches();
    // Raises what `watch` missed before `now`, up to offset `end`.
    void RaiseDue(Watch& watch, int32_t limitMs, StreamTime now, int64_t end);
    static uint64_t WatchKey(uint16_t pid, uint8_t tableId, uint16_t programNumber) {
        return uint64_t{pid} << 24 | uint64_t{tableId} << 16 | programNumber;
    }
    static uint32_t PmtKey(uint16_t pid, uint16_t programNumber) {
        return uint32_t{pid} << 16 | programNumber;
    }
    template <class Action>
    void ForEachItem(Action action);

    const _QUELDO_TR_Config_t& config_;
    EventLogger& log_;
    _TR_101290_t tr_;
    // Where the first entry of each PMT stands in tr_.pmts, by PmtKey.
    std::unordered_map<uint32_t, size_t, KeyHash> pmtIndexes_;
    // No PMT is listed twice in tr_.pmts, so each entry is the first of its PMT.
    bool pmtsAreDistinct_ = true;
    // The lists that SetPrograms replaced last, emptied into for the next.
    struct Spare {
        std::vector<TrPcrEntry> pcrs;
        std::vector<TrPcrAccuracyEntry> accuracies;
        std::vector<TrStreamEntry> ptsStreams;
        std::vector<TrStreamEntry> ptsPcrStreams;
    } spare_;
    // Puts the entries made of `sources(program)` at `program.*at` of the list, for each of `added` in order.
    template <class Entry, class Sources, class Make>
    static void Insert(std::vector<Entry>& list, std::span<const ProgramAdded> added,
                       size_t ProgramAdded::*at, Sources sources, Make make);
    template <class T>
    static std::vector<T> TakeSpare(std::vector<T>& spare) {
        std::vector<T> list = std::move(spare);
        list.clear();
        return list;
    }
    // What FindPmt found last, as the checks of one section ask for its PMT in turn; kNoPmt for none.
    static constexpr size_t kNoPmt = SIZE_MAX;
    struct LastPmt {
        bool isKnown = false;
        uint32_t key = 0;
        size_t index = kNoPmt;
    } lastPmt_;
    _TR_101290_ETC_t etc_;
    SyncState sync_ = SyncState::Locked;
    bool alarm_ = false;
    LocalTime now_;
    std::vector<ProgramInfo> programs_;
    std::vector<uint8_t> pcrsPassed_;  // by program, as tr_.pcrs
    std::vector<uint8_t> ptsPassed_;   // by stream, as tr_.ptsStreams
    uint64_t pcrPassesForgotten_ = 0;
    // In the order that they began, and where each stands, by WatchKey.
    std::vector<Watch> watches_;
    KeyIndex<size_t> watchIndexes_;
    size_t lastWatch_ = SIZE_MAX;  // the one that WatchFor found last
    const TimeLine* clock_ = nullptr;
    uint32_t epoch_ = StreamTime::kNoEpoch;
    StreamTime streamNow_;
    bool hasCat_ = false;
    StreamTime scrambledSince_;
    uint32_t catRaised_ = 0;
    StreamTime patArrival_;
    StreamTime programsKnownSince_;
};

inline void TrMonitor::Raise(const Error& error, Items items) {
    // Each item is written field by field: a copy of a record just built on the stack would read the fields
    // just stored one by one with a few wide loads too. The log takes the last item, with its count.
    const EventTime when = log_.Stamp(error.position, now_);
    const TrItem* last = nullptr;
    for (TrItem* item : items) {
        if (item == nullptr) continue;
        item->count += item->count < INT32_MAX ? 1 : 0;
        Describe(error, when, *item);
        last = item;
    }
    if (tr_.overall != TrState::Error) SetOverall(TrState::Error);
    alarm_ = true;
    if (last != nullptr) {
        log_.LogCheck(*last);
    } else {
        log_.LogCheck(Describe(error));
    }
}

inline void TrMonitor::Describe(const Error& error, const EventTime& when, TrItem& item) {
    const auto low = [](int64_t parameter) { return static_cast<int32_t>(parameter); };
    item.when.localTime = when.localTime;
    item.when.filePosition = when.filePosition;
    item.when.fileSeconds = when.fileSeconds;
    item.state = TrState::Error;
    item.code = error.code;
    item.p1 = low(error.p1);
    item.p2 = low(error.p2);
    item.p3 = low(error.p3);
    item.p4 = low(error.p4);
    item.p5 = low(error.p5);
}

}  // namespace strevan
