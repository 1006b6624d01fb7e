#include "queldo/player/picture_schedule.h"

#include <algorithm>
#include <cmath>

namespace strevan {
namespace {

using namespace std::chrono_literals;

// After a longer wait for a picture, a program without sound goes on from there instead of hurrying.
constexpr Duration kMaxBacklog = 100ms;

Duration ToDuration(double seconds) {
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

PictureSchedule::Slot PictureSchedule::Place(std::optional<double> pictureTime,
                                             std::optional<double> soundTime, TimePoint now) {
    if (!pictureTime && lastPictureTime_) pictureTime = *lastPictureTime_ + stepSeconds_;
    if (pictureTime && lastPictureTime_) {
        const double step = *pictureTime - *lastPictureTime_;
        if (step > 0 && step < kNoSyncSeconds) stepSeconds_ = step;
    }
    lastPictureTime_ = pictureTime;

    const Duration step = ToDuration(stepSeconds_);
    Slot slot{now, false};
    if (pictureTime && soundTime && std::abs(*pictureTime - *soundTime) < kNoSyncSeconds) {
        const Duration lead = ToDuration(*pictureTime - *soundTime);
        // Pictures that are early slow down to half speed, but never stand still.
        if (lastDue_) slot.due = std::max(now, std::min(now + lead, *lastDue_ + 2 * step));
        slot.missed = lead < -step;
    } else if (lastDue_ && now < *lastDue_ + step + kMaxBacklog) {
        slot.due = *lastDue_ + step;
    }
    lastDue_ = slot.due;
    return slot;
}

}  // namespace strevan
