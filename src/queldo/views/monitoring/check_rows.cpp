/*
 * Builds the rows of the stream checks from one table that gives a check its level, label, record
 * item and graph. A single pass over that table nests checks under groups and sub-checks under
 * checks, so the table's order is the tree's structure. The two engine records are first copied
 * into one shared snapshot. Rows per program or PID are not made in that pass: their check gets a
 * callback that holds the snapshot and makes them when called. The summary uses the same pass but
 * leaves out sub-checks and callbacks.
 */
#include "queldo/views/monitoring/check_rows.h"

#include <memory>

#include "queldo/decoders/ts_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/monitoring/history_graph.h"
#include "queldo/views/monitoring/system_log_rows.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo_control/include/event_texts.h"

namespace strevan {
namespace {

using enum TrGraphKind;

// Both records as one, so that one table can name the items of either.
struct Checks : _TR_101290_t, _TR_101290_ETC_t {};

enum Level { kGroup, kCheck, kSubCheck };

// A pointer to member instead of a value lets the table be constexpr and serve whichever snapshot
// is passed in. The default of summaryLabel reads label, which works because label is declared
// before it.
struct CheckRow {
    Level level;
    std::string_view label;
    // Null for a check that is not evaluated.
    TrItem Checks::*item = nullptr;
    TrGraphKind graph = None;
    // Where the summary has another.
    std::string_view summaryLabel = label;
};

// Order carries the nesting: the first entry must be a group, and a sub-check must follow a check
// of its own group, since Rows attaches an entry to the last one of the level above. The numbers
// in the labels are plain text and do not follow from the position. The VCT check uses both
// labels: "2 VCT Error" in the tree, "2 TVCT Error" in the summary.
constexpr CheckRow kRows[] = {
    {kGroup, "TR101290 Priority 1"},
    {kCheck, "1.1 TS Sync Loss", &Checks::syncLoss},
    {kCheck, "1.2 Sync Byte Error", &Checks::syncByte},
    {kCheck, "1.3 PAT Error", &Checks::patSummary, Pat},
    {kSubCheck, "1.3.1 Repetition", &Checks::patRepetition, Pat},
    {kSubCheck, "1.3.2 Table ID Mismatching", &Checks::patTableId},
    {kSubCheck, "1.3.3 Scramble Control Error", &Checks::patScramble},
    {kCheck, "1.4 Continuity Count Error", &Checks::continuity},
    {kCheck, "1.5 PMT Error", &Checks::pmtSummary},
    {kCheck, "1.6 PID Error"},

    {kGroup, "TR101290 Priority 2"},
    {kCheck, "2.1 Transport Error", &Checks::transportError},
    {kCheck, "2.2 CRC Error", &Checks::crc},
    {kCheck, "2.3 PCR Repetition Error", &Checks::pcrSummary},
    {kCheck, "2.4 PCR Accuracy Error", &Checks::pcrAccuracySummary},
    {kCheck, "2.5 PTS Error", &Checks::ptsSummary},
    {kCheck, "2.6 CAT Error", &Checks::catSummary},
    {kSubCheck, "2.6.1 Table ID Mismatching", &Checks::catTableId},
    {kSubCheck, "2.6.2 Scramble Control Error", &Checks::catScramble},

    {kGroup, "TR101290 Priority 3"},
    {kCheck, "3.1 NIT Error", &Checks::nitSummary, NitActual},
    {kSubCheck, "3.1.1 Actual Repetition", &Checks::nitActualRepetition, NitActual},
    {kSubCheck, "3.1.2 Other Repetition", &Checks::nitOtherRepetition, NitOther},
    {kSubCheck, "3.1.3 Table ID Mismatching", &Checks::nitTableId},
    {kCheck, "3.2 SI Repetition Error", &Checks::siSummary},
    {kSubCheck, "3.2.1 BAT Repetition", &Checks::batRepetition, Bat},
    {kSubCheck, "3.2.2 TOT Repetition", &Checks::totRepetition, Tot},
    {kSubCheck, "3.2.3 EIT Actual Schedule Repetition", &Checks::eitActualScheduleRepetition,
     EitActualSchedule},
    {kSubCheck, "3.2.4 EIT Other Schedule Repetition", &Checks::eitOtherScheduleRepetition, EitOtherSchedule},
    {kCheck, "3.3 Buffer Error"},
    {kCheck, "3.4 Unreferenced PID Error", &Checks::unreferencedPid},
    {kCheck, "3.5 SDT Error", &Checks::sdtSummary, SdtActual},
    {kSubCheck, "3.5.1 Actual Repetition", &Checks::sdtActualRepetition, SdtActual},
    {kSubCheck, "3.5.2 Other Repetition", &Checks::sdtOtherRepetition, SdtOther},
    {kSubCheck, "3.5.3 Table ID Mismatching", &Checks::sdtTableId},
    {kCheck, "3.6 EIT Error", &Checks::eitPfSummary, EitActual},
    {kSubCheck, "3.6.1 Actual P/F Repetition", &Checks::eitActualPfRepetition, EitActual},
    {kSubCheck, "3.6.2 Other P/F Repetition", &Checks::eitOtherPfRepetition, EitOther},
    {kSubCheck, "3.6.3 Table ID Mismatching", &Checks::eitPfTableId},
    {kSubCheck, "3.6.4 Present/Following Exist Error", &Checks::eitPfExist},
    {kCheck, "3.7 RST Error", &Checks::rstSummary, Rst},
    {kSubCheck, "3.7.1 Repetition", &Checks::rstRepetition, Rst},
    {kSubCheck, "3.7.2 Table ID Mismatching", &Checks::rstTableId},
    {kCheck, "3.8 TDT Error", &Checks::tdtSummary, Tdt},
    {kSubCheck, "3.8.1 Repetition", &Checks::tdtRepetition, Tdt},
    {kSubCheck, "3.8.2 Table ID Mismatching", &Checks::tdtTableId},
    {kCheck, "3.9 Empty Buffer Error"},
    {kCheck, "3.10 Data Delay Error"},

    {kGroup, "ATSC A78"},
    {kCheck, "1 MGT Error", &Checks::mgtSummary, Mgt},
    {kSubCheck, "1.1 Repetition", &Checks::mgtRepetition, Mgt},
    {kSubCheck, "1.2 Table ID Mismatching", &Checks::mgtTableId},
    {kSubCheck, "1.3 Scramble Control Error", &Checks::mgtScramble},
    {kCheck, "2 VCT Error", &Checks::vctSummary, Vct, "2 TVCT Error"},
    {kSubCheck, "2.1 Repetition", &Checks::vctRepetition, Vct},
    {kSubCheck, "2.2 Table ID Mismatching", &Checks::vctTableId},
    {kSubCheck, "2.3 Scramble Control Error", &Checks::vctScramble},
    {kCheck, "3 RRT Error", &Checks::rrtSummary, Rrt},
    {kSubCheck, "3.1 Repetition", &Checks::rrtRepetition, Rrt},
    {kSubCheck, "3.2 Table ID Mismatching", &Checks::rrtTableId},
    {kSubCheck, "3.3 Scramble Control Error", &Checks::rrtScramble},
    {kCheck, "4 EIT Error", &Checks::atscEitSummary},
    {kSubCheck, "4.1 EIT-0 Repetition", &Checks::eit0Repetition, Eit0},
    {kSubCheck, "4.2 EIT-1 Repetition", &Checks::eit1Repetition, Eit1},
    {kSubCheck, "4.3 EIT-2 Repetition", &Checks::eit2Repetition, Eit2},
    {kSubCheck, "4.4 EIT-3 Repetition", &Checks::eit3Repetition, Eit3},
    {kSubCheck, "4.5 Table ID Mismatching", &Checks::atscEitTableId},
    {kSubCheck, "4.6 Scramble Control Error", &Checks::atscEitScramble},
    {kCheck, "5 ETT Error", &Checks::ettSummary},
    {kSubCheck, "5.1 Table ID Mismatching", &Checks::ettTableId},
    {kSubCheck, "5.2 Scramble Control Error", &Checks::ettScramble},
    {kCheck, "6 STT Error", &Checks::sttSummary, Stt},
    {kSubCheck, "6.1 Repetition", &Checks::sttRepetition, Stt},
    {kSubCheck, "6.2 Table ID Mismatching", &Checks::sttTableId},

    {kGroup, "Etc"},
    {kCheck, "1 MER Error", &Checks::mer, Mer},
    {kCheck, "2 RF Power Error", &Checks::rfPower, RfPower},
    {kCheck, "3 PTS-PCR/ DTS-PCR Error", &Checks::ptsPcrSummary},
};

constexpr uint32_t kUncheckedColor = 0x909090;

// Only the color gives way for an item not seen; bold stays as the caller chose it, so a check
// keeps its weight when its first result comes in.
TextStyle StyleOf(const TrItem& item, TextStyle checked) {
    return {item.state == TrState::NotSeen ? kUncheckedColor : checked.color, checked.bold};
}

// Works on a borrowed context and is made for a single call. What outlasts the call, such as the
// fill callback, has to take its own copy of the context and make a new RowMaker from it.
class RowMaker {
public:
    RowMaker(const PanelContext& context, CheckDetail detail) : context_(context), detail_(detail) {}

