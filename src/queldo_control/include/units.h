// The unit store: one unit for each parsed table and each elementary stream.
#pragma once

#include <memory>
#include <variant>
#include <vector>

#include "queldo_control/include/es_records.h"
#include "queldo_control/include/psi_records.h"
#include "queldo_control/include/psip_records.h"
#include "queldo_control/include/si_records.h"

enum class UnitKind : uint8_t { Table, Stream };

// The first four fields identify a unit.
struct _TABLE_ES_Unit_t {
    uint16_t pid = 0;
    UnitKind kind = UnitKind::Table;
    uint8_t id = 0;  // table_id or stream_type
    // Tells the sub-tables of a table_id apart: program_number, service_id, source_id, ETM_id and the like.
    // 0 for a stream. The PAT's is its transport_stream_id in DVB mode, else 0.
    uint32_t key = 0;
    // Since the previous Get_Table_ES_Unit_Info:
    bool updated = false;  // the record is new or was replaced
    bool changed = false;  // the same, or only the version changed
    uint8_t version = 0;
};

struct _TABLE_ES_Info_t {
    std::vector<_TABLE_ES_Unit_t> units;  // in the order of their arrival
};

using UnitRecord =
    std::variant<std::monostate, EsHeaderRecord, PatRecord, CatRecord, PmtRecord, AitRecord, SpliceInfoRecord,
                 MgtRecord, VctRecord, RrtRecord, AtscEitRecord, EttRecord, SttRecord, DcctRecord,
                 DccsctRecord, NitRecord, SdtRecord, DvbEitRecord, TdtRecord, TotRecord, RstRecord, StRecord,
                 DitRecord, SitRecord, TvaContainerRecord, RctRecord, CitRecord, RntRecord, MipRecord>;

// A copy of a unit keeps the bytes behind its descriptor loops alive.
struct _TABLE_ES_Data_Unit_t {
    UnitRecord record;
    std::vector<std::shared_ptr<const strevan::Bytes>> sections;

    // Null when the unit holds another kind of record.
    template <class Record>
    const Record* As() const {
        return std::get_if<Record>(&record);
    }
};
