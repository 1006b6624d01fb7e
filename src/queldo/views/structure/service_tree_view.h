// The "Services" page: the programs of the PAT, each with its streams and descriptors.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "queldo/views/structure/program_rows.h"
#include "queldo/views/structure/tree_panel.h"

namespace strevan {

class CServiceTreeView : public TreePanel {
public:
    explicit CServiceTreeView(const PanelContext& context) : TreePanel(context, "serviceTree") {}

    void OnServicesUpdate(ServiceChange /*change*/) override { Refresh(); }

private:
    TreeRow EmptyRoot() const override;
    void ShowRoot() override;

    // A program's row but its rate, as it was last made, and the key by which it is sorted.
    struct KeptProgram {
        uint64_t contentRevision = 0;
        TreeRow row;
        std::string sortKey;
    };
    // What the row at a place in the tree was made of.
    struct RowSource {
        uint16_t programNumber = 0;
        uint16_t pmtPid = 0;
        uint64_t contentRevision = 0;

        bool operator==(const RowSource&) const = default;
    };

    // A program in the order of the tree.
    struct Placed {
        const std::string* sortKey;
        size_t position;  // in the PAT, after those with the same key
        const KeptProgram* kept;
        RowSource source;
        const std::string* rate;  // null for none
    };
    static bool SortsBefore(const Placed& one, const Placed& other);

    KeptProgram& Kept(uint16_t programNumber, uint16_t pmtPid, uint64_t contentRevision);

    ProgramContentRevision contentRevision_;
    // Looking up a service's name is a search of the SDT, so it is done only when a table has changed.
    // By program_number and PMT PID.
    std::unordered_map<uint32_t, KeptProgram> programs_;
    // The one top row as it was last shown; the rows of the programs are changed in place. Their sources,
    // in the same order.
    TreeRows rows_;
    std::vector<RowSource> sources_;
    // The rates as texts, written over at each refresh.
    std::vector<std::string> rateTexts_;
    // The last stamp given to a row.
    uint64_t stamp_ = 0;
};

}  // namespace strevan
