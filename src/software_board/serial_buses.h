// The FPGA's SPI and I2C masters, and what a chip must do to hang on one of them.
#pragma once

#include <memory>
#include <set>

#include "common/bytes.h"
#include "software_board/register_file.h"

namespace strevan {

struct SpiTransfer {
    uint8_t device;
    bool write;
    bool msbFirst;
    uint8_t clockDivide;
    uint8_t addressBits;
    uint32_t address;
    uint8_t dataBits;
    // Of a write.
    uint64_t data;
};

class SpiChip {
public:
    virtual ~SpiChip() = default;
    // Returns the data of a read.
    virtual uint64_t Exchange(const SpiTransfer& transfer) = 0;
};

// A transfer is over at once. Where no chip is attached, the data line stays high.
class SpiBus {
public:
    using Watcher = std::function<void(const SpiTransfer&)>;

    explicit SpiBus(RegisterFile& registers);

    void Attach(uint8_t device, std::shared_ptr<SpiChip> chip) { chips_[device] = std::move(chip); }
    void Watch(Watcher watcher) { watcher_ = std::move(watcher); }

private:
    void Control(uint32_t word);

    RegisterFile& registers_;
    std::map<uint8_t, std::shared_ptr<SpiChip>> chips_;
    Watcher watcher_;
};

class I2cChip {
public:
    virtual ~I2cChip() = default;
    // Whether it acknowledges its address now.
    virtual bool Answers() const = 0;
    // All the bytes of one write transfer.
    virtual void Receive(ByteSpan bytes) = 0;
    // Byte `index` of a read transfer.
    virtual uint8_t Send(size_t index) = 0;
};

// Addresses are in their 8-bit form.
class I2cBus {
public:
    using Watcher = std::function<void(uint8_t address, ByteSpan written)>;

    explicit I2cBus(RegisterFile& registers);

    void Attach(uint8_t address, std::shared_ptr<I2cChip> chip) { chips_[address] = std::move(chip); }
    // A silent address acknowledges nothing.
    void Silence(uint8_t address, bool silent = true);
    // The watcher sees every write that a chip took.
    void Watch(Watcher watcher) { watcher_ = std::move(watcher); }

private:
    void Control(uint32_t word);
    void Start(uint8_t address);
    void EndTransfer();

    std::map<uint8_t, std::shared_ptr<I2cChip>> chips_;
    std::set<uint8_t> silent_;
    Watcher watcher_;

    bool busy_ = false;
    bool acknowledged_ = false;
    uint8_t received_ = 0;
    // Null unless a chip has acknowledged the transfer under way.
    std::shared_ptr<I2cChip> chip_;
    uint8_t address_ = 0;
    Bytes written_;
    size_t bytesRead_ = 0;
};

}  // namespace strevan