    TreeRows Rows(const std::shared_ptr<const Checks>& checks) const {
        TreeRows groups;
        for (const CheckRow& row : kRows) {
            // A null member pointer must not be applied to the snapshot, so a default TrItem is
            // used for groups and for checks such as "1.6 PID Error".
            const TrItem item = row.item != nullptr ? *checks.*row.item : TrItem{};
            if (row.level == kGroup) {
                groups.push_back(MakeRow(CheckIcon::Group, {{std::string(row.label), RowStyle::Title}}));
                groups.back().expanded = true;
            } else if (row.level == kCheck) {
                const bool isTree = detail_ == CheckDetail::Tree;
                TreeRow& check = groups.back().children.emplace_back(Row(
                    {{std::string(isTree ? row.label : row.summaryLabel), StyleOf(item, RowStyle::Title)}},
                    item, {row.graph}));
                // Asked now and not when the row is opened, so that a check without entries gets
                // no callback at all.
                if (isTree && HasEntries(*checks, row.item)) {
                    // A large multiplex has tens of thousands of them, made only while the check is open, and
                    // from the same records as the check.
                    check.fill = [context = context_, detail = detail_, checks, parent = row.item] {
                        return RowMaker(context, detail).EntryRows(*checks, parent);
                    };
                }
            } else if (detail_ == CheckDetail::Tree) {
                // Belongs to the check added last; for the summary the entry is skipped.
                groups.back().children.back().children.push_back(SubCheckRow(row.label, item, {row.graph}));
            }
        }
        return groups;
    }

private:
    // An event from a file is placed by its seconds and position in that file, one from other
    // input by its local time.
    std::string TimeText(const EventTime& when) const {
        if (!context_.config.IsFileInput()) return LocalTimeText(when.localTime);
        return fmt::format("{} (File Pos. : {})", FileTimeText(when.fileSeconds), when.filePosition);
    }

