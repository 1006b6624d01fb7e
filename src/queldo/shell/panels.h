// The panels of the window, and the order in which they hear of a reset or a refresh.
#pragma once

#include "queldo/shell/panel.h"

namespace strevan {

struct IndexChange;

struct Panels {
    struct Trees {
        Panel* services;
        Panel* pids;
        Panel* tables;
    };

    Trees left;
    Trees right;
    Panel* eventLog;
    Panel* serviceViewer;
    Panel* bitrate;
    Panel* tr;
    Panel* tableHistory;

    void Reset() const;
    void Update(const IndexChange& change, bool rfInput) const;
    void AlarmsCleared(bool rfInput) const;
};

// The panels are the caller's, to put into its window.
Panels MakePanels(const PanelContext& context);

}  // namespace strevan
