/*
 * Turns the engine's histories of repetition, accuracy and RF readings into a Graph that is ready
 * to paint. HistoryGraph looks up the chosen kind in one table of titles and limits, sets the axis
 * from the configured limits, then fetches the matching history and plots it. The axis has to come
 * first, because samples are clamped to it and captions take its unit. RfStatusGraph bypasses that
 * table and draws a single RF ring. Nothing is kept between calls, so the histories and the
 * configuration are read afresh.
 */
#include "queldo/views/monitoring/history_graph.h"

#include "common/table_id.h"
#include "common/transport_stream.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

using enum TrGraphKind;
using Limits = _QUELDO_TR_Config_t;

// One kind of graph. The limits are pointers to members, so the table can be constant while the
// values come from the current configuration on each call.
struct KindRow {
    TrGraphKind kind;
    // In its hexadecimal form. That of a program's check takes the program number and the PID.
    std::string_view title;
    // Null for the RST and the two RF kinds, whose upper end SetAxis finds elsewhere.
    int32_t Limits::*upperLimit = nullptr;
    // Of a table's repetition.
    uint16_t pid = 0;
    uint8_t tableId = 0;
    // Where null, the lower limit is drawn at the low end of the range.
    int32_t Limits::*lowerLimit = nullptr;
};

// Searched by kind, so the rows may stand in any order. EIT-0 to EIT-3 have PID 0 here because
// PlotTable takes theirs from the engine.
constexpr KindRow kKinds[] = {
    {Pat, "PAT Repetition [TS ID: 0x%04X]", &Limits::s4_Ms_1_3_1, kPatPid, TableId::Pat},
    {Pmt, "PMT Repetition [Program: 0x%04X]", &Limits::s4_Ms_1_5_1},
    {PcrRepetition, "PCR Repetition [Program: 0x%04X] [PID: 0x%04X]", &Limits::s4_Ms_2_3_1},
    {PcrAccuracy, "PCR Accuracy [Program: 0x%04X] [PID: 0x%04X]", &Limits::s4_Ns_2_4},
    {PtsRepetition, "PTS Repetition [Program: 0x%04X] [PID: 0x%04X]", &Limits::s4_Ms_2_5},
    {NitActual, "NIT Actual Repetition", &Limits::s4_MaxMs_3_1_1, kNitPid, TableId::Nit,
     &Limits::s4_MinMs_3_1_1},
    {NitOther, "NIT Other Repetition", &Limits::s4_Ms_3_1_2, kNitPid, TableId::NitOther},
    {Bat, "BAT Repetition", &Limits::s4_Ms_3_2_1, kSdtPid, TableId::Bat},
    {Tot, "TOT Repetition", &Limits::s4_Ms_3_2_2, kTdtPid, TableId::Tot},
    {EitActualSchedule, "EIT Actual Schedule Repetition [Table ID: 0x%02X]", &Limits::s4_Ms_3_2_3_FirstDay,
     kEitPid, TableId::EitScheduleFirst},
    {EitOtherSchedule, "EIT Other Schedule Repetition [Table ID: 0x%02X]", &Limits::s4_Ms_3_2_4_FirstDay,
     kEitPid, TableId::EitScheduleOtherFirst},
    {SdtActual, "SDT Actual Repetition", &Limits::s4_MaxMs_3_5_1, kSdtPid, TableId::Sdt,
     &Limits::s4_MinMs_3_5_1},
    {SdtOther, "SDT Other Repetition", &Limits::s4_Ms_3_5_2, kSdtPid, TableId::SdtOther},
    {EitActual, "EIT Actual P/F Repetition", &Limits::s4_MaxMs_3_6_1, kEitPid, TableId::Eit,
     &Limits::s4_MinMs_3_6_1},
    {EitOther, "EIT Other P/F Repetition", &Limits::s4_Ms_3_6_2, kEitPid, TableId::EitOther},
    {Rst, "RST Repetition", nullptr, kRstPid, TableId::Rst, &Limits::s4_MinMs_3_7_1},
    {Tdt, "TDT Repetition", &Limits::s4_MaxMs_3_8_1, kTdtPid, TableId::Tdt, &Limits::s4_MinMs_3_8_1},
    {Mgt, "MGT Repetition", &Limits::s4_Ms_4_1_1, kPsipBasePid, TableId::Mgt},
    {Vct, "VCT Repetition", &Limits::s4_Ms_4_2_1, kPsipBasePid, TableId::Tvct},
    {Rrt, "RRT Repetition", &Limits::s4_Ms_4_3_1, kPsipBasePid, TableId::Rrt},
    {Eit0, "EIT-0 Repetition", &Limits::s4_Ms_4_4_1, 0, TableId::AtscEit},
    {Eit1, "EIT-1 Repetition", &Limits::s4_Ms_4_4_2, 0, TableId::AtscEit},
    {Eit2, "EIT-2 Repetition", &Limits::s4_Ms_4_4_3, 0, TableId::AtscEit},
    {Eit3, "EIT-3 Repetition", &Limits::s4_Ms_4_4_4, 0, TableId::AtscEit},
    {Stt, "STT Repetition", &Limits::s4_Ms_4_6_1, kPsipBasePid, TableId::Stt},
    {Mer, "MER"},
    {RfPower, "RF Power (RSSI)"},
    {PtsPcr, "PTS-PCR / DTS-PCR [Program: 0x%04X] [PID: 0x%04X]", &Limits::s4_Ms_PtsPcr},
};

