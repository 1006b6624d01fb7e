#include "kvt2api/receiver/eu_front_end.h"

#include "kvt2api/consoles/console.h"
#include "kvt2api/include/kvt_types.h"

namespace strevan {
namespace {

Si21xxFrontEnd frontEnd;
EuTuneSettings tuneSettings;

}  // namespace

Si21xxFrontEnd& EuFrontEnd() {
    return frontEnd;
}

uint32_t APlusFE_Si21xxSwitchStandard(Si21xxStandard standard, bool inverted) {
    if (!frontEnd.SetTsMode(TsMode::Tristate) || !frontEnd.SwitchStandard(standard, inverted))
        return kFrontEndFailed;
    // Another standard's settings mean nothing in this one, and their zeros would pin PLP 0 or 16QAM.
    if (standard != tuneSettings.standard) {
        tuneSettings = {.standard = standard,
                        .constellation = KVT_AUTOMATIC,
                        .dataSliceId = KVT_AUTOMATIC,
                        .plpId = KVT_AUTOMATIC};
    }
    return KVT_OK;
}

uint32_t APlusFE_Si21xxSetAndLock(const EuTuneSettings& settings) {
    tuneSettings = settings;
    return APlusFE_Si21xxLockToCarrier(settings.hz);
}

uint32_t APlusFE_Si21xxLockToCarrier(uint32_t hz) {
    if (!frontEnd.SetTsMode(TsMode::Tristate)) return kFrontEndFailed;
    tuneSettings.hz = hz;
    // After a failure the output stays off: the front end may still be on the previous carrier.
    if (LockWithHandshakes(tuneSettings) == Si21xxFrontEnd::kLockFailed) return kFrontEndFailed;
    return frontEnd.SetTsMode(TsMode::Parallel) ? KVT_OK : kFrontEndFailed;
}

int LockWithHandshakes(const EuTuneSettings& settings) {
    while (true) {
        const int answer = frontEnd.LockToCarrier(settings);
        if (answer <= Si21xxFrontEnd::kLocked) return answer;
        Print("Handshaking after %6d ms\n", answer);
    }
}

}  // namespace strevan
