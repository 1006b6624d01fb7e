// The one table of the TR 101 290 and A/78 settings. The check pages and their validation are made of it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "queldo_control/include/config.h"

namespace strevan {

using TrConfig = _QUELDO_TR_Config_t;
using TrProfile = _QUELDO_TR101290_PROFILE_e;

struct TrLimit {
    std::variant<int32_t TrConfig::*, uint8_t TrConfig::*, int8_t TrConfig::*> field;
    // How many characters can be typed; 0 for any number of them.
    int digits;
    // The text after the edit.
    const char* unit;
    int least = 0;
    int most = 0;
    // The line for a value outside the range; null when the value is not checked.
    const char* message = nullptr;
    bool digitsOnly = true;

    int Read(const TrConfig& config) const;
    // A value too wide for the field becomes the nearest that fits, which is outside every range.
    void Write(TrConfig& config, int64_t value) const;
};

struct TrCheck {
    enum class Kind {
        Plain,
        // Shown, but never on. The cell is left alone, or cleared.
        NotOffered,
        NotOfferedCleared,
        // When it is loaded off, only its group's box turns it on again.
        OnThroughGroup,
    };

    // Its parent is the nearest check above it that is less deep.
    int depth;
    const char* label;
    int32_t TrConfig::*field;
    // None, one, or a minimum and a maximum.
    std::vector<TrLimit> limits = {};
    // The line for a minimum above the maximum.
    const char* orderMessage = nullptr;
    // When set, the limit stands on a line of its own, after this label.
    const char* limitLabel = nullptr;
    Kind kind = Kind::Plain;

    bool IsOffered() const { return kind != Kind::NotOffered && kind != Kind::NotOfferedCleared; }
};

struct TrCheckPage {
    const char* title;
    // Whether the profile sets it. Such a page can be edited only in the user-defined profile.
    bool ofProfile;
    std::vector<TrCheck> checks;
};

const std::vector<TrCheckPage>& TrCheckPages();

// Copies the settings that belong to no profile: the RF windows and the PTS-PCR check.
void CopyOutsideProfile(const TrConfig& from, TrConfig& to);

// A line for each limit of a running check that is out of range; empty when all is well.
std::string ValidateTrLimits(const TrConfig& config);

}  // namespace strevan