// The RST has no upper limit.
constexpr int64_t kRstAxisEnd = 3000;

// Picks the smallest step that fits at most ten whole times into the range. The division drops the
// remainder: 500 and 549 both get 50, while 550 goes on to 100. Ranges from 110'000 on get the
// last step.
int64_t ChooseTickStep(int64_t range) {
    for (const int64_t step : {2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000, 10'000}) {
        if (range / step <= 10) return step;
    }
    return 12'000;
}

// Widens the range by one tick at both ends, which keeps its ends off the border. An upper limit
// of 500 without a lower one gives a step of 50, an axis from -50 to 550, and limits at 0 and 500.
void SetAxis(Graph& graph, const KindRow& row, const Limits& limits) {
    int64_t low = 0;
    int64_t high = row.upperLimit != nullptr ? limits.*row.upperLimit : kRstAxisEnd;
    std::string unit = " ms";
    // Accuracy deviates both ways, so the range mirrors the limit: 500 becomes -500 to 500, and
    // the step is chosen for 1000.
    if (row.kind == PcrAccuracy) std::tie(low, unit) = std::pair(-high, " ns");
    if (row.kind == Mer)
        std::tie(low, high, unit) = std::tuple(limits.u1_MerMinDb, limits.u1_MerMaxDb, " dB");
    if (row.kind == RfPower)
        std::tie(low, high, unit) = std::tuple(limits.s1_RfMinDbm, limits.s1_RfMaxDbm, " dBm");
    const int64_t step = ChooseTickStep(high - low);
    graph.axis = {low - step, high + step, step, unit};
    graph.limits = {row.lowerLimit != nullptr ? limits.*row.lowerLimit : low, high};
}

// The ring's own extremes, neither clamped to the axis nor cut to whole numbers as the plotted
// samples are. Floating-point values get two decimals, and a ring without extremes shows a dash
// before the unit.
template <class Ring>
std::string ExtremesText(const Ring& ring, const std::string& unit) {
    const auto text = [&](auto value) {
        if (!ring.HasExtremes()) return "-" + unit;
        return (std::is_floating_point_v<decltype(value)> ? fmt::sprintf("%.2f", static_cast<double>(value))
                                                          : std::to_string(value)) +
               unit;
    };
    return "MAX : " + text(ring.maximum) + " | MIN : " + text(ring.minimum);
}

// Takes the last `capacity` entries of the ring, or all of them if there are fewer: 300 entries
// and a capacity of 100 give the indices 200 to 299.
template <class Ring>
GraphLine LineOf(const Graph& graph, const Ring& ring, std::string legend, std::optional<int64_t> gap = {}) {
    GraphLine line{std::move(legend)};
    for (size_t age = ring.count - std::min<size_t>(ring.count, graph.capacity); age < ring.count; ++age) {
        const auto sample = static_cast<int64_t>(ring.At(age));
        // The gap is compared before clamping, since a marker outside the axis would otherwise
        // become a point on its edge. Without a gap, the comparison with an empty optional is
        // false and no sample is dropped.
        line.samples.push_back(sample == gap ? std::nullopt : std::optional(graph.axis.Clamp(sample)));
    }
    return line;
}

// Adds a line together with its caption, so the two lists stay in step. A null or empty history
// adds neither.
template <class Ring>
void Plot(Graph& graph, const Ring* ring, std::string legend, const std::string& captionPrefix = {}) {
    if (ring == nullptr || ring->count == 0) return;
    graph.lines.push_back(LineOf(graph, *ring, std::move(legend)));
    graph.captions.push_back(captionPrefix + ExtremesText(*ring, graph.axis.unit));
}

// Returns whether the stream has been seen without any DTS.
bool PlotLeads(Graph& graph, const _PCR_PTS_HISTORY_REPETITION_t_* history) {
    if (history == nullptr || history->ptsPcr.count == 0) return false;
    Plot(graph, &history->ptsPcr, "PTS-PCR", "<PTS - PCR> ");
    GraphLine dts = LineOf(graph, history->dtsPcr, "DTS-PCR", _PCR_PTS_HISTORY_REPETITION_t_::kNoDts);
    // Only the plotted samples count, so a DTS that has left the window does not keep the line.
    if (std::ranges::none_of(dts.samples, &std::optional<int64_t>::has_value)) return true;
    graph.lines.push_back(std::move(dts));
    graph.captions.push_back("<DTS - PCR> " + ExtremesText(history->dtsPcr, graph.axis.unit));
    return false;
}

void PlotTable(Graph& graph, const KindRow& row, const PanelContext& context) {
    const _TR_101290_t& checks = *context.api.Get_TR_data();
    // Replaces the title made in HistoryGraph from a program and a PID: a table's title takes the
    // stream ID or the table ID.
    graph.title =
        context.Numbers().Format(row.title, row.kind == Pat ? checks.transportStreamId : row.tableId);
    // The four ATSC EIT kinds share one table ID and differ by PID. Eit2 minus Eit0 is 2 and picks
    // eitPids[2], so these kinds must stay consecutive in TrGraphKind.
    const uint16_t pid = row.tableId == TableId::AtscEit
                             ? checks.eitPids[static_cast<int>(row.kind) - static_cast<int>(Eit0)]
                             : row.pid;
    const _TABLE_REPETITION_Unit_t_* history = context.api.Get_SectionRepetition(pid, row.tableId);
    if (row.kind == Vct) {
        const bool terrestrial = history != nullptr;
        // The cable table is asked for only if the terrestrial one has no history at all. Once
        // there are samples, a letter in front tells which was found, as in "TVCT Repetition".
        if (!terrestrial) history = context.api.Get_SectionRepetition(pid, TableId::Cvct);
        if (history != nullptr && history->count > 0) graph.title.insert(0, terrestrial ? "T" : "C");
    }
    Plot(graph, history, "Repetition");
}

}  // namespace

