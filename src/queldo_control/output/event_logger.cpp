#include "queldo_control/output/event_logger.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/clock.h"

namespace strevan {
namespace {

// A live input's lines are ordered by the second that they print.
int64_t SecondsOf(const LocalTime& time) {
    constexpr int64_t kDays = 32;
    constexpr int64_t kMonths = 13;
    const int64_t day = (int64_t{time.year} * kMonths + time.month) * kDays + time.day;
    return ((day * 24 + time.hour) * 60 + time.minute) * 60 + time.second;
}

}  // namespace

void EventLogger::Log(EventCode code, int64_t position, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    if (IsFatal(code) && std::exchange(hadFatal_, true)) return;
    switch (code) {
        case EV_SECTION_CHANGED: sectionChanged_ = true; return;
        case EV_TABLE_VERSION_CHANGED: versionChanged_ = true; return;
        case EV_START: sectionChanged_ = versionChanged_ = false; break;
        case EV_DATA_PARSED:
            if (std::exchange(sectionChanged_, false)) Publish({.code = EV_SECTION_CHANGED});
            if (std::exchange(versionChanged_, false)) Publish({.code = EV_TABLE_VERSION_CHANGED});
            return Publish({.code = code});
        default: break;
    }
    const _EventLogUnit_t unit{Stamp(position == kHere ? status_.s8_FilePos : position,
                                     config_.IsFileInput() ? LocalTime() : LocalNow()),
                               code,
                               p1,
                               p2,
                               p3,
                               p4};
    // It has no line, and tells the window to look again.
    if (code == EV_TR_STATUS_CHANGED) return Publish(unit);
    // What the user does, or the reader meets, is shown at once, after what waits before it; the file takes
    // it at its place.
    const Key key = KeyOf(unit.when);
    if (!isInPass_) {
        PublishUpTo(key);
        Publish(unit);
    }
    Queue({key, unit, !isInPass_});
}

void EventLogger::LogCheck(const TrItem& item) {
    if (!file_.WantsChecks()) return;
    std::optional<CsvLog::LeftOut> leftOut;
    const bool isAdmitted = file_.AdmitCheck(item.when, leftOut);
    if (leftOut) Queue({KeyOf(leftOut->when), *leftOut});
    if (isAdmitted) Queue({KeyOf(item.when), item});
}

EventLogger::Key EventLogger::KeyOf(const EventTime& when) const {
    return {lap_, config_.IsFileInput() ? when.filePosition : SecondsOf(when.localTime)};
}

void EventLogger::Queue(Waiting waiting) {
    const bool isAlone = waiting_.empty();
    if (isAlone || waiting.key < waiting_.back().key) runs_.push_back(waiting_.size());
    waiting_.push_back(waiting);
    // Outside a pass nothing that comes later can lie before a line that nothing waits ahead of.
    if (isAlone && !isInPass_) LetOut(kAll);
}

void EventLogger::EndPass(int64_t settled) {
    isInPass_ = false;
    if (!config_.IsFileInput()) return LetOut(kAll);
    // A second of the file at its rate.
    const int64_t lateness = config_.u4_FileBitrate / 8;
    LetOut(std::max<int64_t>(std::min(settled, status_.s8_FileReadPos) - lateness, 0));
}

// Neighbouring runs are merged in pairs until one is left, so a pass whose lines came in order costs nothing
// and one of k runs costs n log k.
void EventLogger::MergeWaiting() {
    const auto byKey = [](const Waiting& a, const Waiting& b) { return a.key < b.key; };
    std::vector<size_t> merged;
    while (runs_.size() > 1) {
        merged.clear();
        for (size_t run = 0; run < runs_.size(); run += 2) {
            merged.push_back(runs_[run]);
            if (run + 1 == runs_.size()) break;
            const size_t end = run + 2 < runs_.size() ? runs_[run + 2] : waiting_.size();
            const auto first = waiting_.begin();
            std::inplace_merge(first + static_cast<ptrdiff_t>(runs_[run]),
                               first + static_cast<ptrdiff_t>(runs_[run + 1]),
                               first + static_cast<ptrdiff_t>(end), byKey);
        }
        runs_.swap(merged);
    }
}

void EventLogger::PublishUpTo(const Key& key) {
    MergeWaiting();
    for (Waiting& waiting : waiting_) {
        if (key < waiting.key) break;
        const auto* unit = std::get_if<_EventLogUnit_t>(&waiting.line);
        if (unit != nullptr && !std::exchange(waiting.isPublished, true)) Publish(*unit);
    }
}

void EventLogger::LetOut(int64_t settled) {
    if (waiting_.empty()) return;
    MergeWaiting();
    const Key bound = settled == kAll ? Key{UINT32_MAX, kAll} : Key{lap_, settled};
    const auto end = std::ranges::partition_point(waiting_, [&](const Waiting& w) { return w.key < bound; });
    for (auto waiting = waiting_.begin(); waiting != end; ++waiting) {
        if (const auto* unit = std::get_if<_EventLogUnit_t>(&waiting->line)) {
            file_.Write(*unit);
            if (!waiting->isPublished) Publish(*unit);
        } else {
            std::visit([this](const auto& line) { file_.Write(line); }, waiting->line);
        }
    }
    waiting_.erase(waiting_.begin(), end);
    runs_.assign(waiting_.empty() ? 0 : 1, 0);
}

void EventLogger::TellFileError(std::string_view what, const OutputFile& file, std::error_code error) {
    Tell(fmt::format("Cannot write the {} {}: {}", what, file.Path().string(), error.message()));
}

void EventLogger::Flush() {
    if (const std::error_code error = file_.Flush()) TellFileError("log", file_.File(), error);
}

void EventLogger::CloseFile() {
    if (auto leftOut = file_.TakeLeftOut()) Queue({KeyOf(leftOut->when), *leftOut});
    isInPass_ = false;
    LetOut(kAll);
    Flush();
    file_.Close();
}

void EventLogger::Publish(const _EventLogUnit_t& unit) {
    ring_[nextSlot_] = unit;
    notices_.emplace_back(Event{nextSlot_, unit});
    nextSlot_ = (nextSlot_ + 1) % kRingSize;
}

}  // namespace strevan
