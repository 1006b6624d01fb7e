#include "queldo/views/structure/service_tree_view.h"

#include <algorithm>
#include <string_view>

#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/row_builders.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

// A sort key and then a rate as one text, lower-cased as SortByLabel has it: the rate follows the label
// without a blank.
struct Joined {
    std::string_view key;
    std::string_view rate;

    size_t size() const { return key.size() + rate.size(); }
    unsigned char operator[](size_t i) const {
        if (i < key.size()) return key[i];
        const unsigned char letter = rate[i - key.size()];
        return letter >= 'A' && letter <= 'Z' ? letter + ('a' - 'A') : letter;
    }
};

// As the two texts would compare.
int Compare(const Joined& one, const Joined& other) {
    // Mostly the keys tell.
    const size_t keys = std::min(one.key.size(), other.key.size());
    if (const int order = one.key.substr(0, keys).compare(other.key.substr(0, keys)); order != 0)
        return order;
    for (size_t i = keys; i < std::min(one.size(), other.size()); ++i) {
        if (one[i] != other[i]) return one[i] < other[i] ? -1 : 1;
    }
    return one.size() < other.size() ? -1 : int(one.size() > other.size());
}

TreeRow ServiceRoot(NumberStyle numbers, uint16_t transportStreamId, TreeRows programs) {
    const std::string count = fmt::sprintf("(%d Services)", programs.size());
    return RootRow(numbers.Format("TS ID: 0x%04X", transportStreamId), count, std::move(programs));
}

}  // namespace

TreeRow CServiceTreeView::EmptyRoot() const {
    return ServiceRoot(Context().Numbers(), 0, {});
}

void CServiceTreeView::ShowRoot() {
    const PatRecord* pat = Context().index.GetPatData();
    TreeRows programs = rows_.empty() ? TreeRows() : std::move(rows_.front().children);
    rows_.clear();
    if (!pat) {
        sources_.clear();
        rows_.push_back(EmptyRoot());
        return Tree().UpdateRows(rows_);
    }

    const TS_BITRATE_Total_u& rates = Context().index.Rates();
    const uint64_t contentRevision = contentRevision_.Of(Context());
    // As AppendProgramRate finds a program's rate: the first group of its number.
    std::vector<std::pair<uint16_t, const BitrateGroup*>> groups;
    for (const BitrateGroup& group : rates.groups) {
        if (group.kind == BitrateGroupKind::Program) groups.emplace_back(group.programNumber, &group);
    }
    std::ranges::stable_sort(groups, {}, &std::pair<uint16_t, const BitrateGroup*>::first);
    std::vector<Placed> placed;
    placed.reserve(pat->entries.size());
    rateTexts_.resize(pat->entries.size());
    for (const PatRecord::Entry& entry : pat->entries) {
        if (entry.programNumber == 0) continue;
        const KeptProgram& kept = Kept(entry.programNumber, entry.pid, contentRevision);
        const std::string* rate = nullptr;
        const auto group = std::ranges::lower_bound(groups, entry.programNumber, {},
                                                    &std::pair<uint16_t, const BitrateGroup*>::first);
        if (group != groups.end() && group->first == entry.programNumber) {
            std::string& text = rateTexts_[placed.size()];
            WriteRate(text, group->second->bitrate, group->second->share);
            rate = &text;
        }
        placed.push_back(
            {&kept.sortKey, placed.size(), &kept, {entry.programNumber, entry.pid, contentRevision}, rate});
    }
    std::ranges::sort(placed, SortsBefore);

    programs.resize(placed.size());
    sources_.resize(placed.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& program = placed[i];
        TreeRow& row = programs[i];
        const size_t labelSize = program.kept->row.label.size() + (program.rate ? 1 : 0);
        if (program.source != sources_[i] || row.label.size() != labelSize) {
            sources_[i] = program.source;
            row = program.kept->row;
            if (program.rate) row.label.emplace_back(*program.rate, RowStyle::Rate);
        } else if (!program.rate || row.label.back().text == *program.rate) {
            continue;
        } else {
            row.label.back().text = *program.rate;
        }
        row.stamp = ++stamp_;
    }
    rows_.push_back(ServiceRoot(Context().Numbers(), pat->extension, std::move(programs)));
    Tree().UpdateRows(rows_);
}

bool CServiceTreeView::SortsBefore(const Placed& one, const Placed& other) {
    const auto joined = [](const Placed& program) {
        return Joined{*program.sortKey, program.rate ? std::string_view(*program.rate) : std::string_view()};
    };
    const int order = Compare(joined(one), joined(other));
    return order != 0 ? order < 0 : one.position < other.position;
}

CServiceTreeView::KeptProgram& CServiceTreeView::Kept(uint16_t programNumber, uint16_t pmtPid,
                                                      uint64_t contentRevision) {
    // A PAT may name a program twice.
    KeptProgram& kept = programs_[uint32_t(programNumber) << 16 | pmtPid];
    if (kept.row.key.empty() || kept.contentRevision != contentRevision) {
        kept = {.contentRevision = contentRevision,
                .row = ProgramRowWithoutRate(Context(), programNumber, pmtPid, ProgramPage::ServiceTree,
                                             contentRevision),
                .sortKey = {}};
        kept.sortKey = SortKey(kept.row);
    }
    return kept;
}

}  // namespace strevan
