// The words that all panels share: the names of tables and stream types, and the texts of events.
#pragma once

#include <cstdint>
#include <string>

struct _QUELDO_CONFIG_t;
struct TrItem;

namespace strevan {

// Follows the analysis mode and the number style of the configuration as they are at each call.
class TsNames {
public:
    explicit TsNames(const _QUELDO_CONFIG_t& config) : config_(&config) {}

    // "Unknown" and "-" for a table that the analysis mode does not know.
    std::string GetTableShortName(uint8_t tableId) const;
    std::string GetTableLongName(uint8_t tableId) const;

    std::string GetStreamTypeName(uint8_t streamType) const;
    static std::string GetMgtTableTypeName(uint16_t tableType);

    // The text of the last event of a check.
    std::string GetEventMessageText(const TrItem& item) const;

private:
    const _QUELDO_CONFIG_t* config_;
};

}  // namespace strevan
