// What the models of the Si21xx chips share: a command comes in, and its reply waits to be read.
#pragma once

#include <optional>

#include "software_board/serial_buses.h"

namespace strevan {

class CommandChip : public I2cChip {
public:
    void Receive(ByteSpan bytes) override {
        Bytes command(bytes.begin(), bytes.end());
        // Arguments that were left out read as zeros.
        command.resize(kLongestCommand);
        reply_ = Execute(command);
    }

    uint8_t Send(size_t index) override {
        if (index == 0) return kClearToSend | (reply_ ? 0 : kError) | Interrupts();
        return reply_ && index <= reply_->size() ? (*reply_)[index - 1] : 0;
    }

protected:
    enum class State { Reset, BootLoader, Running };

    // What follows the status byte; nothing for a command that is refused.
    using Reply = std::optional<Bytes>;

    virtual Reply Execute(const Bytes& command) = 0;
    virtual uint8_t Interrupts() const { return 0; }

    void ClearReply() { reply_ = Bytes(); }

    static uint32_t LittleEndian(const Bytes& command, size_t first, size_t size) {
        uint32_t value = 0;
        while (size-- > 0) {
            value = value << 8 | command[first + size];
        }
        return value;
    }

    // Each value goes out least significant byte first.
    struct Value {
        Value(int64_t value, size_t size = 1) : value(value), size(size) {}
        int64_t value;
        size_t size;
    };

    static Bytes Pack(std::initializer_list<Value> values) {
        Bytes bytes;
        for (const auto& [value, size] : values) {
            for (size_t i = 0; i < size; ++i) {
                bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
            }
        }
        return bytes;
    }

private:
    static constexpr size_t kLongestCommand = 16;
    static constexpr uint8_t kError = 0x40;
    static constexpr uint8_t kClearToSend = 0x80;

    Reply reply_ = Bytes();
};

}  // namespace strevan
