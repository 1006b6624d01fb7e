/*
 * Holds events and check errors in waiting_ and lets them out by place: events to the file and the
 * host, checks to the file alone. Log and LogCheck fill the queue, EndPass empties the part that
 * lies far enough back, and CloseFile the rest. Publish puts an event in the ring and among the
 * notices, and isPublished keeps one shown early from being shown again.
 */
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
    // Not a true count of seconds, only one that grows with time, as months stay below 13 and days
    // below 32. Within a year, the last day of month 1 adds 63 and the first of month 2 adds 65.
    const int64_t day = (int64_t{time.year} * kMonths + time.month) * kDays + time.day;
    return ((day * 24 + time.hour) * 60 + time.minute) * 60 + time.second;
}

}  // namespace

void EventLogger::Log(EventCode code, int64_t position, int32_t p1, int32_t p2, int32_t p3, int32_t p4) {
    // Later fatal events are dropped whole, and hadFatal_ is not set back, so the first stands for
    // the logger's life.
    if (IsFatal(code) && std::exchange(hadFatal_, true)) return;
    switch (code) {
        // Only noted here: however many sections change, the host gets one notice when
        // EV_DATA_PARSED comes.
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
    const int64_t place = PlaceOf(unit.when);
    if (!isInPass_) {
        // With events waiting at 300 and 700, one raised at 500 publishes that at 300, then
        // itself; that at 700 stays for LetOut.
        PublishUpTo(place);
        Publish(unit);
    }
    Queue({place, unit, !isInPass_});
}

void EventLogger::LogCheck(const TrItem& item) {
    if (!file_.WantsChecks()) return;
    std::optional<CsvLog::LeftOut> leftOut;
    const bool isAdmitted = file_.AdmitCheck(item.when, leftOut);
    if (leftOut) Queue({PlaceOf(leftOut->when), *leftOut});
    if (isAdmitted) Queue({PlaceOf(item.when), item});
}

int64_t EventLogger::PlaceOf(const EventTime& when) const {
    return config_.IsFileInput() ? when.filePosition : SecondsOf(when.localTime);
}

void EventLogger::Queue(Waiting waiting) {
    const bool isAlone = waiting_.empty();
    if (!isAlone && waiting.place < waiting_.back().place) isInOrder_ = false;
    waiting_.push_back(waiting);
    // Outside a pass nothing that comes later can lie before a line that nothing waits ahead of.
    if (isAlone && !isInPass_) LetOut(kAll);
}

void EventLogger::EndPass(int64_t settled) {
    isInPass_ = false;
    if (!config_.IsFileInput()) return LetOut(kAll);
    // A second of the file at its rate.
    const int64_t lateness = config_.u4_FileBitrate / 8;
    // At 8,000,000 bits a second, with a read position of 5,000,000 and no packet waiting for its
    // time, the lines before byte 4,000,000 go out. Within the first second of a file none do.
    LetOut(std::max<int64_t>(std::min(settled, status_.s8_FileReadPos) - lateness, 0));
}

void EventLogger::SortWaiting() {
    if (isInOrder_) return;
    order_.clear();
    for (uint32_t index = 0; index < waiting_.size(); ++index) {
        order_.push_back({waiting_[index].place, index});
    }
    // The index breaks ties, so lines at one place keep the order in which they were raised.
    std::ranges::sort(order_);
    sorted_.clear();
    for (const Order& order : order_) {
        sorted_.push_back(waiting_[order.index]);
    }
    waiting_.swap(sorted_);
    isInOrder_ = true;
}

void EventLogger::PublishUpTo(int64_t place) {
    SortWaiting();
    for (Waiting& waiting : waiting_) {
        if (place < waiting.place) break;
        const auto* unit = std::get_if<_EventLogUnit_t>(&waiting.line);
        if (unit != nullptr && !std::exchange(waiting.isPublished, true)) Publish(*unit);
    }
}

void EventLogger::LetOut(int64_t settled) {
    if (waiting_.empty()) return;
    SortWaiting();
    const auto end = std::ranges::partition_point(
        waiting_, [&](const Waiting& waiting) { return waiting.place < settled; });
    for (auto waiting = waiting_.begin(); waiting != end; ++waiting) {
        if (const auto* unit = std::get_if<_EventLogUnit_t>(&waiting->line)) {
            file_.Write(*unit);
            if (!waiting->isPublished) Publish(*unit);
        } else {
            std::visit([this](const auto& line) { file_.Write(line); }, waiting->line);
        }
    }
    waiting_.erase(waiting_.begin(), end);
}

void EventLogger::TellFileError(std::string_view what, const OutputFile& file, std::error_code error) {
    Tell(fmt::format("Cannot write the {} {}: {}", what, file.Path().string(), error.message()));
}

void EventLogger::Flush() {
    if (const std::error_code error = file_.Flush()) TellFileError("log", file_.File(), error);
}

void EventLogger::CloseFile() {
    // The count has to be queued before LetOut, and Flush has to follow that, since Close drops
    // lines that are not yet written.
    if (auto leftOut = file_.TakeLeftOut()) Queue({PlaceOf(leftOut->when), *leftOut});
    isInPass_ = false;
    LetOut(kAll);
    Flush();
    file_.Close();
}

void EventLogger::Publish(const _EventLogUnit_t& unit) {
    ring_[nextSlot_] = unit;
    // The notice holds a copy, so it stays right when the ring of 500 comes round to its slot
    // again.
    notices_.emplace_back(Event{nextSlot_, unit});
    nextSlot_ = (nextSlot_ + 1) % kRingSize;
}

}  // namespace strevan
