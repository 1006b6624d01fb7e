/*
 * Keeps a copy of the engine's unit list, files it by PID, and answers lookups by PID, program or
 * service from that copy. Refresh works in a set order: units, PID lists, table records, service
 * map, guide, bit rates; the later steps search what the earlier ones filled. Searches by PID go
 * through FindUnit, and RecordOf turns a unit that was found into its typed record. The PID lists
 * hold indices into the unit list, so the two must be rebuilt or emptied together.
 */
#include "queldo/shell/table_es_index.h"

#include <fmt/printf.h>

#include <algorithm>
#include <bitset>
#include <utility>

#include "common/bit_reader.h"
#include "common/stream_type.h"
#include "common/table_id.h"
#include "common/transport_stream.h"
#include "platform/utf16.h"
#include "queldo/decoders/ts_names.h"

namespace strevan {
namespace {

using Unit = _TABLE_ES_Unit_t;

constexpr uint8_t kServiceDescriptorTag = 0x48;
// The engine gives a teletext stream the tag of its descriptor as its type.
constexpr uint8_t kTeletextType = 0x56;
constexpr uint8_t kVbiTeletextType = 0x46;

bool IsOneOf(uint8_t id, std::initializer_list<uint8_t> ids) {
    return std::ranges::find(ids, id) != ids.end();
}

bool IsTable(const Unit& unit, std::initializer_list<uint8_t> tableIds) {
    return unit.kind == UnitKind::Table && IsOneOf(unit.id, tableIds);
}

// The sixteen table_ids of an EIT schedule are one table to the user.
uint8_t ListedAs(uint8_t id) {
    // Clearing the low four bits folds 0x50 to 0x5F onto 0x50 and 0x60 to 0x6F onto 0x60, so the
    // schedules of this stream and of others remain two entries.
    return TableId::EitScheduleFirst <= id && id <= TableId::EitScheduleOtherLast ? id & 0xF0 : id;
}

// A default one, with no name and kOtherService, is the answer for whatever is not found.
struct Service {
    std::string name;
    int kind = TableEsIndex::kOtherService;

