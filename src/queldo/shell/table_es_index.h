// The window's copy of the engine's list of tables and streams, and the lookups that panels make in it.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "queldo/shell/service_change.h"
#include "queldo_control/include/queldo_api.h"

namespace strevan {

class TsNames;

// What a refresh found.
struct IndexChange {
    ServiceChange services = ServiceChange::Refresh;
    // A table has come or changed since the previous one.
    bool tables = false;
};

// A lookup gives null for what is not there. What it gives is valid until the next Refresh or Reset.
class TableEsIndex {
public:
    static constexpr uint16_t kNoMgtTableType = 0xFFFF;
    // The kinds that GetServiceName gives in ATSC mode; in DVB mode it gives the service_type.
    enum ServiceKind { kTelevision, kRadio, kData, kOtherService };
    // The kinds that GetStreamDescription gives.
    enum StreamKind { kVideo = 2, kAudio, kOtherStream };

    TableEsIndex(CQueldoAPI& api, const TsNames& names);

    IndexChange Refresh();
    void SetChanged() { changed_ = true; }
    // Forgets the previous run. To the next refresh every unit is new.
    void Reset();
    // The bit rates. Within a refresh, from Refresh to EndRefresh, one copy that all its panels share;
    // elsewhere, as the engine has them now.
    const TS_BITRATE_Total_u& Rates() const;
    void EndRefresh() { ratesOfRefresh_ = nullptr; }
    // Rises at every refresh that found a unit new, replaced, changed or gone, and at a reset; never 0.
    // What is made only of the units can be kept while it stays.
    uint64_t Revision() const { return revision_; }

    const _TABLE_ES_Info_t& GetInfo() const { return info_; }
    // Never null.
    const _TABLE_ES_Data_Unit_t* GetUnitData(uint32_t unitIndex) const;

    const _TABLE_ES_Unit_t* FindPmtUnit(uint16_t programNumber, uint16_t pid) const;
    const PmtRecord* FindPmtData(uint16_t programNumber, uint16_t pid) const;
    const _TABLE_ES_Unit_t* FindVctUnit() const;
    const _TABLE_ES_Unit_t* FindSdtUnit() const;
    // By the stream_type of a PMT entry: 6 finds any stream on the PID, 5 its AIT.
    const _TABLE_ES_Unit_t* FindUnitByPid(uint8_t type, uint16_t pid) const;
    const _TABLE_ES_Data_Unit_t* FindUnitDataByPid(uint8_t type, uint16_t pid) const;

    // The MGT and VCT only in ATSC mode, the SDT only in DVB mode.
    const PatRecord* GetPatData() const { return pat_; }
    const VctRecord* GetVctData() const { return vct_; }
    const SdtRecord* GetSdtData() const { return sdt_; }

    // The first entry of the service in the SDT, or null.
    const SdtRecord::Service* FindSdtService(uint16_t serviceId) const;
    // Empty when the SDT or VCT does not name the service.
    std::string GetServiceName(uint16_t programNumber, int* serviceKind = nullptr) const;
    std::string GetServiceNameBySourceId(uint16_t sourceId, int* serviceKind = nullptr) const;
    // What the PID carries: on an SI or PSIP base PID all its tables, elsewhere the first unit.
    std::string GetPidDescription(uint16_t pid) const;
    std::string GetStreamDescription(uint16_t pid, int* kind = nullptr) const;
    uint16_t GetMgtTableType(uint16_t pid) const;

private:
    template <class Predicate>
    const _TABLE_ES_Unit_t* FindUnit(uint16_t pid, Predicate matches) const;
    const _TABLE_ES_Unit_t* FindTable(uint16_t pid, uint8_t tableId) const;
    template <class Record>
    const Record* RecordOf(const _TABLE_ES_Unit_t* unit) const;
    std::string TableName(const _TABLE_ES_Unit_t& unit) const;
    ServiceChange ClassifyChange() const;
    void UpdateGuide();
    bool IsDvb() const;
    bool IsAtsc() const;

    CQueldoAPI& api_;
    const _QUELDO_CONFIG_t& config_;
    const TsNames& names_;
    _TABLE_ES_Info_t info_;
    bool changed_ = false;
    uint64_t revision_ = 1;
    const TS_BITRATE_Total_u* ratesOfRefresh_ = nullptr;
    const PatRecord* pat_ = nullptr;
    const MgtRecord* mgt_ = nullptr;
    const VctRecord* vct_ = nullptr;
    const SdtRecord* sdt_ = nullptr;
    // The units of each PID, in their order.
    std::vector<std::vector<uint32_t>> unitsOnPid_;
    // The first entry of each service_id in the SDT.
    std::unordered_map<uint16_t, const SdtRecord::Service*> sdtServices_;
};

}  // namespace strevan
