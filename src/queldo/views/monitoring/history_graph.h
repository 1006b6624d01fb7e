// The graphs of the engine's histories: of a check against its limits, and of the RF input.
#pragma once

#include "queldo/shell/panel.h"
#include "queldo/views/monitoring/graph.h"

namespace strevan {

enum class TrGraphKind {
    Pat,
    Pmt,
    PcrRepetition,
    PcrAccuracy,
    PtsRepetition,
    NitActual,
    NitOther,
    Bat,
    Tot,
    EitActualSchedule,
    EitOtherSchedule,
    SdtActual,
    SdtOther,
    EitActual,
    EitOther,
    Rst,
    Tdt,
    Mgt,
    Vct,
    Rrt,
    Eit0,
    Eit1,
    Eit2,
    Eit3,
    Stt,
    Mer,
    RfPower,
    PtsPcr,
    None,
};

// Names a history by what it is of, not by its place in a list, since the engine rebuilds those.
struct GraphChoice {
    TrGraphKind kind = TrGraphKind::None;
    // For the checks of a program: its number, and the PID of its PMT, PCR or stream.
    uint16_t programNumber = 0;
    uint16_t pid = 0;
};

// Without a history there is only the title and the axis.
Graph HistoryGraph(const PanelContext& context, GraphChoice choice,
                   GraphPreset preset = GraphPreset::TrHistory);

enum class RfMeasure { Mer, Rssi };

Graph RfStatusGraph(const PanelContext& context, RfMeasure measure);

}  // namespace strevan
