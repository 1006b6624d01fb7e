#include "kvt2api/include/korvat_spi.h"

#include <array>
#include <bit>

#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "platform/clock.h"

using namespace strevan;
using std::chrono::milliseconds;

namespace {

struct FailureCodes {
    uint32_t tooLong;
    uint32_t busy;
    uint32_t unfinished;
};

// In the order of CKorvatSpiMaster::Caller.
constexpr FailureCodes kFailureCodes[] = {
    {0x10111000, 0x10211004, 0x10311004},
    {0x10411000, 0x10511004, 0x10611004},
    {0x10711000, 0x10811004},
};

constexpr uint32_t kWrite = Bit(28);
constexpr uint32_t kMsbFirst = Bit(29);
constexpr uint32_t kStart = Bit(30);
constexpr uint32_t kBusy = Bit(31);
constexpr uint8_t kDeviceCount = 16;
constexpr int kWordBits = 32;
constexpr int kIdlePolls = 10;
constexpr int kMaxPhaseSteps = 1000;

constexpr uint8_t kUpConverter = 5;
constexpr uint8_t kUpConverterDivide = 0x54;
constexpr uint8_t kFrameStart = 0xCA;
constexpr uint8_t kAccepted = 0;
constexpr int kUpConverterAttempts = 3;
constexpr uint32_t kUpConverterRefused = 0x10911004;
constexpr uint32_t kUpConverterGarbled = 0x10A11004;

uint8_t SumOf(uint8_t address, uint32_t value) {
    return std::popcount(kFrameStart) + std::popcount(address) + std::popcount(value);
}

uint32_t SendToUpConverter(CKorvatSPI& spi, std::initializer_list<uint32_t> bytes, uint32_t waitMs) {
    for (const uint32_t byte : bytes) {
        KVT_TRY(spi.UpConvWrite1Bytes(byte));
    }
    SleepFor(milliseconds(waitMs));
    return KVT_OK;
}

}  // namespace

std::mutex& SpiDeviceLock(uint8_t device) {
    static std::array<std::mutex, kDeviceCount> locks;
    return locks[device % kDeviceCount];
}

uint32_t CKorvatSpiMaster::WaitIdle(uint32_t timeoutCode) {
    for (int poll = 0; poll < kIdlePolls; ++poll) {
        uint32_t status = 0;
        KVT_TRY(pci_->KorvatBar0Read(Register::SpiControl, &status));
        if ((status & kBusy) == 0) return KVT_OK;
        SleepFor(milliseconds(10));
    }
    return timeoutCode;
}

uint32_t CKorvatSpiMaster::Transfer(Caller caller, Settings settings, bool write, uint32_t address,
                                    uint32_t* low, uint32_t* high) {
    const FailureCodes& codes = kFailureCodes[static_cast<size_t>(caller)];
    const bool wide = high != nullptr;
    if (settings.addressBits > kWordBits || settings.dataBits > (wide ? 2 : 1) * kWordBits)
        return codes.tooLong;
    KVT_TRY(WaitIdle(codes.busy));

    if (settings.addressBits != 0) KVT_TRY(pci_->KorvatBar0Write(Register::SpiAddress, address));
    const bool loadsData = write || (caller == Caller::Explicit && !wide);
    if (loadsData && settings.dataBits != 0 && low != nullptr) {
        KVT_TRY(pci_->KorvatBar0Write(Register::SpiData, *low));
        if (wide) KVT_TRY(pci_->KorvatBar0Write(Register::SpiDataHigh, *high));
    }
    KVT_TRY(pci_->KorvatBar0Write(Register::SpiControl,
                                  settings.clockDivide | settings.addressBits << 8 | settings.dataBits << 16 |
                                      (settings.device % kDeviceCount) << 24 | (write ? kWrite : 0) |
                                      (settings.msbFirst ? kMsbFirst : 0) | kStart));
    if (write) return KVT_OK;

    KVT_TRY(WaitIdle(codes.unfinished));
    if (low != nullptr) KVT_TRY(pci_->KorvatBar0Read(Register::SpiData, low));
    return wide ? pci_->KorvatBar0Read(Register::SpiDataHigh, high) : KVT_OK;
}

uint32_t CKorvatSpiMaster::SpiRW(uint8_t device, uint8_t write, uint8_t addressBits, uint32_t address,
                                 uint8_t dataBits, uint32_t* data, uint8_t msbFirst, uint8_t clockDivide) {
    return Transfer(Caller::Explicit, {device, addressBits, dataBits, msbFirst, clockDivide}, write != 0,
                    address, data, nullptr);
}

