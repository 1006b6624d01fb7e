#include "kvt2api/bus/spi_device.h"
#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/include/dds_chips.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr SpiDevice kChip{1};

constexpr SpiWord kCfr1{8, 0x00};
constexpr SpiWord kCfr2{8, 0x01};
constexpr SpiWord kFtw{8, 0x04};

constexpr uint32_t kSdioInputOnly = 0x200;
constexpr uint32_t kHighVcoRange = 0x04;

}  // namespace

uint32_t CAD9952::Init(bool send) {
    clockOutKhz_ = 100'000;
    multiplier_ = 8;
    KVT_TRY(kChip.Write(spi_, kCfr1, {32, kSdioInputOnly}));
    return Sync(send);
}

uint32_t CAD9952::Sync(bool send) {
    ftw_ = Truncated(TuningWord(clockOutKhz_, multiplier_ * kReferenceKhz));
    if (!send) return KVT_OK;
    KVT_TRY(kChip.Write(spi_, kCfr2, {24, (multiplier_ & 0x1FU) << 3 | kHighVcoRange}));
    SleepFor(10ms);
    KVT_TRY(kChip.Write(spi_, kFtw, {32, ftw_}));
    SleepFor(10ms);
    return KVT_OK;
}
