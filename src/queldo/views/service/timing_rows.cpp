/*
 * Builds the timing tree of one program from the current check results. Under the program's title
 * come a PMT row, two PCR rows and two groups with a row for each stream. The single rows start
 * out as not checked and are replaced when an entry of the program turns up, so the tree keeps its
 * shape while results are still missing. A row made by CheckRow carries a GraphChoice, by which
 * the timing pane finds the history to draw.
 */
#include "queldo/views/service/timing_rows.h"

#include "queldo/decoders/ts_names.h"
#include "queldo/views/monitoring/check_rows.h"
#include "queldo/views/monitoring/history_graph.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo/views/structure/service_labels.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

constexpr TextStyle kUnchecked{0x909090, true};

// Lives for one call of TimingRows, as it keeps only a reference to the context.
class TimingRowBuilder {
public:
    TimingRowBuilder(const PanelContext& context, ServiceSelection selection)
        : context_(context), selection_(selection) {}

    TreeRow Root() const {
        TreeRow root = selection_.IsNone() ? MakeRow({}, {{"Program: 0x0000", RowStyle::Title}})
                                           : ProgramLabel(context_, selection_.programNumber);
        const _TR_101290_t& checks = *context_.api.Get_TR_data();
        return Group(
            std::move(root),
            {PmtRow(checks.pmts),
             PcrRow("PCR Repetition", TrGraphKind::PcrRepetition, checks.pcrs, &TrPcrEntry::repetition),
             PcrRow("PCR Accuracy", TrGraphKind::PcrAccuracy, checks.pcrAccuracies,
                    &TrPcrAccuracyEntry::item),
             StreamGroup("PTS Repetition", TrGraphKind::PtsRepetition, checks.ptsStreams),
             StreamGroup("PTS-PCR / DTS-PCR", TrGraphKind::PtsPcr,
                         context_.api.Get_TR_Etc_data()->ptsPcrStreams)});
    }

private:
    static TreeRow Group(TreeRow row, TreeRows children) {
        row.icon = CheckIcon::Group;
        row.children = std::move(children);
        row.expanded = true;
        return row;
    }

    // The entry types differ, and only their program number is needed here. With no program
    // selected nothing matches, not even an entry with number 0.
    template <class Entry>
    bool IsOfProgram(const Entry& entry) const {
        return !selection_.IsNone() && entry.programNumber == selection_.programNumber;
    }

    // Its label is the PID, behind the name if there is one.
    TreeRow CheckRow(const std::string& name, TrState state, TrGraphKind kind, uint16_t pid) const {
        const bool checked = state != TrState::NotSeen;
        const std::string number = context_.Numbers().Number(pid, 4);
        // The last argument does not depend on the number style or the state: a stream on PID 256
        // passes "256" even where its label is hexadecimal.
        TreeRow row = MakeRow(CheckIcon::Of(state), {}, name.empty() ? std::to_string(pid) : name);
        if (!name.empty()) row.label.emplace_back(name, checked ? RowStyle::Title : kUnchecked);
        row.label.emplace_back(number, checked ? RowStyle::Id : kUnchecked);
        row.payload = GraphChoice{kind, selection_.programNumber, pid};
        return row;
    }

    static TreeRow MissingRow(const std::string& name) {
        return MakeRow(CheckIcon::Grey, {{name, kUnchecked}}, name);
    }

    TreeRow PmtRow(const std::vector<TrPmtEntry>& entries) const {
        const std::string name = "PMT Repetition";
        if (selection_.IsNone()) return MissingRow(name);
        // The PMT PID is known from the selection, so it is shown before any check has run, but
        // with no graph to choose.
        TreeRow row = CheckRow(name, TrState::NotSeen, TrGraphKind::None, selection_.pmtPid);
        for (const TrPmtEntry& entry : entries) {
            // The PID must match too, so an entry for the same program on another PMT PID is
            // passed over.
            if (IsOfProgram(entry) && entry.pid == selection_.pmtPid) {
                row = CheckRow(name, entry.repetition.state, TrGraphKind::Pmt, entry.pid);
            }
        }
        return row;
    }

    // The pointer to member lets one method read the state from both PCR entry types. The PID
    // comes from the entry, so without one the row shows the name alone. If several entries match,
    // the last one counts.
    template <class Entry>
    TreeRow PcrRow(const std::string& name, TrGraphKind kind, const std::vector<Entry>& entries,
                   TrItem Entry::*item) const {
        TreeRow row = MissingRow(name);
        for (const Entry& entry : entries) {
            if (IsOfProgram(entry)) row = CheckRow(name, (entry.*item).state, kind, entry.pid);
        }
        return row;
    }

    TreeRow StreamGroup(const std::string& name, TrGraphKind kind,
                        const std::vector<TrStreamEntry>& entries) const {
        TreeRows rows;
        for (const TrStreamEntry& entry : entries) {
            if (!IsOfProgram(entry)) continue;
            rows.push_back(CheckRow({}, entry.item.state, kind, entry.pid));
            // CheckRow got no name, so the label reads PID first and then stream type.
            rows.back().label.emplace_back(context_.names.GetStreamTypeName(entry.streamType),
                                           RowStyle::Heading);
        }
        // The group is shown even when the program has no streams in it.
        return Group(MakeRow({}, {{name, RowStyle::Title}}, name), std::move(rows));
    }

    const PanelContext& context_;
    const ServiceSelection selection_;
};

}  // namespace

TreeRow TimingRows(const PanelContext& context, ServiceSelection selection) {
    return TimingRowBuilder(context, selection).Root();
}

}  // namespace strevan
