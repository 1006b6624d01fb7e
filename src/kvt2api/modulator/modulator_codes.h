// The result codes of the modulator drivers.
#pragma once

#include <cstdint>

namespace strevan::ModulatorCode {

constexpr uint32_t WrongStandard = 0x11014;
constexpr uint32_t UnsupportedIf = 0x11015;
constexpr uint32_t NoSettings = 0x60211002;
constexpr uint32_t SyncBandwidth = 0x60411002;
constexpr uint32_t NoClockMultiple = 0x60511002;
constexpr uint32_t NoSyncRoutine = 0x60611001;
constexpr uint32_t BadBandwidth = 0x60711002;
constexpr uint32_t BandwidthNotSettable = 0x60811002;
constexpr uint32_t NoBandwidth = 0x60A11002;
constexpr uint32_t BadQamBMode = 0x60B11002;
constexpr uint32_t SymbolRateNotSettable = 0x60C11002;
constexpr uint32_t SymbolRateBandwidth = 0x60D11002;
constexpr uint32_t NoSymbolRate = 0x60E11002;
constexpr uint32_t SyncQamBMode = 0x60F11002;
constexpr uint32_t BitRateNotSettable = 0x60F11002;
constexpr uint32_t SetRateConstellation = 0x61011002;
constexpr uint32_t GetRateCode = 0x61111002;
constexpr uint32_t BitRateBandwidth = 0x61211002;
constexpr uint32_t BitRateConstellation = 0x61411002;
constexpr uint32_t BitRateCodeRate = 0x61511002;
constexpr uint32_t NoBitRate = 0x61611002;
constexpr uint32_t RfOutOfRange = 0x61711002;

}  // namespace strevan::ModulatorCode