Graph HistoryGraph(const PanelContext& context, GraphChoice choice, GraphPreset preset) {
    Graph graph = EmptyGraph(preset);
    const KindRow* row = std::ranges::find(kKinds, choice.kind, &KindRow::kind);
    // The kind None has no row, so a choice of nothing ends here with the preset's empty graph.
    if (row == std::end(kKinds)) return graph;
    SetAxis(graph, *row, context.config.tr);

    CQueldoAPI& api = context.api;
    const uint16_t program = choice.programNumber;
    graph.title = context.Numbers().Format(row->title, program, choice.pid);
    switch (choice.kind) {
        // Programs may share the PID of their PMTs, which only the table's own history tells apart.
        case Pmt:
            Plot(graph, api.Get_TableRepetition(choice.pid, TableId::Pmt, program), "Repetition");
            break;
        case PcrRepetition: Plot(graph, api.Get_PCR_Repetition(program, choice.pid), "Repetition"); break;
        case PcrAccuracy: Plot(graph, api.Get_PCR_Accuracy(program, choice.pid), "Accuracy"); break;
        case PtsRepetition: Plot(graph, api.Get_PTS_Repetition(program, choice.pid), "Repetition"); break;
        case Mer: Plot(graph, &api.Get_RF_History()->merDb, "MER"); break;
        case RfPower: Plot(graph, &api.Get_RF_History()->powerDbm, "RSSI"); break;
        case PtsPcr:
            // With PTS points but no DTS among them, the title drops its DTS half.
            if (PlotLeads(graph, api.Get_PTS_PCR_Diff(program, choice.pid))) {
                graph.title =
                    context.Numbers().Format("PTS-PCR [Program: 0x%04X] [PID: 0x%04X]", program, choice.pid);
            }
            break;
        default: PlotTable(graph, *row, context);
    }
    return graph;
}

Graph RfStatusGraph(const PanelContext& context, RfMeasure measure) {
    Graph graph = EmptyGraph(GraphPreset::RfStatus);
    // Assigns instead of appending, so even an empty ring yields one line, without samples, and
    // its caption.
    const auto plot = [&](const auto& ring) {
        graph.lines = {LineOf(graph, ring, "")};
        graph.captions = {ExtremesText(ring, graph.axis.unit)};
    };
    const _TR_101290_ETC_HISTORY_t& history = *context.api.Get_RF_History();
    if (measure == RfMeasure::Mer) {
        plot(history.merDb);
    } else {
        graph.title = "RSSI";
        // Set before plotting, since LineOf clamps to this axis. MER keeps the axis that comes
        // with the preset.
        graph.axis = {-100, 20, 10, " dBm"};
        plot(history.powerDbm);
    }
    return graph;
}

}  // namespace strevan