    // Writes the kind for a service not found too, so a caller's variable is set either way.
    std::string Report(int* kindOut) const {
        if (kindOut) *kindOut = kind;
        return name;
    }
};

// EN 300 468, 6.2.33.
Service ReadServiceDescriptor(BitReader in) {
    Service service{.kind = in.Read<uint8_t>()};
    // The provider's name comes first, behind its own length byte, and is skipped.
    in.SkipBytes(in.Read<uint8_t>());
    for (const uint8_t character : in.ReadBytes(in.Read<uint8_t>())) {
        // Only 0x20 to 0x7D pass, so a leading character table byte and control codes drop out:
        // 0x05 0x41 0x42 gives "AB".
        if (' ' <= character && character <= '}') service.name += char(character);
    }
    return service;
}

Service FindInSdt(const SdtRecord::Service* entry) {
    if (entry == nullptr) return {};
    for (BitReader in(entry->descriptors); in.HasMore();) {
        const auto tag = in.Read<uint8_t>();
        // Reading the whole body also steps over descriptors with other tags; the first service
        // descriptor ends the search.
        const ByteSpan body = in.ReadBytes(in.Read<uint8_t>());
        if (tag == kServiceDescriptorTag) return ReadServiceDescriptor(BitReader(body));
    }
    return {};
}

// The member pointer lets one search serve both program numbers and source ids. The first channel
// that matches wins.
Service FindInVct(const VctRecord* vct, uint16_t VctRecord::Channel::*field, uint16_t value) {
    if (!vct) return {};
    const auto channel = std::ranges::find(vct->channels, value, field);
    if (channel == vct->channels.end()) return {};
    // ATSC A/65, table 6.7.
    constexpr int kKinds[] = {TableEsIndex::kOtherService, TableEsIndex::kTelevision,
                              TableEsIndex::kTelevision, TableEsIndex::kRadio, TableEsIndex::kData};
    // Channel 7, minor 1, "NEWS" gives "7-1 NEWS". The service type indexes kKinds directly: 1 and
    // 2 are television, 3 radio, 4 data, and 5 or more takes entry 0.
    return {
        fmt::sprintf("%d-%d %s", channel->majorNumber, channel->minorNumber, FieldText(channel->shortName)),
        kKinds[channel->serviceType < std::size(kKinds) ? channel->serviceType : 0]};
}

}  // namespace

// Holds references only, so the engine and the names must outlive the index. The mode is read from
// the configuration at each use, not kept.
TableEsIndex::TableEsIndex(CQueldoAPI& api, const TsNames& names)
    : api_(api), config_(*api.Get_Config()), names_(names) {}

template <class Predicate>
const Unit* TableEsIndex::FindUnit(uint16_t pid, Predicate matches) const {
    // After a Reset there are no lists, so every PID ends here until the next Refresh.
    if (pid >= unitsOnPid_.size()) return nullptr;
    for (const uint32_t index : unitsOnPid_[pid]) {
        if (matches(info_.units[index])) return &info_.units[index];
    }
    return nullptr;
}

// The unit must be an element of info_.units itself, not a copy: its distance from the start is
// the index that the engine is asked for.
template <class Record>
const Record* TableEsIndex::RecordOf(const Unit* unit) const {
    return unit ? GetUnitData(unit - info_.units.data())->As<Record>() : nullptr;
}

IndexChange TableEsIndex::Refresh() {
    // Taken before the copy is overwritten. Zero marks the first refresh of a run, and a different
    // count later shows that units came or went.
    const size_t unitsBefore = info_.units.size();
    api_.Update_Table_ES_GUIAccess();
    api_.Get_Table_ES_Unit_Info(&info_);
    // The last refresh of one run can come after the next has begun, and use up that one's flags.
    if (unitsBefore == 0) {
        for (Unit& unit : info_.units) {
            changed_ = unit.updated = unit.changed = true;
        }
    }
    // Makes the lists anew after a Reset; at other times the size is right already, and clear
    // keeps the storage of each list.
    unitsOnPid_.resize(kPidCount);
    for (std::vector<uint32_t>& units : unitsOnPid_) {
        units.clear();
    }
    for (uint32_t index = 0; index < info_.units.size(); ++index) {
        // A unit with a PID out of range stays in info_ but no search by PID finds it.
        if (info_.units[index].pid < kPidCount) unitsOnPid_[info_.units[index].pid].push_back(index);
    }
    // A unit that goes leaves no flag behind, but one fewer.
    if (info_.units.size() != unitsBefore ||
        std::ranges::any_of(info_.units, [](const Unit& unit) { return unit.updated || unit.changed; })) {
        ++revision_;
    }
    // These searches need the PID lists filled above. Each pointer is set at every refresh, to
    // null if the table is absent or belongs to the other mode, so none outlasts its record.
    pat_ = RecordOf<PatRecord>(FindTable(kPatPid, TableId::Pat));
    mgt_ = IsAtsc() ? RecordOf<MgtRecord>(FindTable(kPsipBasePid, TableId::Mgt)) : nullptr;
    vct_ = IsAtsc() ? RecordOf<VctRecord>(FindVctUnit()) : nullptr;
    const Unit* sdtUnit = IsDvb() ? FindSdtUnit() : nullptr;
    const SdtRecord* sdt = RecordOf<SdtRecord>(sdtUnit);
    // Each refresh asks for the name of every program: with thousands, a search each is too slow.
    if (sdt != sdt_ || (sdtUnit != nullptr && (sdtUnit->changed || sdtUnit->updated))) {
        sdtServices_.clear();
        for (size_t i = 0; sdt != nullptr && i < sdt->services.size(); ++i) {
            // emplace leaves an existing key alone, which keeps the first entry of a repeated
            // service_id.
            sdtServices_.emplace(sdt->services[i].serviceId, &sdt->services[i]);
        }
    }
    // Set only now, because the test above compares with the record of the previous refresh.
    sdt_ = sdt;
    if (IsAtsc()) UpdateGuide();
    ratesOfRefresh_ = api_.get_BTR_Info();
    // The exchange clears the flag as it reports it, so a SetChanged made between two refreshes is
    // told once, by the second.
    return {ClassifyChange(), std::exchange(changed_, false)};
}

const TS_BITRATE_Total_u& TableEsIndex::Rates() const {
    return ratesOfRefresh_ ? *ratesOfRefresh_ : *api_.get_BTR_Info();
}

void TableEsIndex::Reset() {
    ++revision_;
    ratesOfRefresh_ = nullptr;
    // An empty list is what makes the next Refresh mark each unit as updated and changed.
    info_.units.clear();
    unitsOnPid_.clear();
    pat_ = nullptr;
    mgt_ = nullptr;
    vct_ = nullptr;
    sdt_ = nullptr;
    sdtServices_.clear();
}

// Gives the strongest change among the updated units. A new PAT outranks all else and ends the
// search.
ServiceChange TableEsIndex::ClassifyChange() const {
    ServiceChange change = ServiceChange::Refresh;
    for (const Unit& unit : info_.units) {
        if (!unit.updated) continue;
        if (IsTable(unit, {TableId::Pat})) return ServiceChange::Rebuild;
        // A PMT overwrites what was found before, while a stream can only raise the result. This
        // needs UpdatePmt to rank above UpdateEs: a PMT followed by a stream then stays UpdatePmt.
        if (IsTable(unit, {TableId::Pmt})) change = ServiceChange::UpdatePmt;
        if (unit.kind == UnitKind::Stream || unit.id == TableId::Ait ||
            (IsDvb() && unit.id == TableId::Rct)) {
            change = std::max(change, ServiceChange::UpdateEs);
        }
    }
    return change;
}

// Goes by the changed flag, where ClassifyChange goes by updated. The first refresh of a run sets
// both, so tables already there reach the guide too.
void TableEsIndex::UpdateGuide() {
    const auto changed = [this](std::initializer_list<uint8_t> tableIds) {
        return std::ranges::any_of(info_.units,
                                   [&](const Unit& unit) { return unit.changed && IsTable(unit, tableIds); });
    };
    if (changed({TableId::Mgt, TableId::AtscEit, TableId::Ett})) api_.EPG_Update();
    if (changed({TableId::Stt})) api_.STT_Update();
}

const _TABLE_ES_Data_Unit_t* TableEsIndex::GetUnitData(uint32_t unitIndex) const {
    return api_.Get_Table_ES_Unit_Data(unitIndex);
}

const Unit* TableEsIndex::FindTable(uint16_t pid, uint8_t tableId) const {
    return FindUnit(pid, [&](const Unit& unit) { return IsTable(unit, {tableId}); });
}

// PMTs of several programs may share a PID, so the unit's key must match the program number as
// well.
const Unit* TableEsIndex::FindPmtUnit(uint16_t programNumber, uint16_t pid) const {
    return FindUnit(
        pid, [&](const Unit& unit) { return IsTable(unit, {TableId::Pmt}) && unit.key == programNumber; });
}

const PmtRecord* TableEsIndex::FindPmtData(uint16_t programNumber, uint16_t pid) const {
    return RecordOf<PmtRecord>(FindPmtUnit(programNumber, pid));
}

// Takes the terrestrial or the cable VCT, whichever is listed first.
const Unit* TableEsIndex::FindVctUnit() const {
    return FindUnit(kPsipBasePid, [](const Unit& unit) {
        return IsTable(unit, {TableId::Tvct, TableId::Cvct});
    });
}

const Unit* TableEsIndex::FindSdtUnit() const {
    return FindTable(kSdtPid, TableId::Sdt);
}

const Unit* TableEsIndex::FindUnitByPid(uint8_t type, uint16_t pid) const {
    return FindUnit(pid, [type](const Unit& unit) {
        // Private PES matches any stream because the engine may list it under another type, as it
        // does teletext with 0x56.
        if (unit.kind == UnitKind::Stream) return type == StreamType::PrivatePes || type == unit.id;
        return type == StreamType::PrivateSections && unit.id == TableId::Ait;
    });
}

const _TABLE_ES_Data_Unit_t* TableEsIndex::FindUnitDataByPid(uint8_t type, uint16_t pid) const {
    const Unit* unit = FindUnitByPid(type, pid);
    return unit ? GetUnitData(unit - info_.units.data()) : nullptr;
}

const SdtRecord::Service* TableEsIndex::FindSdtService(uint16_t serviceId) const {
    const auto service = sdtServices_.find(serviceId);
    return service != sdtServices_.end() ? service->second : nullptr;
}

std::string TableEsIndex::GetServiceName(uint16_t programNumber, int* serviceKind) const {
    // With an SDT the answer comes from it alone: a service it lacks gets an empty name, with no
    // second try in the VCT.
    if (sdt_) return FindInSdt(FindSdtService(programNumber)).Report(serviceKind);
    return FindInVct(vct_, &VctRecord::Channel::programNumber, programNumber).Report(serviceKind);
}

std::string TableEsIndex::GetServiceNameBySourceId(uint16_t sourceId, int* serviceKind) const {
    return FindInVct(vct_, &VctRecord::Channel::sourceId, sourceId).Report(serviceKind);
}

std::string TableEsIndex::GetPidDescription(uint16_t pid) const {
    if (pid == kNullPid) return "Null Packet";
    const bool listAll = (IsDvb() && kNitPid <= pid && pid <= kTdtPid) || (IsAtsc() && pid == kPsipBasePid);
    std::string text;
    std::bitset<256> listed;
    // An empty list to refer to, so that the choice below yields a reference and copies nothing.
    static const std::vector<uint32_t> kNone;
    for (const uint32_t index : pid < unitsOnPid_.size() ? unitsOnPid_[pid] : kNone) {
        const Unit& unit = info_.units[index];
        // With 0x4E, 0x50 and 0x51 on the PID, the third is skipped, as it counts as 0x50.
        if (listed[ListedAs(unit.id)]) continue;
        if (!text.empty()) text += ", ";
        if (unit.kind == UnitKind::Table) listed.set(ListedAs(unit.id));
        text += unit.kind == UnitKind::Table ? TableName(unit) : names_.GetStreamTypeName(unit.id);
        if (!listAll) break;
    }
    return text.empty() ? "Unknown" : text;
}

std::string TableEsIndex::TableName(const Unit& unit) const {
    // ATSC spreads its EITs and ETTs over many PIDs under the same table_ids. The table_type that
    // the MGT gives the PID tells them apart: 0x0102 is EIT-2. Without an MGT entry the short name
    // of the table_id has to do.
    const uint16_t type =
        IsTable(unit, {TableId::AtscEit, TableId::Ett}) ? GetMgtTableType(unit.pid) : kNoMgtTableType;
    return type == kNoMgtTableType ? names_.GetTableShortName(unit.id) : TsNames::GetMgtTableTypeName(type);
}

std::string TableEsIndex::GetStreamDescription(uint16_t pid, int* kind) const {
    using namespace StreamType;
    // Every return goes through this, so the kind is set whenever it was asked for, also for null
    // packets and tables.
    const auto report = [kind](std::string text, StreamKind found = kOtherStream) {
        if (kind) *kind = found;
        return text;
    };
    if (pid == kNullPid) return report("Null Packet");
    // Accepts anything, so the first unit on the PID speaks for all of it.
    const Unit* unit = FindUnit(pid, [](const Unit&) { return true; });
    if (!unit) return report("Unknown");
    if (unit->kind == UnitKind::Table) return report(names_.GetTableShortName(unit->id));
    if (IsDvb() && IsOneOf(unit->id, {kTeletextType, kVbiTeletextType})) return report("Teletext");

    // The DigiCipher type lies in the user private range of stream_type, so it counts as video
    // only in ATSC mode.
    const bool video = IsOneOf(unit->id, {Mpeg2Video, H264, StreamType::H264AdditionalView, Hevc}) ||
                       (IsAtsc() && unit->id == DigiCipherVideo);
    const bool audio = IsOneOf(unit->id, {Mpeg1Audio, Mpeg2Audio, AacAdts, AacLatm, Ac3});
    return report(names_.GetStreamTypeName(unit->id), video ? kVideo : audio ? kAudio : kOtherStream);
}

uint16_t TableEsIndex::GetMgtTableType(uint16_t pid) const {
    if (!mgt_) return kNoMgtTableType;
    const auto table = std::ranges::find(mgt_->tables, pid, &MgtRecord::Table::pid);
    return table == mgt_->tables.end() ? kNoMgtTableType : table->tableType;
}

bool TableEsIndex::IsDvb() const {
    return config_.s4_AnalyzeMode == _QUELDO_ANALYZE_MODE_e::Dvb;
}

bool TableEsIndex::IsAtsc() const {
    return config_.s4_AnalyzeMode == _QUELDO_ANALYZE_MODE_e::Atsc;
}

}  // namespace strevan
