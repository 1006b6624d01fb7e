#include "queldo_control/monitor/unreferenced_pids.h"

namespace strevan {
namespace {

// ETSI TR 101 290, 5.2.3: the PIDs below 0x0020 are assigned by ISO/IEC 13818-1 and EN 300 468, or reserved,
// whatever the tables announce and whichever tables are analysed.
constexpr uint16_t kLastAssignedPid = 0x001F;
// ETSI TR 101 290, 3.4.
constexpr int64_t kHalfSecond = kPcrHz / 2;
// A stretch is cut at the next PCR after a half second ends, if one comes this soon.
constexpr int64_t kLongestDelay = 100 * kTicksPerMs;
// And is never as long as a half second, so that none that it opens ends in it.
constexpr int64_t kLongestStretch = 2 * kHalfSecond / 5;

}  // namespace

UnreferencedPids::UnreferencedPids(TableStage& tables, TrMonitor& monitor)
    : tables_(tables), monitor_(monitor) {
    Restart();
}

void UnreferencedPids::Restart() {
    states_.fill(State::Unseen);
    for (uint16_t pid = 0; pid <= kLastAssignedPid; ++pid) {
        states_[pid] = State::Quiet;
    }
    states_[kNullPid] = State::Quiet;
    windows_.clear();
    quiet_.clear();
    knownSince_ = {};
}

void UnreferencedPids::Take(const Pass& view, const std::function<void()>& pause) {
    const TimeLine& clock = *view.clock;
    if (view.origin.restarts) Restart();
    const StreamTime begins = clock.At(view.start);
    if (begins.epoch != epoch_) {
        epoch_ = begins.epoch;
        knownSince_ = {};
    }
    if (!view.packets.empty() && tables_.KnowsAllPrograms()) monitor_.PassUnreferenced();

    const auto isQuiet = [this](const PacketRecord& packet) { return states_[packet.pid] == State::Quiet; };
    if (windows_.empty() && std::ranges::all_of(view.packets, isQuiet)) {
        tables_.Update(view, pause);
        TakeRevision();
        if (!view.packets.empty()) Know(clock.At(view.StreamOffsetOf(view.packets.back())));
        return;
    }
    const int64_t viewEnd = view.start + view.length;
    Pass stretch = view;
    for (size_t from = 0; from < view.packets.size();) {
        const int64_t first = view.StreamOffsetOf(view.packets[from]);
        int64_t cut = clock.FirstOffsetAt(clock.At(first).ticks + kLongestStretch, viewEnd);
        bool isDue = false;
        if (!windows_.empty() && knownSince_.epoch == epoch_) {
            const int64_t due = windows_.front().start.ticks + kHalfSecond;
            const int64_t latest = clock.FirstOffsetAt(due + kLongestDelay, viewEnd);
            const int64_t judged =
                std::max(clock.NextAnchorAfter(clock.FirstOffsetAt(due, viewEnd) - 1, latest), first);
            isDue = judged <= cut;
            cut = std::min(cut, judged);
        }
        const auto isBefore = [&](const PacketRecord& packet) { return view.StreamOffsetOf(packet) <= cut; };
        const auto to = std::max(
            static_cast<size_t>(std::partition_point(view.packets.begin() + static_cast<ptrdiff_t>(from),
                                                     view.packets.end(), isBefore) -
                                view.packets.begin()),
            from + 1);
        Scan(view, from, to);
        stretch.packets = view.packets.subspan(from, to - from);
        tables_.Update(stretch, pause);
        TakeRevision();
        Know(clock.At(cut));
        // A stretch that the view ends is judged with the next.
        if (isDue && cut < viewEnd) Judge(clock, clock.At(cut), cut);
        from = to;
    }
}

void UnreferencedPids::Scan(const Pass& view, size_t from, size_t to) {
    for (const PacketRecord& packet : view.packets.subspan(from, to - from)) {
        const State state = states_[packet.pid];
        if (state == State::Quiet || packet.TransportError()) continue;
        Watch& watch = watches_[packet.pid];
        if (state == State::Unseen) {
            states_[packet.pid] = State::Watched;
            StreamTime start = view.TimeOf(packet);
            if (!windows_.empty() && windows_.back().start.ticks > start.ticks) start = windows_.back().start;
            windows_.push_back({packet.pid, start, true});
            watch = {view.PositionOf(packet), true};
        } else if (!watch.occurred) {
            watch = {view.PositionOf(packet), true};
        }
    }
}

// Before the PAT nothing could announce a PID: the half seconds begin with it.
void UnreferencedPids::Know(StreamTime now) {
    if (knownSince_.epoch == now.epoch || !tables_.KnowsAllPrograms()) return;
    const StreamTime pat = monitor_.ProgramsKnownSince();
    knownSince_ = pat.epoch == now.epoch && pat.ticks <= now.ticks ? pat : now;
    for (Window& window : windows_) {
        if (window.start.ticks < knownSince_.ticks) window.start = knownSince_;
    }
}

void UnreferencedPids::Judge(const TimeLine& clock, StreamTime now, int64_t end) {
    while (!windows_.empty() && windows_.front().start.ticks + kHalfSecond <= now.ticks) {
        const Window window = windows_.front();
        windows_.pop_front();
        Watch& watch = watches_[window.pid];
        if (IsReferenced(window.pid)) {
            states_[window.pid] = State::Quiet;
            quiet_.push_back(window.pid);
        } else if (watch.occurred) {
            // A PID is unreferenced only once its first half second has passed: the error is there, not at
            // its first packet. In a later half second it is at its first packet of it.
            const int64_t position =
                window.isFirst
                    ? std::max(watch.position,
                               clock.PositionAt(clock.FirstOffsetAt(window.start.ticks + kHalfSecond, end)))
                    : watch.position;
            monitor_.ReportUnreferenced(window.pid, position);
            watch.occurred = false;
            StreamTime next = window.start;
            next.ticks += kHalfSecond;
            if (!windows_.empty() && windows_.back().start.ticks > next.ticks) next = windows_.back().start;
            windows_.push_back({window.pid, next, false});
        } else {
            // It has gone: its next packet begins anew.
            states_[window.pid] = State::Unseen;
        }
    }
}

// What the tables announce may have changed: the PIDs are looked at again from their next packets.
void UnreferencedPids::TakeRevision() {
    if (std::exchange(revision_, tables_.Revision()) == tables_.Revision()) return;
    for (const uint16_t pid : quiet_) {
        states_[pid] = State::Unseen;
    }
    quiet_.clear();
}

inline bool UnreferencedPids::IsReferenced(uint16_t pid) {
    const uint32_t revision = tables_.Revision() + 1;
    if (std::exchange(knownAt_[pid], revision) != revision) {
        const _PID_Property_t_ property = tables_.Classify(pid);
        referenced_[pid] = property.kind != PidKind::Unknown || property.carriesPcr;
    }
    return referenced_[pid];
}

}  // namespace strevan
