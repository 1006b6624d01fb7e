#include "kvt2api/include/korvat_i2c.h"

#include <cmath>
#include <mutex>

#include "common/bytes.h"
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"

using namespace strevan;

namespace {

constexpr uint32_t kDivider = 0xFFFF;
constexpr uint32_t kEnable = Bit(16);
constexpr uint32_t kCommand = 0xFE0000;
constexpr int kTransmitShift = 24;
constexpr uint32_t kTransmitByte = 0xFFu << kTransmitShift;

constexpr uint32_t kStartAndWrite = 0x900000;
constexpr uint32_t kWrite = 0x100000;
constexpr uint32_t kRead = 0x200000;
constexpr uint32_t kReadLast = 0x280000;
constexpr uint32_t kStop = 0x440000;

constexpr uint32_t kInProgress = Bit(9);
constexpr uint32_t kBusBusy = Bit(14);
constexpr uint32_t kNotAcknowledged = Bit(15);
constexpr int kStatusPolls = 5000;

constexpr double kMasterClockKhz = 27'000;
constexpr double kClocksPerBit = 5;

constexpr uint8_t kReadAddress = 1;
constexpr uint8_t kTemperatureSensor = 0x9A;
constexpr uint8_t kSmpteSynthesiser = 0xB0;
constexpr uint8_t kSmptePresets[][8] = {
    {0xDA, 0x00, 0x09, 0xC3, 0x0D, 0x00, 0x00, 0x00},
    {0x08, 0x10, 0x01, 0x10, 0x00, 0x32, 0x00, 0x00},
    {0x04, 0x00, 0x01, 0x10, 0x00, 0x32, 0x00, 0x00},
};

std::mutex busMutex;

}  // namespace

// The steps of one transfer. After a failure the further steps do nothing, and Finish() reports it.
class CKorvatI2C::Transfer {
public:
    explicit Transfer(CKorvatI2C& master) : master_(master) {}

    Transfer& AwaitBus() {
        AwaitClear(kBusBusy);
        return *this;
    }

    Transfer& Start(uint8_t address) { return Step(kStartAndWrite, address, true); }

    Transfer& Send(ByteSpan bytes) {
        for (const uint8_t byte : bytes) {
            Step(kWrite, byte, true);
        }
        return *this;
    }

    Transfer& Receive(uint8_t device, std::span<uint8_t> bytes) {
        Start(device | kReadAddress);
        for (uint8_t& byte : bytes) {
            const bool last = &byte == &bytes.back();
            Step(last ? kReadLast : kRead, 0, !last);
            if (result_ == KVT_OK) byte = static_cast<uint8_t>(status_);
        }
        return *this;
    }

    Transfer& Stop() {
        result_ = FirstFailure(result_, Issue(kStop, 0));
        return *this;
    }

    uint32_t Finish() { return Stop().result_; }

private:
    uint32_t Issue(uint32_t command, uint32_t byte) {
        master_.control_ =
            (master_.control_ & ~(kCommand | kTransmitByte)) | command | byte << kTransmitShift;
        return master_.WriteControl();
    }

    Transfer& Step(uint32_t command, uint8_t byte, bool acknowledged) {
        if (result_ == KVT_OK) result_ = Issue(command, byte);
        AwaitClear(kInProgress);
        if (result_ == KVT_OK && ((status_ & kNotAcknowledged) == 0) != acknowledged) {
            result_ = KVT_I2C_NO_ACKNOWLEDGE;
        }
        return *this;
    }

    void AwaitClear(uint32_t bit) {
        for (int poll = 0; poll < kStatusPolls && result_ == KVT_OK; ++poll) {
            result_ = master_.pci_->KorvatBar0Read(Register::I2cStatus, &status_);
            if ((status_ & bit) == 0) return;
        }
        result_ = FirstFailure(result_, KVT_I2C_TIMEOUT);
    }

    const std::lock_guard<std::mutex> lock_{busMutex};
    CKorvatI2C& master_;
    uint32_t status_ = 0;
    uint32_t result_ = KVT_OK;
};

uint32_t CKorvatI2C::WriteControl() {
    const uint32_t result = pci_->KorvatBar0Write(Register::I2cControl, control_);
    control_ &= ~kCommand;
    return result;
}

uint32_t CKorvatI2C::SetControl(uint32_t mask, uint32_t bits, bool writeNow) {
    const std::lock_guard lock(busMutex);
    control_ = (control_ & ~mask) | bits;
    return writeNow ? WriteControl() : KVT_OK;
}

uint32_t CKorvatI2C::SetDivider(uint16_t divider, bool writeNow) {
    return SetControl(kDivider, divider, writeNow);
}

uint32_t CKorvatI2C::SetEnable(bool on, bool writeNow) {
    return SetControl(kEnable, on ? kEnable : 0, writeNow);
}

uint32_t CKorvatI2C::SetBit22(bool on, bool writeNow) {
    return SetControl(Bit(22), on ? Bit(22) : 0, writeNow);
}

uint32_t CKorvatI2C::SetFrequency(double khz) {
    const double divider = std::round(kMasterClockKhz / (kClocksPerBit * khz)) - 1;
    if (!(divider >= 0 && divider <= kDivider)) return KVT_BAD_ARGUMENT;
    return SetDivider(static_cast<uint16_t>(divider), false);
}

uint32_t CKorvatI2C::Read(uint8_t device, uint8_t* buffer, uint32_t length) {
    return Transfer(*this).Receive(device, {buffer, length}).Finish();
}

uint32_t CKorvatI2C::Write(uint8_t device, const uint8_t* data, uint32_t length) {
    return Transfer(*this).AwaitBus().Start(device).Send({data, length}).Finish();
}

uint32_t CKorvatI2C::WriteRaw(const uint8_t* bytes, uint8_t length) {
    return length > 0 ? Write(bytes[0], bytes + 1, length - 1) : KVT_BAD_ARGUMENT;
}

uint32_t CKorvatI2C::WriteReg(uint8_t device, uint8_t reg, const uint8_t* data, uint32_t length) {
    return Transfer(*this).AwaitBus().Start(device).Send({&reg, 1}).Send({data, length}).Finish();
}

uint32_t CKorvatI2C::ReadReg16(uint8_t device, uint16_t reg, uint8_t* buffer, uint32_t length) {
    const uint8_t number[] = {static_cast<uint8_t>(reg >> 8), static_cast<uint8_t>(reg)};
    return Transfer(*this).Start(device).Send(number).Stop().Receive(device, {buffer, length}).Finish();
}

uint32_t CKorvatI2C::ReadTemperature(uint8_t* value) {
    const uint32_t result = Read(kTemperatureSensor, value, 1);
    return result == KVT_I2C_NO_ACKNOWLEDGE ? KVT_I2C_TIMEOUT : result;
}

uint32_t CKorvatI2C::SetSmptePll(_KvtAPlus_SMPTE_PLLType_e preset) {
    if (preset < KVT_SMPTE_PLL_0 || preset > KVT_SMPTE_PLL_2) return KVT_UNSUPPORTED;
    return WriteReg(kSmpteSynthesiser, 0, kSmptePresets[preset], sizeof kSmptePresets[preset]);
}
