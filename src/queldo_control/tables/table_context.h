// What the stages from the tables on work with.
#pragma once

#include "queldo_control/monitor/repetition_histories.h"
#include "queldo_control/monitor/tr_monitor.h"
#include "queldo_control/tables/unit_store.h"

namespace strevan {

struct TableContext {
    const _QUELDO_CONFIG_t& config;
    EventLogger& log;
    TrMonitor& monitor;
    UnitStore& units;
    RepetitionHistories& tableRepetitions;
    RepetitionHistories& sectionRepetitions;
};

}  // namespace strevan
