/*
 * Runs the TR 101 290 style checks on a transport stream and keeps their results in tr_ and etc_.
 * Arrivals and measurements come in through the Check, Judge, Take and Report methods, which look
 * up the switch and limit in config_ and end in Pass or Raise for the items concerned. Missing
 * tables are found through watches_: TakeArrival moves a watch's start, Observe restarts the
 * watches in a new epoch, and CheckAbsence raises what has fallen due since. SetPrograms and
 * TakePmts keep the PCR and PTS lists in the order of the programs that have a PMT. Those lists
 * are reached by index, so lists that share an index must change together, followed by
 * ForgetPasses.
 */
#include "queldo_control/monitor/tr_monitor.h"

#include <algorithm>
#include <ranges>
#include <unordered_map>
#include <utility>

#include "common/table_id.h"

namespace strevan {
namespace {

// A switch is on only at exactly 1; any other value, nonzero or not, counts as off.
bool AllOn(auto... switches) {
    return ((switches == 1) && ...);
}

// As texts show it.
int64_t ShownMs(int64_t ticks) {
    // Integer division rounds toward zero, so less than a millisecond, early or late, shows as 0.
    return ticks / kTicksPerMs;
}

// ETSI TR 101 290, 5.2.1 and 5.2.3; ATSC A/78: what must be there from the start.
struct RequiredTable {
    uint16_t pid;
    uint8_t tableId;
};
// RequireTables takes just the first entry when the mode is neither DVB nor ATSC, so the PAT must
// stay first.
constexpr RequiredTable kDvbTables[] = {{0x0000, TableId::Pat},
                                        {0x0010, TableId::Nit},
                                        {0x0011, TableId::Sdt},
                                        {0x0012, TableId::Eit},
                                        {0x0014, TableId::Tdt}};
// The MGT, TVCT and STT share one PID, so their watches differ by table id alone.
constexpr RequiredTable kAtscTables[] = {{0x0000, TableId::Pat},
                                         {kPsipBasePid, TableId::Mgt},
                                         {kPsipBasePid, TableId::Tvct},
                                         {kPsipBasePid, TableId::Stt}};

}  // namespace

// Decides whether SetPrograms may carry a program's PCR and PTS entries over. The streams are
// compared in order because the entries are copied by position: the same two streams swapped count
// as a change and get fresh entries.
bool IsTimedAlike(const ProgramInfo& a, const ProgramInfo& b) {
    const auto same = [](const ProgramInfo::Stream& x, const ProgramInfo::Stream& y) {
        return x.pid == y.pid && x.streamType == y.streamType;
    };
    return a.number == b.number && a.pmtPid == b.pmtPid && a.hasPmt == b.hasPmt && a.pcrPid == b.pcrPid &&
           std::ranges::equal(a.streams, b.streams, same);
}

// Hands out each listed item by reference, so that ClearAlarms can reset it and ResetUnreferenced
// can look for errors. An item added to the results but not listed here would keep its alarm when
// the others are cleared.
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
    // The PCR and accuracy lists have one entry each for the same program, so one index serves
    // both.
    for (size_t i = 0; i < tr.pcrs.size(); ++i) {
        each(tr.pcrs[i].repetition, tr.pcrs[i].discontinuity, tr.pcrs[i].summary, tr.pcrAccuracies[i].item);
    }
    for (size_t i = 0; i < tr.ptsStreams.size(); ++i) {
        each(tr.ptsStreams[i].item, etc_.ptsPcrStreams[i].item);
    }
}

