// One program with all that is known of it: its rate, PCR, streams, descriptors and service entry.
#pragma once

#include <array>

#include "queldo/decoders/display_settings.h"
#include "queldo/shell/panel.h"
#include "queldo/views/structure/es_info_rows.h"
#include "queldo_control/include/bitrates.h"

namespace strevan {

// Rises whenever the rows below a program may have changed: with the units of the index, and with the
// settings that shape the rows. Never 0.
class ProgramContentRevision {
public:
    uint64_t Of(const PanelContext& context);

private:
    struct Inputs {
        uint64_t index = 0;
        AnalyzeMode mode{};
        bool decimal = false;
        std::array<uint16_t, _QUELDO_SETTINGS_PID_Config_t::kCapacity> userPrograms{};
        std::array<uint16_t, _QUELDO_SETTINGS_PID_Config_t::kCapacity> userPids{};
        uint8_t userPidCount = 0;

        bool operator==(const Inputs&) const = default;
    };

    Inputs last_;
    uint64_t revision_ = 0;
};

// Program 0, which stands for none, is only its label. The rows below a program are made when it is
// open, and made again only when `contentRevision` has changed.
TreeRow ProgramRow(const PanelContext& context, const TS_BITRATE_Total_u& rates, uint16_t programNumber,
                   uint16_t pmtPid, ProgramPage page, uint64_t contentRevision);

// The same in two parts: all but the rate, which stays as long as `contentRevision` does, and the rate.
TreeRow ProgramRowWithoutRate(const PanelContext& context, uint16_t programNumber, uint16_t pmtPid,
                              ProgramPage page, uint64_t contentRevision);
void AppendProgramRate(TreeRow& row, const TS_BITRATE_Total_u& rates, uint16_t programNumber);

}  // namespace strevan
