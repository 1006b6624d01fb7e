// What is known of each PID, and the bit rates of PIDs, programs and the whole stream.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

enum class PidKind : int32_t { Unknown, Table, Stream, Null, AtscBase, DvbSi, ConditionalAccess };

struct _PID_Property_t_ {
    static constexpr uint8_t kNone = 255;

    PidKind kind = PidKind::Unknown;
    uint8_t id = kNone;            // table_id, or the stream_type of a Stream
    uint8_t mgtTableType = kNone;  // low byte of the table_type that announces the PID
    bool carriesPcr = false;
};

// Of the last interval of two passes; rates are in bit/s.
struct BitrateFigures {
    static constexpr uint32_t kNoMinimum = 0xFFFFFFFF;
    static constexpr uint32_t kWholeShare = 100'000;

    uint32_t packets = 0;
    uint32_t bitrate = 0;
    uint32_t minimum = kNoMinimum;
    uint32_t maximum = 0;
    uint32_t average = 0;
    uint32_t share = 0;  // in thousandths of a percent
};

struct BitratePidEntry : BitrateFigures {
    uint16_t pid = 0;
    _PID_Property_t_ property;
    uint32_t continuityErrors = 0;
    // Of the last packet.
    int64_t position = 0;
    uint8_t continuityCounter = 0;
    bool continuityError = false;
    bool scrambled = false;
};

enum class BitrateGroupKind : uint8_t { Program, Tables, Etc };

struct BitrateGroup : BitrateFigures {
    BitrateGroupKind kind = BitrateGroupKind::Program;
    uint16_t programNumber = 0;
    std::vector<uint16_t> pids;  // ascending; a program's may not have had a packet yet
};

using BitrateTotals = BitrateFigures;

struct TS_BITRATE_Total_u {
    std::vector<BitratePidEntry> pids;  // ascending
    std::vector<BitrateGroup> groups;   // the programs in ascending number, then Tables, then Etc
    BitrateTotals totals;

    // Null for a PID that has had no packet.
    const BitratePidEntry* FindPid(uint16_t pid) const {
        const auto entry = std::ranges::lower_bound(pids, pid, {}, &BitratePidEntry::pid);
        return entry != pids.end() && entry->pid == pid ? &*entry : nullptr;
    }
};
