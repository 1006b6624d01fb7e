// The protocol of the Si21xx chips: write a command, then read the reply until it says clear-to-send.
#pragma once

#include <string>
#include <string_view>

#include "common/bytes.h"

namespace strevan {

namespace SiError {

constexpr uint32_t OutOfRange = 1;
constexpr uint32_t Sending = 3;
constexpr uint32_t CtsTimeout = 4;
constexpr uint32_t Refused = 5;
constexpr uint32_t PollingCts = 6;
constexpr uint32_t PollingResponse = 7;
constexpr uint32_t StartingFirmware = 10;
constexpr uint32_t IncompatiblePart = 12;
constexpr uint32_t TuneTimeout = 13;
constexpr uint32_t SettleTimeout = 14;
constexpr uint32_t UnknownCommand = 240;
constexpr uint32_t UnknownProperty = 241;

}  // namespace SiError

// Only the low byte of a code counts.
std::string Si2177_L1_ErrorText(uint32_t code);
std::string Si2164_L1_ErrorText(uint32_t code);

// The bits of the status byte, which opens every reply. The lower ones are each chip's own.
constexpr uint8_t kStatusError = 0x40;
constexpr uint8_t kStatusCts = 0x80;

// A field of a command or reply: `width` bits from bit `bit` of byte `byte` on, least significant first.
struct BitField {
    uint8_t byte;
    uint8_t bit = 0;
    uint8_t width = 8;

    uint32_t From(ByteSpan bytes) const;
    int32_t SignedFrom(ByteSpan bytes) const;
    // Makes `bytes` as long as it must be.
    void Into(Bytes& bytes, uint32_t value) const;
};

// Every operation returns 0 or an SiError. One caller at a time.
class CommandChannel {
public:
    // The chip has `patienceMs` to answer. After a reply with the error bit, `errorReplySize` bytes are
    // read once more, and dropped.
    constexpr CommandChannel(uint8_t address, int patienceMs, size_t errorReplySize = 0)
        : address_(address), patienceMs_(patienceMs), errorReplySize_(errorReplySize) {}

    uint32_t WaitCts() const;
    uint32_t PollResponse(std::span<uint8_t> reply);
    // Reads the status byte without a command.
    uint32_t CheckStatus();

    // With an empty `reply`, nothing is polled.
    uint32_t Exchange(ByteSpan command, std::span<uint8_t> reply);
    // For a command whose reply is the status byte alone.
    uint32_t Exchange(ByteSpan command);

    // Of the last reply that had CTS set.
    uint8_t Status() const { return status_; }

private:
    uint32_t ReadUntilCts(std::span<uint8_t> reply, uint32_t readFailure) const;

    uint8_t address_;
    int patienceMs_;
    size_t errorReplySize_;
    uint8_t status_ = 0;
};

}  // namespace strevan
