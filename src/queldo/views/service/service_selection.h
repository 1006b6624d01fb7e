// The program that the service viewer shows.
#pragma once

#include <cstdint>

namespace strevan {

struct ServiceSelection {
    uint16_t programNumber = 0;
    uint16_t pmtPid = 0;

    bool IsNone() const { return programNumber == 0; }
    bool operator==(const ServiceSelection&) const = default;
};

}  // namespace strevan