// Takes a new list of programs, carrying over the results of what has not changed. The span must
// not point into programs_, which is read during the work and assigned from the span near the end.
void TrMonitor::SetPrograms(std::span<const ProgramInfo> programs) {
    std::vector<TrPmtEntry> pmts;
    // Made in the memory of the lists before the last, whose pages are in use already: among 10,000 programs
    // fresh memory for each call cost more than filling it.
    std::vector<TrPcrEntry> pcrs = TakeSpare(spare_.pcrs);
    std::vector<TrPcrAccuracyEntry> accuracies = TakeSpare(spare_.accuracies);
    std::vector<TrStreamEntry> ptsStreams = TakeSpare(spare_.ptsStreams);
    std::vector<TrStreamEntry> ptsPcrStreams = TakeSpare(spare_.ptsPcrStreams);
    // Counts the streams of programs still without a PMT too, so the reserve is an upper bound and
    // the lists never grow while being filled.
    size_t streams = 0;
    for (const ProgramInfo& program : programs) {
        streams += program.streams.size();
    }
    pcrs.reserve(programs.size());
    accuracies.reserve(programs.size());
    ptsStreams.reserve(streams);
    ptsPcrStreams.reserve(streams);
    // Where each program that had a PMT stood in the lists, by its PMT.
    struct Place {
        // Points into programs_, so it holds only until that list is assigned below.
        const ProgramInfo* old;
        size_t program;
        size_t stream;
    };
    std::unordered_map<uint32_t, Place, KeyHash> places;
    // Counts only programs that have a PMT, as the others hold no entries. With programs of 2
    // streams, no PMT and 3 streams, the third stands at program 1, stream 2. If a PMT is listed
    // twice the first place is kept, yet both counters still move past the second.
    for (size_t program = 0, stream = 0; const ProgramInfo& old : programs_) {
        if (!old.hasPmt) continue;
        places.emplace(PmtKey(old.pmtPid, old.number), Place{&old, program++, stream});
        stream += old.streams.size();
    }
    // Most calls come as the PMTs of the programs first arrive, the PAT unchanged: then each PMT's entry
    // stands where it stood, and neither the entries nor their index need to be made again.
    const bool isSamePmts =
        pmtsAreDistinct_ && tr_.pmts.size() == programs.size() &&
        std::ranges::equal(
            programs, tr_.pmts, {},
            [](const ProgramInfo& program) { return PmtKey(program.pmtPid, program.number); },
            [](const TrPmtEntry& pmt) { return PmtKey(pmt.pid, pmt.programNumber); });
    // When the PMTs are the same in the same order, pmts stays empty and unused.
    if (!isSamePmts) pmts.reserve(programs.size());
    for (const ProgramInfo& program : programs) {
        if (!isSamePmts) {
            // Still the index of the old entries, which are copied from here; it is made anew only
            // after the loop.
            const auto pmt = pmtIndexes_.find(PmtKey(program.pmtPid, program.number));
            pmts.push_back(pmt != pmtIndexes_.end() ? tr_.pmts[pmt->second]
                                                    : TrPmtEntry{program.pmtPid, program.number});
        }
        // A program without a PMT has a PMT entry but no PCR or PTS entries, so an index into the
        // programs is not an index into those lists.
        if (!program.hasPmt) continue;

        // Where the program stood in the lists before, if it is timed alike.
        const auto place = places.find(PmtKey(program.pmtPid, program.number));
        // A program known before but with, say, another PCR PID starts afresh, as its old timing
        // results belong to a different clock.
        const bool isKept = place != places.end() && IsTimedAlike(*place->second.old, program);
        const size_t oldProgram = isKept ? place->second.program : 0;
        const size_t oldStream = isKept ? place->second.stream : 0;
        pcrs.push_back(isKept ? tr_.pcrs[oldProgram] : TrPcrEntry{program.pcrPid, program.number});
        accuracies.push_back(isKept ? tr_.pcrAccuracies[oldProgram]
                                    : TrPcrAccuracyEntry{program.pcrPid, program.number});
        // The old position plus i stays within the program's old entries, because IsTimedAlike
        // found the same number of streams.
        for (size_t i = 0; i < program.streams.size(); ++i) {
            const ProgramInfo::Stream& stream = program.streams[i];
            const TrStreamEntry fresh{stream.pid, program.number, stream.streamType};
            ptsStreams.push_back(isKept ? tr_.ptsStreams[oldStream + i] : fresh);
            ptsPcrStreams.push_back(isKept ? etc_.ptsPcrStreams[oldStream + i] : fresh);
        }
    }
    if (!isSamePmts) {
        tr_.pmts = std::move(pmts);
        pmtIndexes_.clear();
        // It remembers an index into the old entries, which could now name another program's PMT.
        lastPmt_ = {};
        for (size_t i = 0; i < tr_.pmts.size(); ++i) {
            // For a PMT listed twice, emplace keeps the first index and ignores the second.
            pmtIndexes_.emplace(PmtKey(tr_.pmts[i].pid, tr_.pmts[i].programNumber), i);
        }
        // Three entries of which two share a key give an index of size 2, which reveals the
        // duplicate. The shortcuts in FindPmt and TakePmts rely on this flag.
        pmtsAreDistinct_ = pmtIndexes_.size() == tr_.pmts.size();
    }
    // The lists in use until now become the spare memory of the next call. This must wait until
    // the loop above has copied from them.
    spare_.pcrs = std::exchange(tr_.pcrs, std::move(pcrs));
    spare_.accuracies = std::exchange(tr_.pcrAccuracies, std::move(accuracies));
    spare_.ptsStreams = std::exchange(tr_.ptsStreams, std::move(ptsStreams));
    spare_.ptsPcrStreams = std::exchange(etc_.ptsPcrStreams, std::move(ptsPcrStreams));
    // Sizes the pass marks by the lists just put in place, so it must follow the exchanges.
    ForgetPasses();
    // Only now, since the places looked up above point to the old programs.
    programs_.assign(programs.begin(), programs.end());

    // A PMT is awaited from when the PAT lists it; one that it no longer lists is not.
    const size_t ended = std::erase_if(watches_, [&](const Watch& watch) {
        return watch.tableId == TableId::Pmt && !pmtIndexes_.contains(PmtKey(watch.pid, watch.programNumber));
    });
    // The index moves only with the watches.
    if (ended != 0) IndexWatches();
    // From the PAT that lists it.
    const StreamTime listed = patArrival_.epoch == epoch_ ? patArrival_ : streamNow_;
    // Set once in an epoch, by the first call with a program in it; an empty list does not start
    // it.
    if (!programs.empty() && programsKnownSince_.epoch != epoch_) programsKnownSince_ = listed;
    for (const ProgramInfo& program : programs) {
        const SectionPlace place{program.pmtPid, TableId::Pmt, program.number, 0};
        // WatchFor may add a watch and so move the others in memory; the reference is used at once
        // and not kept across rounds.
        Watch& watch = WatchFor(place);
        // A PMT already awaited in this epoch keeps its start. Restarting it at each call would
        // let a missing PMT escape its limit for as long as the programs keep changing.
        if (watch.absence.last.epoch != epoch_) watch.absence = {listed};
    }
}

