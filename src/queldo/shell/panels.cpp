/*
 * Passes each message on to the panels it concerns, in a fixed order and by direct calls, so a
 * slow panel holds up those after it. The pointers are used unchecked: all must be set first.
 */
#include "queldo/shell/panels.h"

#include "queldo/shell/table_es_index.h"

namespace strevan {

void Panels::Reset() const {
    for (Panel* panel : {eventLog, tableHistory, left.services, right.services, left.pids, right.pids,
                         left.tables, right.tables, bitrate, serviceViewer, tr}) {
        panel->OnReset();
    }
}

void Panels::Update(const IndexChange& change, bool rfInput) const {
    left.services->OnServicesUpdate(change.services);
    right.services->OnServicesUpdate(change.services);
    serviceViewer->OnServicesUpdate(change.services);
    left.pids->OnPidUpdate();
    right.pids->OnPidUpdate();
    bitrate->OnBitrateUpdate();
    tr->OnTrUpdate();
    // The event log hears of TR changes too, after the TR panel.
    eventLog->OnTrUpdate();
    left.tables->OnTablesUpdate(change.tables);
    right.tables->OnTablesUpdate(change.tables);
    if (change.tables) tableHistory->OnTablesUpdate(true);
    if (rfInput) eventLog->OnRfStatusUpdate();
}

// Only panels that show alarm or timing results are told; the trees keep theirs.
void Panels::AlarmsCleared(bool rfInput) const {
    if (rfInput) eventLog->OnRfStatusUpdate();
    eventLog->OnTrUpdate();
    tr->OnTrUpdate();
    serviceViewer->OnTimingRefresh();
}

}  // namespace strevan
