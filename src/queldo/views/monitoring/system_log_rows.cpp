/*
 * Builds the one-column row of the system log from an engine event: an icon by the range of its
 * code, then the time and a text. Events with parameters are worded by their own formatters, the
 * others come from a fixed table, and a code found in neither is shown as a number.
 */
#include "queldo/views/monitoring/system_log_rows.h"

#include "common/value_names.h"
#include "queldo/decoders/ts_names.h"
#include "queldo/views/monitoring/check_rows.h"
#include "queldo_control/include/config.h"
#include "queldo_control/include/event_texts.h"

namespace strevan {
namespace {

constexpr ValueName kFixedTexts[] = {
    {EV_START, EV_RESUME, "Start"},
    {EV_PAUSE, "Pause"},
    {EV_STOP, "Stop"},
    {EV_PCR_PREDICTION_ACTIVE, "<Normal> PCR prediction active"},
    {EV_PCR_PREDICTION_FAILED, "<Warning> PCR prediction failed"},
    {EV_UNKNOWN_PIDS_CLEANED, "<Warning> Clean Unkown PIDs"},
    {EV_PLAYER_PACKET_LOSS, "<Warning> Media Player Packet Loss Occur"},
};

// The amber range lies inside the green one, so the rows go from narrow to wide: 0x2100 is to be
// amber, 0x3100 green and 0x4000 grey.
constexpr ValueName kClassIcons[] = {
    {0x2000, 0x2FFF, CheckIcon::Amber}, {0, 0x3FFF, CheckIcon::Green}, Otherwise(CheckIcon::Grey)};

std::string FormatSystemEvent(const PanelContext& context, const _EventLogUnit_t& event) {
    // A lambda, so that p1 is read as a table ID, in its low byte, only for the table events.
    const auto tableText = [&] {
        return TableEventText(event, context.Numbers(),
                              context.names.GetTableShortName(static_cast<uint8_t>(event.p1)));
    };
    switch (event.code) {
        case EV_TS_RECORD:
        case EV_EVENT_RECORD: return (IsRecordFailure(event) ? "<Error> " : "") + RecordEventText(event);
        case EV_TABLE_UPDATED: return tableText();
        case EV_TABLE_UPDATE_FAILED:
        case EV_TOTAL_INFO_FAILED: return "<Warning> " + tableText();
        case EV_INPUT_BUFFER_OVERFLOW: return "<SYS> " + OverflowEventText(event);
        case EV_INPUT_UNKNOWN_DATAGRAMS: return "<SYS> " + UnknownDatagramsText(event);
        default: break;
    }
    // An empty name means that the table has no entry for the code.
    const std::string_view text = NameOf(kFixedTexts, event.code);
    return text.empty() ? fmt::sprintf("<Warning> Unknown Event 0x%04X", int{event.code}) : std::string(text);
}

}  // namespace

TreeRow SystemLogRow(const PanelContext& context, const _EventLogUnit_t& event) {
    const EventTime& when = event.when;
    // A file's events are placed by playing time and position, a live input's by the clock. The
    // present configuration decides, not the event.
    const std::string time = context.config.IsFileInput()
                                 ? fmt::format("({})({})", FileTimeText(when.fileSeconds), when.filePosition)
                                 : fmt::format("({})", LocalTimeText(when.localTime));
    return {.icon = std::string(NameOf(kClassIcons, event.code)),
            .columns = {time + " : " + FormatSystemEvent(context, event)}};
}

std::string LocalTimeText(const LocalTime& time) {
    return fmt::sprintf("%04d-%02d-%02d, %02d:%02d:%02d", time.year, time.month, time.day, time.hour,
                        time.minute, time.second);
}

}  // namespace strevan
