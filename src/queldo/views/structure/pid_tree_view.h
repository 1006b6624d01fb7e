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
        // Not yet written into the row of its PID.
        bool fresh = true;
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
    void ShowRoot() override;
    Label& LabelOf(const BitratePidEntry& entry);

    Labels labels_;
    // The one top row as it was last shown. The rows of the PIDs are changed in place.
    TreeRows rows_;
};

}  // namespace strevan
