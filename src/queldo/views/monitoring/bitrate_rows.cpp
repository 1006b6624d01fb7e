/*
 * Turns the measured bit rates into table rows, once grouped by service and once as a flat run of
 * PIDs. Both builders read the same totals record from the index, give a PID a plain row and close
 * with a highlighted total. One helper fixes the column order for header, PID and missing-PID rows
 * alike, so a change there shifts them together. Row keys come from numbers and fixed group names,
 * not from service names.
 */
#include "queldo/views/monitoring/bitrate_rows.h"

#include "queldo/decoders/ts_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/row_builders.h"

namespace strevan {
namespace {

constexpr TextStyle kPlain{0x000000};
constexpr TextStyle kOnHeader{0xFAFAFA};
constexpr uint32_t kHeaderBackground = 0x808080;
constexpr std::string_view kUnknown = "Unknown";

// The columns after the label are type, share, bit rate, minimum, maximum and average;
// MissingPidRow relies on the share being columns[1]. The share is in thousandths, so 12345 reads
// 12.345, and rates lose their last three digits: 1234567 becomes 1234 before grouping.
TreeRow FiguresRow(std::string key, std::string first, std::string type, const BitrateFigures& figures,
                   TextStyle style) {
    TreeRow row{.key = std::move(key),
                .label = {{std::move(first), style}},
                .columns = {{std::move(type), style},
                            {fmt::sprintf("%d.%03d", figures.share / 1000, figures.share % 1000), style}}};
    // kNoMinimum stands for an absent minimum; printed as it is, it would look like a measured
    // rate.
    const uint32_t minimum = figures.minimum != BitrateFigures::kNoMinimum ? figures.minimum : 0;
    for (const uint32_t rate : {figures.bitrate, minimum, figures.maximum, figures.average}) {
        row.columns.emplace_back(WithThousands(rate / 1000), style);
    }
    return row;
}

// The number keeps keys apart where labels are equal: programs 1 and 2 both read "Program" but are
// keyed Program1 and Program2.
TreeRow HeaderRow(const std::string& name, std::string type, const BitrateFigures& figures, int number = 0) {
    TreeRow row = FiguresRow(name + std::to_string(number), name, std::move(type), figures, kOnHeader);
    row.background = kHeaderBackground;
    return row;
}

std::string TypeText(const TsNames& names, std::string text, const _PID_Property_t_& property) {
    if (text == kUnknown &&
        (property.kind == PidKind::Table || property.kind == PidKind::ConditionalAccess)) {
        text = names.GetTableShortName(property.id);
    } else if (text == kUnknown && property.kind == PidKind::Stream) {
        text = names.GetStreamTypeName(property.id);
    }
    // A type that is still unknown gives way to the bare "PCR"; a known one, say "Video", becomes
    // "Video / PCR".
    if (!property.carriesPcr) return text;
    return text == kUnknown ? "PCR" : text + " / PCR";
}

TreeRow PidRow(const PanelContext& context, const BitratePidEntry& entry, std::string description) {
    TreeRow row = FiguresRow(std::to_string(entry.pid), context.Numbers().Number(entry.pid, 4),
                             TypeText(context.names, std::move(description), entry.property), entry, kPlain);
    row.columns.emplace_back(std::to_string(entry.continuityErrors), kPlain);
    return row;
}

// Of a PID that a PMT lists, and that has had no packet.
TreeRow MissingPidRow(const PanelContext& context, uint16_t pid) {
    BitratePidEntry entry;
    entry.pid = pid;
    entry.property = context.api.Get_PID_Property_By_TotalInfo(pid);
    TreeRow row = PidRow(context, entry, std::string(kUnknown));
    row.columns[1].text = "0.0";
    return row;
}

TreeRow GroupRow(const PanelContext& context, const BitrateGroup& group) {
    if (group.kind != BitrateGroupKind::Program)
        return HeaderRow(group.kind == BitrateGroupKind::Tables ? "Tables" : "Etc", " ", group);
    const std::string name = context.index.GetServiceName(group.programNumber);
    const std::string program = ProgramNumberText(context.Numbers(), group.programNumber);
    return HeaderRow("Program", name.empty() ? program : name + " (" + program + ")", group,
                     group.programNumber);
}

}  // namespace

TreeRows ServiceBitrateRows(const PanelContext& context) {
    const TS_BITRATE_Total_u& rates = context.index.Rates();
    TreeRows rows;
    for (const BitrateGroup& group : rates.groups) {
        // The key is copied, as the push_back calls below may move the rows.
        const std::string groupKey = rows.emplace_back(GroupRow(context, group)).key;
        for (const uint16_t pid : group.pids) {
            const BitratePidEntry* entry = rates.FindPid(pid);
            rows.push_back(entry != nullptr ? PidRow(context, *entry, context.index.GetPidDescription(pid))
                                            : MissingPidRow(context, pid));
            // A PID listed by two groups would otherwise give two rows the same key; PID 256 of
            // program 1 becomes Program1/256.
            rows.back().key.insert(0, groupKey + "/");
        }
        // A blank row that sets the group off from what follows, with a key of its own.
        rows.push_back({.key = groupKey + "/end"});
    }
    rows.push_back(HeaderRow("Total", " ", rates.totals));
    return rows;
}

TreeRows PidBitrateRows(const PanelContext& context) {
    const TS_BITRATE_Total_u& rates = context.index.Rates();
    TreeRows rows;
    for (const BitratePidEntry& entry : rates.pids) {
        rows.push_back(PidRow(context, entry, context.index.GetPidDescription(entry.pid)));
    }
    rows.push_back(HeaderRow("Total", " ", rates.totals));
    return rows;
}

}  // namespace strevan
