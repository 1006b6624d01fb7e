// One run from Play to Stop: the analysis thread, with its reader and its recorders.
#pragma once

#include "queldo_control/input/reader.h"
#include "queldo_control/output/event_recorder.h"
#include "queldo_control/output/playback_feed.h"
#include "queldo_control/output/ts_recorder.h"

namespace strevan {

// Destroying it stops the run, and returns when that has ended.
class Run {
public:
    // Resets the records and logs the start.
    Run(std::unique_ptr<Source> source, SharedState& shared, PlaybackFeed& playback);

    // Each returns whether the run was in the state for it.
    bool Pause();
    bool Resume();

private:
    bool Switch(RunState from, RunState to, EventCode event);
    void Analyse(const std::stop_token& stop);
    void Process(InputSlot& slot);
    void Finish();

    SharedState& shared_;
    PlaybackFeed& playback_;
    bool isAtMax_ = false;
    std::optional<TsRecorder> recorder_;
    std::optional<EventRecorder> eventRecorder_;
    // The analysis thread takes it away, under the engine's mutex, when the run ends.
    std::unique_ptr<Reader> reader_;
    std::jthread thread_;
};

}  // namespace strevan
