// The "PID" page: every PID with what it carries and its bit rate.
#pragma once

#include <unordered_map>

#include "queldo/decoders/display_settings.h"
#include "queldo/views/structure/tree_panel.h"
#include "queldo_control/include/bitrates.h"

namespace strevan {

class CPIDTreeView : public TreePanel {
public:
    explicit CPIDTreeView(const PanelContext& context) : TreePanel(context, "pidTree") {}

    void OnPidUpdate() override { Refresh(); }

private:
    // What a PID's row shows apart from its rate, as it was last made.
    struct Label {
        _PID_Property_t_ property;
        bool scrambled = false;
        TreeRow row;
    };
    // Only the rates change from one refresh to the next, so the rest of a row is made again only when
    // the index, the PID's property or the settings that shape it have changed.
    struct Labels {
        uint64_t indexRevision = 0;
        AnalyzeMode mode{};
        bool decimal = false;
        std::unordered_map<uint16_t, Label> byPid;
    };

    TreeRow EmptyRoot() const override;
    TreeRow Root() const override;
    const TreeRow& LabelOf(const BitratePidEntry& entry) const;

    mutable Labels labels_;
};

}  // namespace strevan