    // The graph choice is set before the early return, so a row not yet seen still carries it;
    // such a row stays grey and has no columns. Otherwise the count comes first, and an error adds
    // its time and text. An item that is Ok with a count of 3 also shows time and text in the
    // tree, while the summary shows just the 3.
    TreeRow Row(std::vector<Segment> label, const TrItem& item, GraphChoice graph) const {
        TreeRow row = MakeRow(CheckIcon::Grey, std::move(label));
        row.payload = graph;
        if (item.state == TrState::NotSeen) return row;
        const bool ok = item.state == TrState::Ok;
        row.icon = CheckIcon::Of(item.state);
        row.columns = {std::to_string(item.count)};
        if (!ok || (item.count != 0 && detail_ == CheckDetail::Tree)) {
            row.columns.emplace_back(TimeText(item.when));
            row.columns.emplace_back(context_.names.GetEventMessageText(item));
        }
        return row;
    }

    TreeRow SubCheckRow(std::string_view label, const TrItem& item, GraphChoice graph = {}) const {
        return Row({{std::string(label), StyleOf(item, {})}}, item, graph);
    }

    // The service name or the program number, and after it the number that the name does not say.
    template <class Entry>
    TreeRow EntryRow(const Entry& entry, const TrItem& item, TrGraphKind kind) const {
        // For program 5 named "News", a PMT entry shows the name and the program number, other
        // kinds the name and the PID. Without a name the program number leads, and a PMT entry
        // ends there, as the number would otherwise stand twice.
        const NumberStyle numbers = context_.Numbers();
        const std::string name = context_.index.GetServiceName(entry.programNumber);
        const std::string program = ProgramNumberText(numbers, entry.programNumber);
        std::vector<Segment> label{{name.empty() ? program : name, StyleOf(item, RowStyle::Title)}};
        if (kind != Pmt || !name.empty()) {
            label.emplace_back(kind == Pmt ? program : numbers.Format("PID : 0x%04X", entry.pid),
                               StyleOf(item, RowStyle::Id));
        }
        TreeRow row = Row(std::move(label), item, {kind, entry.programNumber, entry.pid});
        // Program 5 with PID 256 gives 5/256, which stays the same when the service name arrives
        // or changes.
        row.key = fmt::format("{}/{}", entry.programNumber, entry.pid);
        return row;
    }

