#include "kvt2api/bus/spi_device.h"
#include "kvt2api/chips/tuning_word.h"
#include "kvt2api/include/dds_chips.h"

using namespace strevan;

namespace {

constexpr SpiDevice kChip{.select = 1, .msbFirst = false};

uint8_t ControlByte(uint8_t phase, bool poweredDown) {
    return phase << 3 | (poweredDown ? 0x04 : 0);
}

}  // namespace

uint32_t CAD9850::Init(bool send) {
    clockOutKhz_ = 18'285.714;
    clockInKhz_ = 100'000;
    phase_ = 0;
    poweredDown_ = false;
    // The first word after power-up only puts the chip into serial mode.
    Sync(send);
    return Sync(send);
}

uint32_t CAD9850::Sync(bool send) {
    control_ = ControlByte(phase_, poweredDown_);
    ftw_ = Truncated(TuningWord(clockOutKhz_, clockInKhz_));
    return send ? Write(ftw_, control_) : KVT_OK;
}

uint32_t CAD9850::Write(uint32_t ftw, uint8_t control) {
    return kChip.Write(spi_, {32, ftw}, {8, control});
}

uint32_t CAD9850::PowerDown() {
    control_ = ControlByte(phase_, true);
    KVT_TRY(kChip.Write(spi_, {8, control_}));
    poweredDown_ = true;
    return KVT_OK;
}

uint32_t CAD9850::PowerUp() {
    poweredDown_ = false;
    return Sync(true);
}
