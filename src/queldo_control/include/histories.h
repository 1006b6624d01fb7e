// Rings of the latest measurements, with their extremes since the alarms were last cleared.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

// NoMinimum and NoMaximum are the extremes while there is no value.
template <class Value, size_t Capacity, auto NoMinimum, auto NoMaximum>
struct HistoryRing {
    static constexpr size_t kCapacity = Capacity;
    static constexpr Value kNoMinimum = NoMinimum;
    static constexpr Value kNoMaximum = NoMaximum;

    std::array<Value, Capacity> values{};
    Value minimum = kNoMinimum;
    Value maximum = kNoMaximum;
    uint32_t head = 0;  // where the oldest value is
    uint32_t count = 0;

    // 0 is the oldest.
    Value At(size_t age) const { return values[(head + age) % Capacity]; }
    // Needs count > 0.
    Value Newest() const { return At(count - 1); }
    bool HasExtremes() const { return minimum != kNoMinimum; }

    void Add(Value value) {
        Append(value);
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }

    // Leaves the extremes alone. Without a division, as it is done for every section.
    void Append(Value value) {
        const uint32_t at = head + count;
        values[at < Capacity ? at : at - Capacity] = value;
        if (count < Capacity) {
            ++count;
        } else {
            head = head + 1 < Capacity ? head + 1 : 0;
        }
    }

    void ClearExtremes() {
        minimum = kNoMinimum;
        maximum = kNoMaximum;
    }
};

// Milliseconds between arrivals.
using IntervalHistory = HistoryRing<uint32_t, 200, 0xFFFFFFFF, 0>;
// Milliseconds by which a time stamp is ahead of the PCR.
using LeadHistory = HistoryRing<int32_t, 200, 0x0FFFFFFF, std::numeric_limits<int32_t>::min()>;

struct _TABLE_REPETITION_Unit_t_ : IntervalHistory {
    uint16_t pid = 0;
    uint8_t tableId = 0;
    uint32_t extension = 0;
};

struct _PCR_HISTORY_REPETITION_t_ : IntervalHistory {};
struct _PTS_HISTORY_REPETITION_t_ : IntervalHistory {};

// Nanoseconds.
struct _PCR_HISTORY_ACCURACY_t_ : HistoryRing<int32_t, 200, 0x0FFFFFFF, 0> {};

// The two rings move together.
struct _PCR_PTS_HISTORY_REPETITION_t_ {
    static constexpr int32_t kNoDts = -1;

    LeadHistory ptsPcr;
    LeadHistory dtsPcr;  // kNoDts where the PES header had none
};

// The samples of the RF input; the two rings move together.
struct _TR_101290_ETC_HISTORY_t {
    HistoryRing<double, 300, 0xFFFFFFFF, 0> merDb;
    HistoryRing<int32_t, 300, 1000, -1000> powerDbm;
};
