#include "queldo/views/structure/table_tree_view.h"

#include <algorithm>

#include "common/table_id.h"
#include "queldo/decoders/ts_names.h"
#include "queldo/shell/table_es_index.h"
#include "queldo/views/structure/service_labels.h"
#include "queldo/views/structure/table_icon.h"
#include "queldo/views/structure/tables/table_layout.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {
namespace {

using Unit = _TABLE_ES_Unit_t;
using Units = std::vector<Unit>;

bool IsSameUnit(const Unit& one, const Unit& other) {
    return one.key == other.key && one.id == other.id && one.pid == other.pid && one.kind == other.kind;
}

bool IsDvbEit(uint8_t tableId) {
    return tableId >= TableId::Eit && tableId <= TableId::EitScheduleOtherLast;
}

// The unit is looked up anew, since the index may have changed since its node was made.
TreeRows FormatTableUnit(const PanelContext& context, const Unit& wanted) {
    const Units& units = context.index.GetInfo().units;
    const auto unit = std::ranges::find_if(units, [&](const Unit& one) { return IsSameUnit(one, wanted); });
    if (unit == units.end()) return {};
    const _TABLE_ES_Data_Unit_t* data =
        context.index.GetUnitData(static_cast<uint32_t>(unit - units.begin()));
    return LayoutOf(unit->id).formatter(*data, TableFormat(context, unit->id), unit->version);
}

// The last interval between two arrivals of the table; nothing for a table that has arrived only once, which
// has no period yet.
void AddPeriod(TreeRow& row, const PanelContext& context, const Unit& unit) {
    const bool bySubTable =
        unit.id == TableId::Pmt || (unit.id >= TableId::Nit && unit.id <= TableId::EitScheduleOtherLast);
    const _TABLE_REPETITION_Unit_t_* history =
        bySubTable ? context.api.Get_TableRepetition(unit.pid, unit.id, unit.key)
                   : context.api.Get_TableRepetition(unit.pid, unit.id);
    if (history == nullptr || history->count == 0) return;
    row.label.emplace_back(" (Period:" + WithThousands(history->Newest()) + " ms)", RowStyle::Rate);
}

TreeRow FormatSubTableCaption(const PanelContext& context, const Unit& unit) {
    const NumberStyle numbers = context.Numbers();
    const std::string_view caption = LayoutOf(unit.id).caption;
    TreeRow row = MakeRow(
        TreeIcon::Group,
        {{caption.empty() ? numbers.Format("PID: 0x%04X", unit.pid) : numbers.Format(caption, unit.key),
          RowStyle::Id}},
        fmt::sprintf("%u/%u", unit.pid, unit.key));
    const auto number = static_cast<uint16_t>(unit.key);
    if (unit.id == TableId::Ait) {
        row.label.emplace_back(numbers.Format("(PID:0x%04X)", unit.pid), RowStyle::Note);
    } else if (unit.id == TableId::Pmt || IsDvbEit(unit.id)) {
        const ServiceLabel service = GetServiceLabel(context, number, TreeIcon::Group);
        row.icon = service.icon;
        if (!service.name.empty())
            row.label.emplace(row.label.begin(), service.name + " ", RowStyle::Heading);
    } else if (unit.id == TableId::AtscEit) {
        const ServiceLabel service = GetChannelLabel(context, number);
        row.icon = service.icon;
        row.label.emplace_back("(" + service.name + ")", RowStyle::Value);
    }
    return row;
}

TreeRows SubTableRows(const PanelContext& context, const Units& units) {
    TreeRows rows;
    for (const Unit& unit : units) {
        TreeRow& row = rows.emplace_back(FormatSubTableCaption(context, unit));
        if (LayoutOf(unit.id).shape == TableShape::SubTables) AddPeriod(row, context, unit);
        row.fill = [context, unit] { return FormatTableUnit(context, unit); };
    }
    SortByLabel(rows);
    return rows;
}

TreeRows PidGroupRows(const PanelContext& context, const Units& units) {
    std::map<uint16_t, Units> byPid;
    for (const Unit& unit : units) {
        byPid[unit.pid].push_back(unit);
    }
    TreeRows rows;
    for (auto& [pid, ofPid] : byPid) {
        TreeRow& row = rows.emplace_back(MakeRow(TreeIcon::Tables,
                                                 {{context.index.GetPidDescription(pid), RowStyle::Heading}},
                                                 std::to_string(pid)));
        AddPeriod(row, context, ofPid.front());
        row.fill = [context, group = std::move(ofPid)] { return SubTableRows(context, group); };
    }
    SortByLabel(rows);
    return rows;
}

TreeRow FormatTableCaption(const PanelContext& context, uint8_t tableId) {
    const std::string id = fmt::sprintf(context.Numbers().IsDecimal() ? "ID:%03u " : "ID:0x%02X ", tableId);
    return MakeRow(TableIcon(tableId),
                   {{id, RowStyle::Id}, {context.names.GetTableShortName(tableId), RowStyle::Heading}},
                   std::to_string(tableId));
}

TreeRow SingleTableRow(const PanelContext& context, const Unit& unit) {
    TreeRow row = FormatTableCaption(context, unit.id);
    if (unit.id != kMipTableId) AddPeriod(row, context, unit);
    if (LayoutOf(unit.id).formatter) row.fill = [context, unit] { return FormatTableUnit(context, unit); };
    return row;
}

TreeRow TableListRow(const PanelContext& context, uint8_t tableId, Units units) {
    TreeRow row = FormatTableCaption(context, tableId);
    const auto list = LayoutOf(tableId).shape == TableShape::ByPid ? PidGroupRows : SubTableRows;
    row.fill = [context, list, all = std::move(units)] { return list(context, all); };
    return row;
}

TreeRow TableRoot(size_t unitCount, TreeRows tables) {
    return RootRow("Table Information ", fmt::sprintf("(%d)", unitCount), std::move(tables));
}

}  // namespace

void CTableTreeView::OnReset() {
    lastUpdated_.clear();
    TreePanel::OnReset();
}

void CTableTreeView::OnTablesUpdate(bool /*rebuild*/) {
    std::map<uint8_t, Unit> updated;
    for (const Unit& unit : Context().index.GetInfo().units) {
        if (unit.kind == UnitKind::Table && unit.updated) updated.try_emplace(unit.id, unit);
    }
    updated.merge(lastUpdated_);
    lastUpdated_ = std::move(updated);
    Refresh();
}

TreeRow CTableTreeView::EmptyRoot() const {
    return TableRoot(0, {});
}

TreeRow CTableTreeView::Root() const {
    size_t unitCount = 0;
    std::map<uint8_t, Units> byTableId;
    for (const Unit& unit : Context().index.GetInfo().units) {
        if (unit.kind != UnitKind::Table) continue;
        ++unitCount;
        if (unit.id != TableId::Stuffing) byTableId[unit.id].push_back(unit);
    }

    TreeRows tables;
    for (auto& [tableId, units] : byTableId) {
        if (LayoutOf(tableId).shape != TableShape::Single) {
            tables.push_back(TableListRow(Context(), tableId, std::move(units)));
            continue;
        }
        const auto last = lastUpdated_.find(tableId);
        const auto shown = std::ranges::find_if(units, [&](const Unit& unit) {
            return last != lastUpdated_.end() && IsSameUnit(unit, last->second);
        });
        tables.push_back(SingleTableRow(Context(), shown != units.end() ? *shown : units.front()));
    }
    return TableRoot(unitCount, std::move(tables));
}

}  // namespace strevan