// A cheaper SetPrograms for when the PAT stands and only PMTs came or changed. It rests on the
// caller: the listed PMTs must be the same in the same order, as only their number is checked
// here, and added must hold the places of the new programs both in the list of programs and in the
// grown lists.
void TrMonitor::TakePmts(std::span<const ProgramInfo> programs, std::span<const size_t> changed,
                         std::span<const ProgramAdded> added) {
    if (programs.size() != programs_.size() || !pmtsAreDistinct_ || tr_.pmts.size() != programs.size())
        return SetPrograms(programs);
    // What SetPrograms would make: the PMTs listed are those listed before, so their entries stand; the
    // others of a program timed before stand at its new place, and a program added gets fresh ones.
    const auto fresh = [&](const ProgramAdded& program) -> const ProgramInfo& {
        return programs[program.place];
    };
    // The lists of a multiplex whose PMTs first arrive grow to one entry a program: never copied to grow.
    tr_.pcrs.reserve(programs.size());
    tr_.pcrAccuracies.reserve(programs.size());
    Insert(
        tr_.pcrs, added, &ProgramAdded::program,
        [&](const ProgramAdded& program) { return std::span(&fresh(program), 1); },
        [](const ProgramInfo& program) {
            return TrPcrEntry{program.pcrPid, program.number};
        });
    Insert(
        tr_.pcrAccuracies, added, &ProgramAdded::program,
        [&](const ProgramAdded& program) { return std::span(&fresh(program), 1); },
        [](const ProgramInfo& program) {
            return TrPcrAccuracyEntry{program.pcrPid, program.number};
        });
    // Both lists have one entry for each stream in the same order, so they get the same insertions
    // and one stream index stays good for both.
    for (std::vector<TrStreamEntry>* list : {&tr_.ptsStreams, &etc_.ptsPcrStreams}) {
        Insert(
            *list, added, &ProgramAdded::stream,
            [&](const ProgramAdded& program) {
                const ProgramInfo& info = fresh(program);
                return std::views::transform(info.streams, [&info](const ProgramInfo::Stream& stream) {
                    return TrStreamEntry{stream.pid, info.number, stream.streamType};
                });
            },
            [](const TrStreamEntry& entry) { return entry; });
    }
    for (const size_t i : changed) {
        // Only the programs named in changed are stored, so the caller must name each that
        // differs, or the next SetPrograms would compare with outdated data.
        programs_[i] = programs[i];
    }
    // The insertions have shifted the stream and program indexes, so marks made by the old ones
    // would belong to others.
    ForgetPasses();
    // No PMT watch went, as none had gone the call before and the PMTs listed are the same, and each
    // program's is there since the call that listed it: so those awaited anew in the epoch are those of every
    // PMT.
    const StreamTime listed = patArrival_.epoch == epoch_ ? patArrival_ : streamNow_;
    if (!programs.empty() && programsKnownSince_.epoch != epoch_) programsKnownSince_ = listed;
    for (Watch& watch : watches_) {
        if (watch.tableId == TableId::Pmt && watch.absence.last.epoch != epoch_) watch.absence = {listed};
    }
}

// Opens gaps in the list and fills them in one pass. The positions that at names are those in the
// grown list, and added must be in ascending order of them.
template <class Entry, class Sources, class Make>
void TrMonitor::Insert(std::vector<Entry>& list, std::span<const ProgramAdded> added,
                       size_t ProgramAdded::*at, Sources sources, Make make) {
    if (added.empty()) return;
    // Filled from the back, each entry moves once, straight to its place: from the last added on, the
    // entries after it move up by all that is added before them.
    size_t count = 0;
    // The total is needed before anything moves, as it says how far the last entries go.
    for (const ProgramAdded& program : added) {
        count += std::ranges::size(sources(program));
    }
    size_t read = list.size();
    list.resize(list.size() + count);
    // read and write are the ends of what is still to be moved and of where it goes. Take a, b, c
    // with x added at 1 and y at 3: the list grows to 5, c moves to 4, y goes to 3, b moves to 2,
    // x goes to 1, giving a, x, b, y, c. The a before the first gap never moves.
    size_t write = list.size();
    for (const ProgramAdded& program : std::views::reverse(added)) {
        const auto& made = sources(program);
        const size_t end = program.*at + std::ranges::size(made);
        const size_t after = write - end;
        std::move_backward(list.begin() + static_cast<ptrdiff_t>(read - after),
                           list.begin() + static_cast<ptrdiff_t>(read),
                           list.begin() + static_cast<ptrdiff_t>(write));
        std::ranges::transform(made, list.begin() + static_cast<ptrdiff_t>(program.*at), make);
        // Down by the entries moved only, while write also passes the new ones, so the distance
        // between the two shrinks by what was just added.
        read -= after;
        write = program.*at;
    }
}

