#include <algorithm>

#include "kvt2api/bus/spi_device.h"
#include "kvt2api/include/pll_chips.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr SpiDevice kChip{2};

// The up-converter's registers for the control, R counter and N counter latches.
constexpr uint8_t kModuleRegisters[] = {0x02, 0x04, 0x03};
constexpr uint16_t kModuleWaitMs = 10;
constexpr uint32_t kNoSuchLatch = 0x40111002;

struct Output {
    double khz;
    uint32_t nCounter;
};
constexpr Output kOutputs[] = {{1'056'000, 0x001012}, {1'176'000, 0x00120E}, {1'184'000, 0x001212}};

}  // namespace

uint32_t CADF4360::Init(bool useUpConv, double outKhz, bool send) {
    referenceKhz_ = 16'000;
    outputKhz_ = outKhz;
    useUpConv_ = useUpConv;
    const Output* output = std::ranges::find(kOutputs, outKhz, &Output::khz);
    if (output == std::end(kOutputs)) return KVT_BAD_ARGUMENT;
    nCounter_ = {output->nCounter};
    control_ = {0x018120};
    rCounter_ = {0x300009};
    return Sync(send);
}

uint32_t CADF4360::Sync(bool send) {
    if (!send) return KVT_OK;
    KVT_TRY(Write(rCounter_.u4_Value));
    KVT_TRY(Write(control_.u4_Value));
    SleepFor(10ms);
    return Write(nCounter_.u4_Value);
}

uint32_t CADF4360::Write(uint32_t latch) {
    if (!useUpConv_) return kChip.Write(spi_, {24, latch});
    const size_t which = latch & 0b11;
    if (which >= std::size(kModuleRegisters)) return kNoSuchLatch;
    return spi_->UpConvWrite(kModuleRegisters[which], latch, kModuleWaitMs);
}
