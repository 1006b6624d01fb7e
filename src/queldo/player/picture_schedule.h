// Decides when each picture is shown: in step with the sound if there is any, else at its own pace.
#pragma once

#include <optional>

#include "platform/clock.h"

namespace strevan {

// Times that lie further apart belong to different time bases: a splice, or a file that has looped.
inline constexpr double kNoSyncSeconds = 10;

class PictureSchedule {
public:
    struct Slot {
        TimePoint due;
        // The sound has already passed it: it is only worth showing if no other picture waits.
        bool missed;
    };

    // For each picture in turn. Both times are the stream's, in seconds.
    Slot Place(std::optional<double> pictureTime, std::optional<double> soundTime, TimePoint now);

private:
    std::optional<double> lastPictureTime_;
    std::optional<TimePoint> lastDue_;
    // Between the last two pictures whose times made sense.
    double stepSeconds_ = 0.04;
};

}  // namespace strevan
