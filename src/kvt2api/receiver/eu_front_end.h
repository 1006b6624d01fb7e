// The EU board's one front end, and the settings with which it is locked.
#pragma once

#include "kvt2api/receiver/si21xx_front_end.h"

namespace strevan {

constexpr uint32_t kFrontEndFailed = 5;

Si21xxFrontEnd& EuFrontEnd();

// Each returns 0 or kFrontEndFailed. Finding no lock is no failure.
uint32_t APlusFE_Si21xxSwitchStandard(Si21xxStandard standard, bool inverted);
uint32_t APlusFE_Si21xxSetAndLock(const EuTuneSettings& settings);
// With the settings that were set last.
uint32_t APlusFE_Si21xxLockToCarrier(uint32_t hz);

// Repeats the front end's lock until it has an answer, and returns that.
int LockWithHandshakes(const EuTuneSettings& settings);

}  // namespace strevan