// Makes watches for tables that must be present even if they never arrive. Call it before Observe
// begins the epoch: Observe sets the start only of the watches that exist by then.
void TrMonitor::RequireTables(_QUELDO_ANALYZE_MODE_e mode) {
    std::span<const RequiredTable> tables = std::span(kDvbTables).first(1);
    if (mode == _QUELDO_ANALYZE_MODE_e::Dvb) tables = kDvbTables;
    if (mode == _QUELDO_ANALYZE_MODE_e::Atsc) tables = kAtscTables;
    for (const RequiredTable& table : tables) {
        WatchFor({table.pid, table.tableId, 0, 0});
    }
}

// Finds the watch or adds one. The reference holds until the next watch is added or erased.
TrMonitor::Watch& TrMonitor::FindWatch(uint16_t pid, uint8_t tableId, uint16_t programNumber) {
    // The index given for a new key is the present size, which is where emplace_back then puts the
    // watch; nothing may be added in between.
    const auto [found, isNew] =
        watchIndexes_.TryEmplace(WatchKey(pid, tableId, programNumber), watches_.size());
    lastWatch_ = *found;
    if (!isNew) return watches_[*found];
    return watches_.emplace_back(Watch{pid, tableId, programNumber, {}});
}

// Needed after watches are erased, because those behind them move down and the stored positions no
// longer fit.
void TrMonitor::IndexWatches() {
    watchIndexes_.Clear();
    for (size_t i = 0; i < watches_.size(); ++i) {
        watchIndexes_.TryEmplace(WatchKey(watches_[i].pid, watches_[i].tableId, watches_[i].programNumber),
                                 i);
    }
}

// Judges the time since the table was last seen and restarts its watch. The interval passed in
// counts only where the watch has no start in this epoch or where no limit applies.
void TrMonitor::TakeArrival(SectionPlace place, StreamTime time, const std::optional<int64_t>& interval,
                            size_t& watchHint) {
    // Once set it stays set here, whatever arrives later.
    hasCat_ |= place.pid == kCatPid && place.tableId == TableId::Cat;
    // Lets SetPrograms and TakePmts time new PMTs from the PAT that listed them instead of from a
    // later moment.
    if (place.tableId == TableId::Pat) patArrival_ = time;
    // What judges the section is found once for it.
    const TableCheck* check = RepetitionCheckOf(place);
    const bool isOn = check != nullptr && IsOn(*check);
    // The entry for a single PMT is consulted only when no general check covers the table, so a
    // section is never judged by both.
    TrPmtEntry* pmt = check == nullptr && AllOn(config_.s4_Chk_1_5_1) ? FindPmt(place) : nullptr;
    const int32_t* limit = pmt != nullptr ? &config_.s4_Ms_1_5_1 : nullptr;
    if (isOn && check->maximumMs != nullptr) limit = &(config_.*check->maximumMs);
    if (limit == nullptr) {
        // Without a limit there is no absence to follow, so the watch is left alone and just a
        // measured interval is judged.
        if (interval) JudgeRepetition(check, isOn, pmt, place, *interval);
        return;
    }
    // Since the one before, or since the table was first awaited.
    Watch& watch = WatchFor(place, watchHint);
    std::optional<int64_t> since = interval;
    if (watch.absence.last.epoch == time.epoch && time.epoch != StreamTime::kNoEpoch) {
        // Where the time lies is looked up only for what is due, which is seldom.
        if (*limit > 0 && watch.absence.NextDue(int64_t{*limit} * kTicksPerMs) < time.ticks)
            RaiseDue(watch, *limit, time, clock_->FirstOffsetAt(time.ticks, INT64_MAX));
        // The watch's own start wins over the interval, as it also covers the wait before the
        // first arrival.
        since = ElapsedTicks(watch.absence.last, time);
    }
    // Field by field: the whole, written in parts and read back at once, would stall.
    const Absence absence = watch.absence;
    // From here the wait for the next section runs; the old state lives on in the copy, which the
    // test below still needs.
    watch.absence.last = time;
    watch.absence.raised = 0;
    // The first sight of a table with no earlier start: nothing to measure yet.
    if (!since) return;
    // An absence already raised for each limit that it passed is not raised once more as it ends.
    if (absence.raised > 0 && !absence.IsLate(*since, int64_t{*limit} * kTicksPerMs)) return;
    JudgeRepetition(check, isOn, pmt, place, *since);
}

void TrMonitor::Observe(StreamTime start) {
    // Repeated calls within an epoch change nothing, so the starts are not pushed forward.
    if (start.epoch == epoch_ || start.epoch == StreamTime::kNoEpoch) return;
    // The run begins, or the file again: the baselines start afresh.
    epoch_ = start.epoch;
    streamNow_ = start;
    // Includes tables that have not arrived at all, whose absence then counts from the start of
    // the run.
    for (Watch& watch : watches_) {
        watch.absence = {start};
    }
}

