// The "PID" page: every PID with what it carries and its bit rate.
#pragma once

#include "queldo/decoders/display_settings.h"
#include "queldo/views/structure/tree_panel.h"
#include "queldo_control/include/bitrates.h"

namespace strevan {

class CPIDTreeView : public TreePanel {
public:
    explicit CPIDTreeView(const PanelContext& context) : TreePanel(context, "pidTree") {}

    void OnPidUpdate() override { Refresh(); }

private:
    // What the row of a PID but its rate was made of. Only the rates change from one refresh to the next,
    // so the rest of a row is made again only when the PID, its property or scrambling, the index or the
    // settings that shape the row have changed.
    struct RowSource {
        uint16_t pid = 0;
        _PID_Property_t_ property;
        bool scrambled = false;
        uint64_t shape = 0;

        bool operator==(const RowSource& other) const;
    };
    // As the index and the settings are now.
    uint64_t Shape();

    TreeRow EmptyRoot() const override;
    void ShowRoot() override;

    struct {
        uint64_t indexRevision = 0;
        AnalyzeMode mode{};
        bool decimal = false;
        uint64_t number = 0;
    } shape_;
    struct Rate {
        uint32_t kilobits = 0;
        uint32_t share = 0;

        bool operator==(const Rate&) const = default;
    };

    // The one top row as it was last shown; the rows of the PIDs are changed in place. Their sources and
    // rates, in the same order.
    TreeRows rows_;
    std::vector<RowSource> sources_;
    std::vector<Rate> rates_;
    // The last stamp given to a row.
    uint64_t stamp_ = 0;
};

}  // namespace strevan