uint32_t CKorvatSpiMaster::Read(uint32_t address, uint32_t* data) {
    return Transfer(Caller::Read, settings_, false, address, data, nullptr);
}

uint32_t CKorvatSpiMaster::Write(uint32_t address, uint32_t data) {
    return Transfer(Caller::Write, settings_, true, address, &data, nullptr);
}

const char* CKorvatSPI::GetVersion() const {
    return "KORVAT-SPI Version 1.0.0(2008-01-18)";
}

uint32_t CKorvatSPI::UpConvWrite1Bytes(uint8_t byte) {
    return SpiRW(kUpConverter, true, 8, byte, 0, nullptr, true, kUpConverterDivide);
}

uint32_t CKorvatSPI::UpConvRead1Bytes(uint8_t* byte) {
    uint32_t data = 0;
    KVT_TRY(SpiRW(kUpConverter, false, 0, 0, 8, &data, true, kUpConverterDivide));
    return Set(*byte, data);
}

uint32_t CKorvatSPI::UpConvCheckSum(uint8_t address, uint32_t value, uint8_t* sum) {
    return Set(*sum, SumOf(address, value));
}

uint32_t CKorvatSPI::UpConvWrite(uint8_t address, uint32_t value, uint32_t waitMs) {
    const std::lock_guard lock(SpiDeviceLock(kUpConverter));
    for (int attempt = 0; attempt < kUpConverterAttempts; ++attempt) {
        KVT_TRY(SendToUpConverter(
            *this, {kFrameStart, address, value, value >> 8, value >> 16, value >> 24, SumOf(address, value)},
            waitMs));
        uint8_t reply = 0;
        KVT_TRY(UpConvRead1Bytes(&reply));
        if (reply == kAccepted) return KVT_OK;
    }
    return kUpConverterRefused;
}

uint32_t CKorvatSPI::UpConvRead(uint8_t address, uint32_t* value, uint32_t waitMs) {
    const std::lock_guard lock(SpiDeviceLock(kUpConverter));
    for (int attempt = 0; attempt < kUpConverterAttempts; ++attempt) {
        KVT_TRY(SendToUpConverter(*this, {kFrameStart, address}, waitMs));
        std::array<uint8_t, sizeof *value> bytes{};
        for (uint8_t& byte : bytes) {
            KVT_TRY(UpConvRead1Bytes(&byte));
        }
        *value = std::bit_cast<uint32_t>(bytes);
        uint8_t sum = 0;
        KVT_TRY(UpConvRead1Bytes(&sum));
        if (sum == SumOf(address, *value)) return KVT_OK;
    }
    return kUpConverterGarbled;
}

const char* CKorvat2SPI::GetVersion() const {
    return "KORVAT2-SPI Version 1.0.0(2011-10-21)";
}

uint32_t CKorvat2SPI::SpiRW2(uint8_t device, uint8_t write, uint8_t addressBits, uint32_t address,
                             uint8_t dataBits, uint32_t* low, uint32_t* high, uint8_t msbFirst,
                             uint8_t clockDivide) {
    uint32_t unwanted = 0;
    return Transfer(Caller::Explicit, {device, addressBits, dataBits, msbFirst, clockDivide}, write != 0,
                    address, low, high != nullptr ? high : &unwanted);
}

uint32_t CKorvat2SPI::Read2(uint32_t address, uint32_t* low, uint32_t* high) {
    return Transfer(Caller::Read, settings_, false, address, low, high);
}

uint32_t CKorvat2SPI::Write2(uint32_t address, uint32_t low, uint32_t high) {
    return Transfer(Caller::Write, settings_, true, address, &low, &high);
}

uint32_t CKorvat2SPI::StepClockPhase(int direction) {
    using namespace ControlWord;
    uint32_t word = 0;
    KVT_TRY(pci_->KorvatBar0Read(Register::ControlWord, &word));
    word = (word & ~(PhaseStrobe | PhaseUp)) | PhaseStrobe | (direction > 0 ? PhaseUp : 0);
    KVT_TRY(pci_->KorvatBar0Write(Register::ControlWord, word));
    KVT_TRY(pci_->KorvatBar0Write(Register::ControlWord, word & ~PhaseStrobe));
    clockPhase_ += direction;
    return KVT_OK;
}

uint32_t CKorvat2SPI::SetClkPhase(int target) {
    for (int step = 0; step < kMaxPhaseSteps && clockPhase_ != target; ++step) {
        KVT_TRY(StepClockPhase(clockPhase_ < target ? +1 : -1));
    }
    return KVT_OK;
}