// Raises the tables whose limits have passed by now. It also moves streamNow_, the start given to
// a new PMT watch when no PAT has arrived in this epoch.
void TrMonitor::CheckAbsence(StreamTime now, int64_t end) {
    if (now.epoch == StreamTime::kNoEpoch) return;
    streamNow_ = now;
    // Most watches are of PMTs, which are judged by one limit where they are judged at all: one that is not
    // due by it raises nothing, and its limit is not looked up.
    const bool isPmtLimitShared = FindRepetitionCheck(TableId::Pmt) == nullptr;
    const int64_t pmtLimit = int64_t{config_.s4_Ms_1_5_1} * kTicksPerMs;
    for (Watch& watch : watches_) {
        // Ticks of different epochs cannot be subtracted, so a watch waits for a start in this
        // one.
        if (watch.absence.last.epoch != now.epoch) continue;
        // Due exactly now is still in time, as in TakeArrival, where also only an earlier due time
        // raises.
        if (watch.tableId == TableId::Pmt && isPmtLimitShared &&
            (pmtLimit <= 0 || watch.absence.NextDue(pmtLimit) >= now.ticks))
            continue;
        const SectionPlace place{watch.pid, watch.tableId, watch.programNumber, 0};
        if (const std::optional<int32_t> limit = LimitMs(place)) RaiseDue(watch, *limit, now, end);
    }
}

// Closes the timing when the stream ends, since no further arrival will measure the last gap.
void TrMonitor::CheckAbsenceAtEnd(StreamTime now, int64_t end) {
    if (now.epoch == StreamTime::kNoEpoch) return;
    // Comes first, so that limits already passed are raised at the places where they fell due;
    // what is raised afterwards gets the position of the end.
    CheckAbsence(now, end);
    const int64_t position = PositionAt(now.ticks, end);
    for (Watch& watch : watches_) {
        if (watch.absence.last.epoch != now.epoch) continue;
        const SectionPlace place{watch.pid, watch.tableId, watch.programNumber, position};
        const std::optional<int32_t> limit = LimitMs(place);
        if (!limit) continue;
        watch.absence.RaiseAtEnd(int64_t{*limit} * kTicksPerMs, now.ticks,
                                 [&](int64_t elapsed) { CheckRepetition(place, elapsed); });
    }
}

// Says whether a further whole limit has been passed since the last raise, and records how many
// have. With a limit of 500 ms, exactly 500 is not overdue; 1100 is and sets raised to 2, so the
// next comes only after 1500.
bool TrMonitor::IsOverdue(int64_t sinceTicks, int32_t limitMs, uint32_t& raised) {
    // Zero or less means no limit, and must not reach the division below.
    if (limitMs <= 0) return false;
    const int64_t limit = int64_t{limitMs} * kTicksPerMs;
    if (sinceTicks <= int64_t{raised + 1} * limit) return false;
    // The minus one keeps an exact multiple on the earlier count: 1000 ms at 500 gives 1, not 2.
    // The cap keeps raised + 1 from wrapping round to 0.
    raised = static_cast<uint32_t>(std::min<int64_t>((sinceTicks - 1) / limit, UINT32_MAX - 1));
    return true;
}

// Each error gets the position where its limit ran out, not where the absence was noticed, and
// goes through CheckRepetition so that it is judged like an ordinary interval.
void TrMonitor::RaiseDue(Watch& watch, int32_t limitMs, StreamTime now, int64_t end) {
    watch.absence.RaiseDue(int64_t{limitMs} * kTicksPerMs, now.ticks, [&](int64_t elapsed, int64_t due) {
        CheckRepetition({watch.pid, watch.tableId, watch.programNumber, PositionAt(due, end)}, elapsed);
    });
}

// The longest that the table may stay away, when that is checked.
std::optional<int32_t> TrMonitor::LimitMs(const SectionPlace& place) {
    const int32_t* limit = LimitSetting(place);
    return limit != nullptr ? std::optional(*limit) : std::nullopt;
}

// Null means that absence is not checked. A general check that is off or has no maximum ends the
// search; the PMT setting does not stand in for it.
const int32_t* TrMonitor::LimitSetting(const SectionPlace& place) {
    if (const TableCheck* check = RepetitionCheckOf(place)) {
        if (check->maximumMs == nullptr || !IsOn(*check)) return nullptr;
        return &(config_.*check->maximumMs);
    }
    if (FindPmt(place) != nullptr && AllOn(config_.s4_Chk_1_5_1)) return &config_.s4_Ms_1_5_1;
    return nullptr;
}

// Results gathered on the old PIDs say nothing about the new ones, so the ATSC EIT items start
// again as if never judged.
void TrMonitor::SetEitPids(const std::array<uint16_t, 4>& pids) {
    tr_.eitPids = pids;
    for (const TableCheck& check : kAtscEitChecks) {
        tr_.*check.item = {};
    }
    tr_.atscEitTableId = tr_.atscEitScramble = tr_.atscEitSummary = {};
}

