/*
 * Answers each SPI transfer at once, from state that the chip itself keeps. A plain chip is a
 * masked register map, and a flash takes its command from the top eight address bits and stores
 * only words that are not erased. An RF module gathers a frame from one write after another and
 * queues a reply, which later reads take out byte by byte.
 */
#include "software_board/modulator_chips.h"

#include <bit>
#include <utility>

namespace strevan {
namespace {

enum FlashCommand : uint8_t {
    kWriteStatus = 0x01,
    kWrite = 0x02,
    kRead = 0x03,
    kWriteDisable = 0x04,
    kReadStatus = 0x05,
    kWriteEnable = 0x06,
    kEraseSmallSector = 0x20,
    kEraseSmallChip = 0x60,
    kReadId = 0x9F,
    kEraseChip = 0xC7,
    kEraseSector = 0xD8,
};
constexpr uint8_t kProtectionBits = 0x9C;
constexpr uint8_t kWriteEnabled = 0x02;
constexpr uint32_t kFlashId = 0x20201710;
constexpr uint64_t kAllOnes = ~uint64_t{0};

constexpr uint8_t kFrameStart = 0xCA;
constexpr uint8_t kQuery = 0x80;
constexpr size_t kWriteFrameSize = 7;
constexpr uint8_t kAccepted = 0;
constexpr uint8_t kRefused = 1;

// Counts set bits, at most 4 + 8 + 32 = 44. Command 0x80 with value 1 gives 4 + 1 + 1 = 6.
uint8_t CheckSum(uint8_t command, uint32_t value) {
    return std::popcount(kFrameStart) + std::popcount(command) + std::popcount(value);
}

}  // namespace

uint64_t RegisterChip::Exchange(const SpiTransfer& transfer) {
    uint64_t& value = registers[transfer.address & addressMask_];
    if (transfer.write) value = transfer.data;
    return value;
}

uint64_t FlashChip::Exchange(const SpiTransfer& transfer) {
    // The command needs eight bits, and the rest is the operand: 0x03001234 in 32 bits is command
    // 0x03 at 0x1234.
    if (transfer.addressBits < 8 || transfer.addressBits > 32) return kAllOnes;
    const int operandBits = transfer.addressBits - 8;
    const auto command = static_cast<uint8_t>(transfer.address >> operandBits);
    const uint32_t operand = transfer.address & ((1U << operandBits) - 1);
    switch (command) {
        case kRead: return words_.contains(operand) ? words_[operand] : kAllOnes;
        case kReadId: return kFlashId;
        case kReadStatus: return protection_ | (writeEnabled_ ? kWriteEnabled : 0);
        default: break;
    }
    // Whatever gets here uses up the write enable, unless it is the command that sets it. The
    // reads have returned above and leave it alone.
    if (!std::exchange(writeEnabled_, command == kWriteEnable)) return kAllOnes;
    if (command == kWriteStatus) protection_ = operand & kProtectionBits;
    // The status write comes before this test, so a protected flash can still be unprotected.
    if (protection_ != 0) return kAllOnes;
    // A new entry starts as all ones, so the AND can only clear bits: 0xF0 and then 0x3C leave
    // 0x30.
    if (command == kWrite) words_.try_emplace(operand, kAllOnes).first->second &= transfer.data;
    if (command == kEraseChip || command == kEraseSmallChip) words_.clear();
    if (command == kEraseSector || command == kEraseSmallSector) {
        std::erase_if(words_,
                      [&](const auto& word) { return word.first / sectorSize_ == operand / sectorSize_; });
    }
    return kAllOnes;
}

uint64_t RfModuleChip::Exchange(const SpiTransfer& transfer) {
    if (transfer.write) Receive(transfer.addressBits != 0 ? transfer.address : transfer.data);
    if (transfer.write || reply_.empty()) return kAllOnes;
    const uint8_t byte = reply_.front();
    reply_.pop_front();
    return byte;
}

void RfModuleChip::Receive(uint8_t byte) {
    // Bytes before a frame start are skipped; within a frame the same value is plain data.
    if (frame_.empty() && byte != kFrameStart) return;
    frame_.push_back(byte);
    if (frame_.size() < 2) return;
    const uint8_t command = frame_[1];
    if (command & kQuery) {
        const uint32_t value = registers[command & ~kQuery];
        const auto bytes = std::bit_cast<std::array<uint8_t, 4>>(value);
        reply_ = {bytes[0], bytes[1], bytes[2], bytes[3], CheckSum(command, value)};
    } else if (frame_.size() == kWriteFrameSize) {
        const auto value = std::bit_cast<uint32_t>(std::array{frame_[2], frame_[3], frame_[4], frame_[5]});
        // While refusals are left, even a frame with the right sum is turned down, and the
        // register keeps its value.
        const bool accepted = refusals == 0 && byte == CheckSum(command, value);
        if (refusals > 0) --refusals;
        if (accepted) registers[command] = value;
        reply_ = {accepted ? kAccepted : kRefused};
    } else {
        return;
    }
    frame_.clear();
}

}  // namespace strevan
