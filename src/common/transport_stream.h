// The fixed numbers of a transport stream: packet layout, clocks and well-known PIDs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace strevan {

// ISO/IEC 13818-1
constexpr size_t kPacketSize = 188;
constexpr size_t kPacketHeaderSize = 4;
constexpr size_t kPacketBits = kPacketSize * 8;
constexpr uint8_t kSyncByte = 0x47;
constexpr size_t kPidCount = 8192;
constexpr size_t kSectionHeaderSize = 3;
constexpr size_t kSectionCrcSize = 4;
constexpr size_t kMaxSectionSize = 4096;
// ISO/IEC 13818-1, 2.4.3.4: the PCR field follows the adaptation field's length and flags.
constexpr size_t kPcrFieldOffset = kPacketHeaderSize + 2;
constexpr size_t kPcrFieldSize = 6;

constexpr int64_t kPcrHz = 27'000'000;
constexpr int64_t kPtsHz = 90'000;
constexpr int64_t kPcrTicksPerPtsTick = kPcrHz / kPtsHz;
constexpr int64_t kPtsWrap = int64_t{1} << 33;
constexpr int64_t kPcrWrap = kPtsWrap * kPcrTicksPerPtsTick;

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kCatPid = 0x0001;
constexpr uint16_t kTsdtPid = 0x0002;
constexpr uint16_t kNullPid = 0x1FFF;

// EN 300 468, 5.1.3
constexpr uint16_t kNitPid = 0x0010;
constexpr uint16_t kSdtPid = 0x0011;
constexpr uint16_t kEitPid = 0x0012;
constexpr uint16_t kRstPid = 0x0013;
constexpr uint16_t kTdtPid = 0x0014;
constexpr uint16_t kMipPid = 0x0015;
constexpr uint16_t kRntPid = 0x0016;
constexpr uint16_t kDitPid = 0x001E;
constexpr uint16_t kSitPid = 0x001F;

// ATSC A/65 and A/53; SMPTE-310M carries this rate too.
constexpr uint16_t kPsipBasePid = 0x1FFB;
constexpr uint32_t kAtscBitRate = 19'392'658;

}  // namespace strevan