void TrMonitor::ResetUnreferenced() {
    if (!AllOn(config_.s4_Chk_3_4)) return;
    // Brings an error down to Ok but leaves a lower state as it is, which relies on the order of
    // the TrState values.
    tr_.unreferencedPid.state = std::min(tr_.unreferencedPid.state, TrState::Ok);
    tr_.unreferencedPid.count = 0;
    bool anyError = false;
    // Runs after the item itself was reset, so only errors of other checks can hold the overall
    // state.
    ForEachItem([&](const TrItem& item) { anyError |= item.state == TrState::Error; });
    if (!anyError) SetOverall(TrState::Ok);
}

void TrMonitor::ClearAlarms() {
    ForEachItem([this](TrItem& item) {
        // These four keep an Ok state instead of returning to NotSeen, though their errors are
        // cleared as well.
        const bool staysSeen = &item == &tr_.syncLoss || &item == &tr_.syncByte || &item == &tr_.crc ||
                               &item == &tr_.unreferencedPid;
        item.state = staysSeen ? std::min(item.state, TrState::Ok) : TrState::NotSeen;
        item.count = 0;
    });
    // A loss of sync that still lasts is no past alarm, so its error is put back; the count stays
    // 0 and nothing is logged.
    if (tr_.syncLoss.state != TrState::NotSeen && sync_ == SyncState::Lost)
        tr_.syncLoss.state = TrState::Error;
    tr_.overall = TrState::NotSeen;
    // The stream items are NotSeen again. With the old marks kept, the next good PTS would pass
    // only the summary and leave the stream's own item unseen.
    ForgetPasses();
    etc_.rfHistory.merDb.ClearExtremes();
    etc_.rfHistory.powerDbm.ClearExtremes();
}

