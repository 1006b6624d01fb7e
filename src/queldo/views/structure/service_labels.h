// The labels and icons of programs and their streams, and the texts of coded service fields.
#pragma once

#include <string>
#include <string_view>

#include "queldo/decoders/display_settings.h"
#include "queldo/shell/panel.h"
#include "queldo/tools/tree_row.h"

namespace strevan {

struct ServiceLabel {
    std::string name;       // empty when the SDT or VCT does not give one
    std::string_view icon;  // television, radio or data, else `otherIcon`
};

ServiceLabel GetServiceLabel(const PanelContext& context, uint16_t programNumber, std::string_view otherIcon);
ServiceLabel GetChannelLabel(const PanelContext& context, uint16_t sourceId);

// "Rai 1 Program : 0x0D49" as a heading in a table.
TreeRow FormatServiceCaption(const ServiceLabel& service, const std::string& programNumber);

// Video, audio or data.
std::string_view StreamTypeIcon(AnalyzeMode mode, uint8_t streamType);

// Rows without children: "Rai 1 Program : 0x0D49", "PID:0x0200 PCR", "PID:0x0200 MPEG-2 Video".
TreeRow ProgramLabel(const PanelContext& context, uint16_t programNumber);
TreeRow PcrRow(NumberStyle numbers, uint16_t pid);
TreeRow StreamRow(const PanelContext& context, uint16_t pid, uint8_t streamType);

TreeRow RunningStatusRow(uint8_t runningStatus);
TreeRow FreeCaModeRow(uint8_t freeCaMode);
TreeRow ModulationModeRow(NumberStyle numbers, uint8_t modulationMode);
TreeRow ServiceTypeRow(NumberStyle numbers, uint8_t serviceType);
TreeRow CarrierFrequencyRow(uint32_t hertz);

std::string_view RunningStatusText(uint8_t runningStatus);

}  // namespace strevan
