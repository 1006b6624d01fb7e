// What the engine is doing, and the hardware that it found.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/local_time.h"

enum class RunState : int32_t { Stopped, Running, Paused };

enum class BoardVariant : int32_t { Other, NoReceiver, UsReceiver, EuReceiver };

// Texts are UTF-8, here and in the status record.
struct _HW_INFO_t {
    int32_t s4_DeviceOpen = 0;  // 1 when a board was opened at boot
    std::string sz_SerialNumber;
    BoardVariant s4_BoardVariant = BoardVariant::Other;
    int32_t s4_HwVersionMajor = 0;
    int32_t s4_HwVersionMinor = 0;
    uint32_t u4_DeviceBufferSize = 0;
};

struct _QUELDO_STATUS_t {
    RunState s4_RunState = RunState::Stopped;

    int64_t s8_FilePos = 0;      // behind the last read
    int64_t s8_FileReadPos = 0;  // first byte of the last read
    int64_t s8_FileLength = 0;

    uint32_t u4_DeviceRxRate = 0;  // bit/s
    uint32_t s4_TunerFreqMin = 0;  // Hz
    uint32_t s4_TunerFreqMax = 0;
    double f8_Mer = 0;  // dB
    int32_t s4_Lock = 0;
    int32_t s4_PowerDbm = 0;
    strevan::LocalTime st_DeviceStart;
    strevan::LocalTime st_DeviceLastRead;

    std::vector<std::string> sz_AdapterName;  // the capture adapters, at most 10
    uint32_t u4_IpRxRate = 0;                 // bit/s
    strevan::LocalTime st_IpStart;
    strevan::LocalTime st_IpLastRead;

    strevan::LocalTime st_RecordStart;
    strevan::LocalTime st_RecordNow;
    int64_t s8_RecordLength = 0;
    // What follows the configured name in that of the file: "_20261226_135153.ts".
    std::string sz_RecordSuffix;
    std::string sz_LogSuffix;

    _HW_INFO_t hardware;
};
