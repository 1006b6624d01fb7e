/*
 * Drives the analysis on a thread of its own. The constructor sets up the shared records under the
 * mutex and starts the thread, which takes slots from the reader, makes a pass of each and
 * releases it, until one ends the input or none comes. Pause and Resume meet that thread only
 * through the shared state and the reader.
 */
#include "queldo_control/run.h"

#include "queldo_control/thread_priority.h"

namespace strevan {

Run::Run(std::unique_ptr<Source> source, SharedState& shared, PlaybackFeed& playback)
    : shared_(shared), playback_(playback), reader_(std::make_unique<Reader>(std::move(source), shared)) {
    {
        const auto state = shared_.Lock();
        isAtMax_ = state->config.IsFileAtMax();
        recorder_.emplace(state->config.record, state->status, state->log);
        eventRecorder_.emplace(state->config, state->log);
        state->analysis = std::make_unique<Analysis>(state->config, state->log);
        state->pins.Init();
        playback_.Begin(PlaybackFeed::LeadInOf(state->config));
        // A line between two runs, such as the removal of the board, has a file of its own.
        state->log.CloseFile();
    }
    // The lock above has to be gone by now: Switch takes the same mutex, which is not recursive.
    shared_.SetPacedByHost(isAtMax_);
    Switch(RunState::Stopped, RunState::Running, EV_START);
    // Started last, as it uses all that is set up above. As the last member it is also destroyed
    // first, which requests the stop and joins while the recorders still exist.
    thread_ = std::jthread([this](const std::stop_token& stop) { Analyse(stop); });
}

bool Run::Pause() {
    return Switch(RunState::Running, RunState::Paused, EV_PAUSE);
}

bool Run::Resume() {
    return Switch(RunState::Paused, RunState::Running, EV_RESUME);
}

bool Run::Switch(RunState from, RunState to, EventCode event) {
    const auto state = shared_.Lock();
    // Finish takes the reader away before it sets Stopped; a Pause that comes in between gets
    // false here.
    if (state->status.s4_RunState != from || !reader_) return false;
    state->status.s4_RunState = to;
    state->log.Log(event, state->status.s8_FilePos);
    reader_->SetPaused(to == RunState::Paused);
    return true;
}

void Run::Analyse(const std::stop_token& stop) {
    RaiseThreadPriority();
    for (bool ended = false; !ended;) {
        InputSlot* slot = reader_->Await(stop, isAtMax_);
        if (slot == nullptr) break;
        ended = slot->endsInput;
        Process(*slot);
        reader_->Release();
        // Process has let go of the mutex, which AwaitHost takes again to deliver.
        if (isAtMax_) shared_.AwaitHost(stop);
    }
    Finish();
}

void Run::Process(InputSlot& slot) {
    auto state = shared_.LockForPass(isAtMax_);
    state->log.BeginPass();
    if (slot.endsInput) {
        // The bitRate stays 0 too, from which TimeLine::FileRate makes 0 ticks per byte.
        slot.origin = {.position = state->status.s8_FilePos, .nominalTicks = 0};
    } else if (state->config.IsFileInput()) {
        state->status.s8_FileReadPos = slot.origin.position;
        state->status.s8_FilePos = slot.endPosition;
    }
    Analysis& analysis = *state->analysis;
    const Pass& pass = analysis.Packetize(slot);
    if (!isAtMax_ && !playback_.Feed(pass)) state->log.Log(EV_PLAYER_PACKET_LOSS);
    recorder_->Update(pass);
    // Taking in the tables of a large multiplex at once holds the mutex for long.
    analysis.Examine(pass, [&state] { state.LetGettersIn(); });
    state->log.EndPass(analysis.Settled());
    state->log.Log(EV_DATA_PARSED);

    // Taken once, so that the pins and the recorder act on the same value.
    const bool alarm = analysis.monitor.TakeAlarm();
    state->pins.SetAlarm(alarm);
    eventRecorder_->Update(slot.Data(), alarm);
}

void Run::Finish() {
    std::unique_ptr<Reader> reader;
    {
        const auto state = shared_.Lock();
        reader = std::move(reader_);
    }
    // Outside the mutex, which the reader may be waiting for.
    reader.reset();
    playback_.Clear();

    const auto state = shared_.Lock();
    state->pins.Init();
    eventRecorder_->Stop();
    state->status.s4_RunState = RunState::Stopped;
    state->log.Log(EV_STOP, state->status.s8_FilePos);
    recorder_->Stop();
    state->log.CloseFile();
}

}  // namespace strevan
