// The latest versions of every table, with the bytes of their sections.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/bytes.h"
#include "queldo_control/include/psi_records.h"

struct SectionEntry {
    std::shared_ptr<const strevan::Bytes>
        bytes;                 // table_id to CRC (a MIP: from the sync byte); null if not received
    uint32_t bufferIndex = 0;  // names these bytes to Get_TableHistory_SectionByte
    bool crcError = false;
    int64_t position = 0;  // of its first packet
};

// A damaged section is kept as a version of its own, and so is one that is not yet current.
struct TableVersion {
    static constexpr uint8_t kNoCurrentNext = 0xFF;

    uint32_t serial = 0;  // unique in a run, so it still names this version when older ones have gone
    uint8_t version = 0;  // TDT and TOT: the first byte of UTC_time; other short tables: 0
    // Tells apart versions that have no number. MIP: its time stamp; TDT, TOT: the rest of UTC_time; ATSC
    // EIT: source_id; ETT: ETM_id; STT: system_time; splice information: CRC_32; others: 0.
    uint32_t signature = 0;
    uint8_t currentNext = kNoCurrentNext;
    uint8_t lastSectionNumber = 0;
    std::vector<SectionEntry> sections;  // by section_number; those after the last received one are left out
};

struct TableSlot {
    static constexpr size_t kMaxVersions = 64;

    uint16_t pid = 0;
    uint8_t tableId = 0;
    uint16_t extension = kNoExtension;
    std::vector<TableVersion> versions;  // oldest first; empty for a table that is only announced
};

// A slot that has not changed is the same object from one call to the next; none is null.
struct _TABLE_HISTORY_INFORMATION_t_ {
    std::vector<std::shared_ptr<const TableSlot>> slots;  // in the order of their creation
};
