// What lies behind CQueldoAPI: the engine, and the owner's copies of its records.
#pragma once

#include <map>

#include "queldo_control/engine.h"
#include "queldo_control/include/queldo_api.h"

struct CQueldoAPI::State {
    explicit State(EngineHost* host) : engine(host) {}

    void RefreshSettings() { engine.CopySettings(config, status); }

    // Refreshes the settings, and turns the outcome of a command into its result.
    uint32_t Finish(bool succeeded) {
        RefreshSettings();
        return succeeded ? 0 : 1;
    }

    template <class Change>
    void Configure(Change change) {
        change(engine.Lock()->config);
        RefreshSettings();
    }

    template <class Change>
    uint32_t ConfigureIfStopped(Change change) {
        const bool isStopped = engine.IsIdle();
        if (isStopped) change(engine.Lock()->config);
        return Finish(isStopped);
    }

    strevan::Engine engine;

    _QUELDO_CONFIG_t config{};
    _QUELDO_STATUS_t status;
    std::array<_EventLogUnit_t, strevan::EventLogger::kRingSize> events;
    strevan::UnitSnapshot units;
    // Those of the run before, until the next update: the owner may still hold them.
    strevan::UnitSnapshot retiredUnits;
    // Of the PSI's store and of the analysis mode's.
    std::array<_TABLE_HISTORY_INFORMATION_t_, 2> histories;
    TS_BITRATE_Total_u bitrates;
    _TR_101290_t tr;
    _TR_101290_ETC_t etc;
    _CC_INFORMATION_UNIT_t captions;

    // By the arguments of their getters.
    template <class History>
    using Copies = std::map<std::tuple<uint16_t, uint16_t, std::optional<uint32_t>>, History>;
    Copies<_TABLE_REPETITION_Unit_t_> tableRepetitions;
    Copies<_TABLE_REPETITION_Unit_t_> sectionRepetitions;
    Copies<_PCR_HISTORY_REPETITION_t_> pcrRepetitions;
    Copies<_PCR_HISTORY_ACCURACY_t_> pcrAccuracies;
    Copies<_PTS_HISTORY_REPETITION_t_> ptsRepetitions;
    Copies<_PCR_PTS_HISTORY_REPETITION_t_> ptsLeads;
};
