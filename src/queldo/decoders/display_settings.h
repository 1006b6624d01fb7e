// The two settings that decide how a stream is put into words.
#pragma once

#include "common/number_text.h"
#include "queldo_control/include/config.h"

namespace strevan {

using AnalyzeMode = _QUELDO_ANALYZE_MODE_e;

inline AnalyzeMode ModeOf(const _QUELDO_CONFIG_t& config) {
    return config.s4_AnalyzeMode;
}

inline NumberStyle NumbersOf(const _QUELDO_CONFIG_t& config) {
    return NumberStyle(config.display.s4_DecimalNumbers != 0);
}

}  // namespace strevan
