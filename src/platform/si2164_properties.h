// The Si2164's properties. The numbers are our own: the driver and the software board agree on them,
// and a real chip would not.
#pragma once

#include <cstdint>

namespace strevan {

// All but the TS settings take effect at the next DD_RESTART.
enum class Si2164Property : uint16_t {
    TsMode = 0xF001,               // a TsMode
    TsClockKhz = 0xF002,           // of the parallel modes
    Modulation = 0xF003,           // as DD_STATUS reports it
    AutoDetect = 0xF004,           // 1: DVB-T and DVB-T2 stand for each other
    BandwidthKhz = 0xF005,         // DVB-T and DVB-T2
    LowPriority = 0xF006,          // DVB-T: 1 takes the low-priority stream
    T2Profile = 0xF007,            // 0 either, 1 base, 2 lite
    SymbolRateKsps = 0xF008,       // DVB-C: 0 searches for it
    Constellation = 0xF009,        // DVB-C, as the status reports it: 0 searches for it
    FoundSymbolRateKsps = 0xF00A,  // read only
};

enum class TsMode { Tristate, Serial, Parallel, Gpif, Off };

}  // namespace strevan
