// Holds the stream of a second-generation modulator while a setting changes.
#pragma once

#include <utility>

#include "kvt2api/driver/result.h"
#include "kvt2api/include/modulator2.h"
#include "kvt2api/pump/control_word.h"

namespace strevan {

// A change that fails half-way must not leave the stream stopped: the destructor lets it run on.
class SyncBracket {
public:
    SyncBracket() = default;
    ~SyncBracket() { Close(); }
    SyncBracket(const SyncBracket&) = delete;
    SyncBracket& operator=(const SyncBracket&) = delete;

    uint32_t Open() {
        open_ = true;
        return gc_Modulator2.SyncBefore({controlWord.Value()});
    }

    uint32_t Close() {
        return std::exchange(open_, false) ? gc_Modulator2.SyncAfter({controlWord.Value()}) : KVT_OK;
    }

private:
    bool open_ = false;
};

inline uint32_t ResyncModulator() {
    SyncBracket bracket;
    KVT_TRY(bracket.Open());
    KVT_TRY(gc_Modulator2.ReSyncModulator());
    return bracket.Close();
}

}  // namespace strevan
