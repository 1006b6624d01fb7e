// The reader thread, and the slots that it fills in turn for the analysis.
#pragma once

#include <atomic>
#include <thread>

#include "queldo_control/input/source.h"
#include "queldo_control/shared_state.h"

namespace strevan {

class Reader {
public:
    // Starts paused.
    Reader(std::unique_ptr<Source> source, SharedState& shared);

    void SetPaused(bool paused);

    // Waits for the next slot, which is the caller's until Release; its bytes stay as they are until the
    // next Release, too. Null when `stop` is requested. With `spins` it asks for a while before it sleeps.
    InputSlot* Await(const std::stop_token& stop, bool spins = false);
    void Release();

private:
    void Run(const std::stop_token& stop);
    void Step(const std::stop_token& stop);
    InputSlot* FreeSlot(bool wait, const std::stop_token& stop);
    // Whether the slot about to be handed over fills the last free one.
    bool WillWait();
    void HandOver();

    std::unique_ptr<Source> source_;
    SharedState& shared_;
    // At most three are filled ahead; the fourth keeps the bytes of the one released last.
    static constexpr size_t kSlotsAhead = 3;
    std::array<InputSlot, kSlotsAhead + 1> slots_;
    InputSlot scratch_;
    int emptyReads_ = 0;

    std::mutex mutex_;
    std::condition_variable_any changed_;
    std::atomic<size_t> filled_ = 0;  // written under `mutex_`
    size_t released_ = 0;
    bool paused_ = true;
    bool mustBegin_ = true;  // outlasts a pause that was too short for the thread to see
    bool ended_ = false;

    std::jthread thread_;
};

}  // namespace strevan