void TrMonitor::ReportSync(SyncState state, uint8_t byte, int64_t position) {
    // Stored even when the check is off, since ClearAlarms and later changes of the switch depend
    // on the true state.
    sync_ = state;
    if (AllOn(config_.s4_Chk_1_1)) {
        if (state == SyncState::Lost) Raise({TR_SYNC_LOSS, position}, {&tr_.syncLoss});
        if (state == SyncState::Locked) {
            // Regaining lock is logged as news but counts as no error.
            log_.LogCheck(Describe({TR_SYNC_LOCK, position}));
            tr_.syncLoss.state = TrState::NotSeen;
            Pass({&tr_.syncLoss});
        }
    }
    // While sync is lost the byte is not judged, so one loss does not also count as byte errors.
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

// place holds the table id expected there, tableIdRead the one found. A PMT without a general
// check is judged on its own entry, and the outcome goes to that entry, its summary and the
// summary of all PMTs.
void TrMonitor::JudgeTableId(const SectionPlace& place, uint8_t tableIdRead) {
    const bool failed = tableIdRead != place.tableId;
    if (const TableCheck* check = FindTableIdCheck(place.tableId)) {
        Judge(*check, failed, place, tableIdRead);
    } else if (TrPmtEntry* pmt = FindPmt(place); pmt != nullptr && AllOn(config_.s4_Chk_1_5_2)) {
        Judge(failed, {TR_PMT_TABLE_ID, place.position, place.programNumber, tableIdRead},
              {&pmt->tableId, &pmt->summary, &tr_.pmtSummary});
    }
}

void TrMonitor::JudgeScrambling(const SectionPlace& place, uint8_t scrambling) {
    if (const TableCheck* check = FindScramblingCheck(place.tableId)) {
        // Any nonzero scrambling value fails, as these tables must be sent in the clear.
        Judge(*check, scrambling != 0, place, scrambling);
    } else if (TrPmtEntry* pmt = FindPmt(place); pmt != nullptr && AllOn(config_.s4_Chk_1_5_3)) {
        Judge(scrambling != 0, {TR_PMT_SCRAMBLE, place.position, place.programNumber, scrambling},
              {&pmt->scramble, &pmt->summary, &tr_.pmtSummary});
    }
}

void TrMonitor::CheckCrc(const SectionPlace& place, int sectionNumber, uint32_t computed, uint32_t read) {
    if (!AllOn(config_.s4_Chk_2_2)) return;
    if (computed == read) return Pass({&tr_.crc});
    Raise({TR_CRC, place.position, place.pid, place.tableId, sectionNumber, computed, read}, {&tr_.crc});
}

// The first scrambled packet starts the wait for a CAT. Later ones raise an error once for each
// further kCatAwaitedMs that goes by, not for each packet.
void TrMonitor::CheckScrambledWithoutCat(uint16_t pid, StreamTime time, int64_t position) {
    if (!AwaitsCat()) return;
    const std::optional<int64_t> since = ElapsedTicks(scrambledSince_, time);
    if (!since) {
        // No elapsed time can be told from the old start, so the wait begins at this packet with
        // nothing raised.
        scrambledSince_ = time;
        catRaised_ = 0;
    } else if (IsOverdue(*since, kCatAwaitedMs, catRaised_)) {
        Raise({TR_CAT_MISSING, position, pid, ShownMs(*since)}, {&tr_.catSummary});
    }
}

void TrMonitor::CheckRepetition(const SectionPlace& place, int64_t intervalTicks) {
    const TableCheck* check = RepetitionCheckOf(place);
    TrPmtEntry* pmt = check == nullptr && AllOn(config_.s4_Chk_1_5_1) ? FindPmt(place) : nullptr;
    JudgeRepetition(check, check != nullptr && IsOn(*check), pmt, place, intervalTicks);
}

// Expects at most one of check and pmt; with neither, the table is not judged.
void TrMonitor::JudgeRepetitionAside(const TableCheck* check, bool isOn, TrPmtEntry* pmt,
                                     const SectionPlace& place, int64_t intervalTicks) {
    const int64_t shown = ShownMs(intervalTicks);
    if (check != nullptr) {
        if (!isOn) return;
        // A check without a maximum cannot be late, so it passes at each interval.
        const bool tooLate =
            check->maximumMs != nullptr && ExceedsMs(intervalTicks, config_.*check->maximumMs);
        JudgeOn(*check, tooLate, place, shown);
    } else if (pmt != nullptr) {
        Judge(ExceedsMs(intervalTicks, config_.s4_Ms_1_5_1),
              {TR_PMT_REPETITION, place.position, place.programNumber, shown},
              {&pmt->repetition, &pmt->summary, &tr_.pmtSummary});
    }
}

// The reverse of the repetition check: sections that follow too closely fail, so an interval that
// does not exceed the minimum is the error.
void TrMonitor::CheckSubTableInterval(SectionPlace place, int64_t intervalTicks) {
    const TableCheck* check = FindRepetitionCheck(place.tableId);
    if (check == nullptr || check->minimumMs == nullptr) return;
    Judge(*check, !ExceedsMs(intervalTicks, config_.*check->minimumMs), place, ShownMs(intervalTicks));
}

// Looks at no switch, nor do the two methods after it, so the caller must have decided that the
// check is on and has failed.
void TrMonitor::RaisePcrRepetition(TrPcrEntry& pcr, int64_t intervalTicks, int64_t position) {
    Raise({TR_PCR_REPETITION, position, pcr.pid, pcr.programNumber, ShownMs(intervalTicks)},
          {&pcr.repetition, &pcr.summary, &tr_.pcrSummary});
}

void TrMonitor::RaisePcrStep(TrPcrEntry& pcr, int64_t stepTicks, int64_t position) {
    Raise({TR_PCR_DISCONTINUITY, position, pcr.pid, pcr.programNumber, ShownMs(stepTicks)},
          {&pcr.discontinuity, &pcr.summary, &tr_.pcrSummary});
}

void TrMonitor::RaisePcrAccuracy(TrPcrAccuracyEntry& pcr, int32_t accuracyNs, int64_t position) {
    Raise({TR_PCR_ACCURACY, position, pcr.pid, pcr.programNumber, accuracyNs},
          {&pcr.item, &tr_.pcrAccuracySummary});
}

// The marks are indexed like the PCR and PTS lists, so this must run whenever those change size or
// order.
void TrMonitor::ForgetPasses() {
    pcrsPassed_.assign(tr_.pcrs.size(), 0);
    ptsPassed_.assign(tr_.ptsStreams.size(), 0);
    ++pcrPassesForgotten_;
}

void TrMonitor::CheckPtsRepetition(size_t stream, int64_t intervalTicks, int64_t position) {
    if (!AllOn(config_.s4_Chk_2_5)) return;
    if (!ExceedsMs(intervalTicks, config_.s4_Ms_2_5)) {
        // The stream's item has passed already, so only the summary is passed again. This saves
        // work on each good PTS until ForgetPasses clears the mark.
        if ((ptsPassed_[stream] & kPtsRepetitionPassed) != 0) return PassEach(tr_.ptsSummary);
        PassEach(tr_.ptsStreams[stream].item, tr_.ptsSummary);
        ptsPassed_[stream] |= kPtsRepetitionPassed;
        return;
    }
    TrStreamEntry& pts = tr_.ptsStreams[stream];
    Raise({TR_PTS_REPETITION, position, pts.pid, pts.programNumber, ShownMs(intervalTicks)},
          {&pts.item, &tr_.ptsSummary});
}

// Judges how far PTS and DTS lie ahead of the PCR. Either one being off fails the check, and a
// missing DTS counts as in order.
void TrMonitor::CheckPtsPcr(size_t stream, int64_t ptsTicks, const std::optional<int64_t>& dtsTicks,
                            int64_t position) {
    if (!AllOn(config_.s4_Chk_PtsPcr)) return;
    // A negative value means the stamp is already past, which fails whatever the limit is.
    const auto isOff = [this](int64_t ticks) { return ticks < 0 || ExceedsMs(ticks, config_.s4_Ms_PtsPcr); };
    const bool ptsIsOff = isOff(ptsTicks);
    const bool dtsIsOff = dtsTicks && isOff(*dtsTicks);
    if (!ptsIsOff && !dtsIsOff) {
        if ((ptsPassed_[stream] & kPtsPcrPassed) != 0) return PassEach(etc_.ptsPcrSummary);
        PassEach(etc_.ptsPcrStreams[stream].item, etc_.ptsPcrSummary);
        ptsPassed_[stream] |= kPtsPcrPassed;
        return;
    }
    TrItem& item = etc_.ptsPcrStreams[stream].item;
    // As a parameter -1 means "in order", so a stamp that is 1 ms late shows as 2 ms.
    const auto shown = [](int64_t ticks) {
        // A stamp late by under a millisecond becomes 0 here, so it cannot be mistaken for the -1
        // either.
        const int64_t ms = ShownMs(ticks);
        return ms == -1 ? -2 : ms;
    };
    // With a limit of 700 ms, a PTS 900 ms ahead and a DTS 300 ms ahead give the parameters 900
    // and -1: only the PTS is named as wrong.
    Raise({ETC_PTS_PCR, position, ptsIsOff ? shown(ptsTicks) : -1, dtsIsOff ? shown(*dtsTicks) : -1},
          {&item, &etc_.ptsPcrSummary});
}

void TrMonitor::AddRfSample(int32_t powerDbm, double merDb) {
    // The history takes each sample, whether or not the checks are on.
    etc_.rfHistory.merDb.Add(merDb);
    etc_.rfHistory.powerDbm.Add(powerDbm);
    if (AllOn(config_.s4_Chk_RF, config_.s4_Chk_Mer)) {
        // The fraction is dropped before comparing: with limits of 20 and 40 dB, 19.9 becomes 19
        // and fails, while 40.7 becomes 40 and passes.
        const auto mer = static_cast<int32_t>(merDb);
        Judge(mer < config_.u1_MerMinDb || mer > config_.u1_MerMaxDb, {ETC_MER, 0, mer}, {&etc_.mer});
    }
    if (AllOn(config_.s4_Chk_RF, config_.s4_Chk_RfPower)) {
        Judge(powerDbm < config_.s1_RfMinDbm || powerDbm > config_.s1_RfMaxDbm, {ETC_RF_POWER, 0, powerDbm},
              {&etc_.rfPower});
    }
}

void TrMonitor::Judge(const TableCheck& check, bool failed, const SectionPlace& place, int64_t value) {
    if (IsOn(check)) JudgeOn(check, failed, place, value);
}

// For callers that have already tested the switch; Judge tests it first.
void TrMonitor::JudgeOn(const TableCheck& check, bool failed, const SectionPlace& place, int64_t value) {
    // A check without a summary leaves a null pointer in the second place.
    const Items items = {&(tr_.*check.item), check.summary != nullptr ? &(tr_.*check.summary) : nullptr};
    // Nearly every section passes: its error is made only when it is raised.
    if (!failed) return Pass(items);
    Error error{check.code, place.position, value};
    if (check.subject != Subject::None) {
        // With a subject, the PID or table id takes the first parameter and the value moves to the
        // second; without one, the value stays first.
        error.p1 = check.subject == Subject::Pid ? place.pid : place.tableId;
        error.p2 = value;
    }
    Raise(error, items);
}

// Makes a stamped item for the log without touching the results.
TrItem TrMonitor::Describe(const Error& error) const {
    TrItem item;
    Describe(error, log_.Stamp(error.position, now_), item);
    return item;
}

// Logs at each call, even if the state is the same; ClearAlarms sets the state directly and so
// logs nothing.
void TrMonitor::SetOverall(TrState state) {
    tr_.overall = state;
    log_.Log(EV_TR_STATUS_CHANGED);
}

// Null too while the PMT checks as a whole are off.
TrPmtEntry* TrMonitor::FindPmt(const SectionPlace& place) {
    if (place.tableId != TableId::Pmt || !AllOn(config_.s4_Chk_1_5)) return nullptr;
    const uint32_t key = PmtKey(place.pid, place.programNumber);
    // A failed search is remembered too, as kNoPmt, so repeated sections of an unlisted PMT cost
    // no further lookup.
    if (!lastPmt_.isKnown || lastPmt_.key != key) {
        // The watches, and the PMTs of a multiplex, come in the order of the programs: the entry after the
        // last one found is tried first, which is the first of its PMT while no PMT is listed twice.
        const size_t next = lastPmt_.index + 1;
        // After a hit at index 4, index 5 is compared first. A remembered miss gives no neighbour
        // to try, hence the test against kNoPmt.
        if (pmtsAreDistinct_ && lastPmt_.isKnown && lastPmt_.index != kNoPmt && next < tr_.pmts.size() &&
            PmtKey(tr_.pmts[next].pid, tr_.pmts[next].programNumber) == key) {
            lastPmt_ = {true, key, next};
        } else {
            const auto found = pmtIndexes_.find(key);
            lastPmt_ = {true, key, found != pmtIndexes_.end() ? found->second : kNoPmt};
        }
    }
    // The pointer holds only until SetPrograms replaces the entries.
    return lastPmt_.index != kNoPmt ? &tr_.pmts[lastPmt_.index] : nullptr;
}

// The PIDs and the checks are paired by index. If several EITs share a PID, the first whose check
// is on is taken.
const TableCheck* TrMonitor::FindEitCheck(uint16_t pid) const {
    for (size_t i = 0; i < kAtscEitChecks.size(); ++i) {
        if (tr_.eitPids[i] == pid && IsOn(kAtscEitChecks[i])) return &kAtscEitChecks[i];
    }
    return nullptr;
}

}  // namespace strevan