    // The stream type is appended to the label that EntryRow has built, so it comes last.
    TreeRows StreamRows(const std::vector<TrStreamEntry>& streams, TrGraphKind kind) const {
        TreeRows rows;
        for (const TrStreamEntry& stream : streams) {
            rows.push_back(EntryRow(stream, stream.item, kind));
            rows.back().label.emplace_back(context_.names.GetStreamTypeName(stream.streamType),
                                           RowStyle::Heading);
        }
        return rows;
    }

    // Must name the same parents as EntryRows: one missing here would get no callback, and one
    // missing there would open to nothing. A null parent matches none of them and gives false.
    static bool HasEntries(const Checks& checks, TrItem Checks::*parent) {
        if (parent == &Checks::ptsSummary) return !checks.ptsStreams.empty();
        if (parent == &Checks::ptsPcrSummary) return !checks.ptsPcrStreams.empty();
        if (parent == &Checks::pmtSummary) return !checks.pmts.empty();
        if (parent == &Checks::pcrSummary) return !checks.pcrs.empty();
        return parent == &Checks::pcrAccuracySummary && !checks.pcrAccuracies.empty();
    }

    // The rows that come and go with the stream, under the check whose summary is `parent`.
    TreeRows EntryRows(const Checks& checks, TrItem Checks::*parent) const {
        if (parent == &Checks::ptsSummary) return StreamRows(checks.ptsStreams, PtsRepetition);
        if (parent == &Checks::ptsPcrSummary) return StreamRows(checks.ptsPcrStreams, PtsPcr);
        TreeRows rows;
        if (parent == &Checks::pmtSummary) {
            for (const TrPmtEntry& pmt : checks.pmts) {
                rows.emplace_back(EntryRow(pmt, pmt.summary, Pmt)).children = {
                    SubCheckRow("1.5.1 Repetiton", pmt.repetition, {Pmt, pmt.programNumber, pmt.pid}),
                    SubCheckRow("1.5.2 Table ID Mismatching", pmt.tableId),
                    SubCheckRow("1.5.3 Scramble Control Error", pmt.scramble)};
            }
        } else if (parent == &Checks::pcrSummary) {
            // The repetition row carries program and PID to pick its graph; the discontinuity row
            // is left with the default choice.
            for (const TrPcrEntry& pcr : checks.pcrs) {
                rows.emplace_back(EntryRow(pcr, pcr.summary, PcrRepetition)).children = {
                    SubCheckRow("2.3.1 PCR Repetiton Error", pcr.repetition,
                                {PcrRepetition, pcr.programNumber, pcr.pid}),
                    SubCheckRow("2.3.2 PCR Discontinuity Indicator Error", pcr.discontinuity)};
            }
        } else if (parent == &Checks::pcrAccuracySummary) {
            // An entry here has a single item, so its row gets no sub-checks.
            for (const TrPcrAccuracyEntry& pcr : checks.pcrAccuracies) {
                rows.push_back(EntryRow(pcr, pcr.item, PcrAccuracy));
            }
        }
        return rows;
    }

    const PanelContext& context_;
    CheckDetail detail_;
};

}  // namespace

// The callbacks share this copy and read it instead of the engine's records, so entries made later
// agree with the check above them. It lives until the last row holding it is gone. The arguments
// follow the order of the base classes of Checks.
TreeRows CheckRows(const PanelContext& context, CheckDetail detail) {
    return RowMaker(context, detail)
        .Rows(std::make_shared<const Checks>(*context.api.Get_TR_data(), *context.api.Get_TR_Etc_data()));
}

// A blank snapshot goes through the same pass, so groups and checks come out in the same order as
// from CheckRows. Its entry lists are empty, so no callback is set.
TreeRows UncheckedRows(const PanelContext& context, CheckDetail detail) {
    return RowMaker(context, detail).Rows(std::make_shared<const Checks>());
}

}  // namespace strevan
