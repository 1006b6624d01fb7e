#include "kvt2api/receiver/command_channel.h"

#include <fmt/printf.h>

#include "common/bit_reader.h"
#include "common/value_names.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/receiver/i2c_port.h"

namespace strevan {
namespace {

constexpr ValueName kErrorTexts[] = {
    {0, "No %s error"},
    {1, "%s parameter(s) out of range"},
    {2, "Error while allocating %s context"},
    {3, "Error while sending %s command"},
    {4, "%s CTS timeout"},
    {5, "%s Error (status 'err' bit 1)"},
    {6, "%s Error while polling CTS"},
    {7, "%s Error while polling response"},
    {8, "%s Error while loading firmware"},
    {9, "%s Error while loading bootblock"},
    {10, "%s Error while starting firmware"},
    {11, "%s Error during software reset"},
    {12, "%s Error Incompatible part"},
    {240, "%s Error unknown command"},
    {241, "%s Error unknown property"},
    Otherwise("Unknown %s error code"),
};
constexpr ValueName kTunerErrorTexts[] = {{13, "%s Error TUNINT Timeout"}, {14, "%s Error xTVINT Timeout"}};

}  // namespace

std::string Si2177_L1_ErrorText(uint32_t code) {
    const std::string_view own = NameOf(kTunerErrorTexts, code & 0xFF);
    return fmt::sprintf(own.empty() ? NameOf(kErrorTexts, code & 0xFF) : own, "Si2177");
}

std::string Si2164_L1_ErrorText(uint32_t code) {
    return fmt::sprintf(NameOf(kErrorTexts, code & 0xFF), "Si2164");
}

uint32_t BitField::From(ByteSpan bytes) const {
    uint32_t value = 0;
    for (size_t i = 0, at = byte * 8 + bit; i < width && at / 8 < bytes.size(); ++i, ++at) {
        value |= (bytes[at / 8] >> at % 8 & 1u) << i;
    }
    return value;
}

int32_t BitField::SignedFrom(ByteSpan bytes) const {
    return static_cast<int32_t>(SignExtended(From(bytes), width));
}

void BitField::Into(Bytes& bytes, uint32_t value) const {
    for (size_t i = 0, at = byte * 8 + bit; i < width; ++i, ++at) {
        if (at / 8 >= bytes.size()) bytes.resize(at / 8 + 1);
        bytes[at / 8] |= (value >> i & 1) << at % 8;
    }
}

uint32_t CommandChannel::ReadUntilCts(std::span<uint8_t> reply, uint32_t readFailure) const {
    for (int waitedMs = 0; waitedMs < patienceMs_; ++waitedMs) {
        if (APlusFE_I2CRead(address_, reply) != KVT_OK) return readFailure;
        if (reply[0] & kStatusCts) return KVT_OK;
        APlusFE_Sleep(1);
    }
    return SiError::CtsTimeout;
}

uint32_t CommandChannel::WaitCts() const {
    uint8_t status = 0;
    return ReadUntilCts({&status, 1}, SiError::PollingCts);
}

uint32_t CommandChannel::PollResponse(std::span<uint8_t> reply) {
    KVT_TRY(ReadUntilCts(reply, SiError::PollingResponse));
    status_ = reply[0];
    if ((status_ & kStatusError) == 0) return KVT_OK;
    Bytes unused(errorReplySize_);
    if (!unused.empty()) APlusFE_I2CRead(address_, unused);
    return SiError::Refused;
}

uint32_t CommandChannel::CheckStatus() {
    uint8_t status = 0;
    return PollResponse({&status, 1});
}

uint32_t CommandChannel::Exchange(ByteSpan command, std::span<uint8_t> reply) {
    if (APlusFE_I2CWrite(address_, command) != KVT_OK) return SiError::Sending;
    return reply.empty() ? KVT_OK : PollResponse(reply);
}

uint32_t CommandChannel::Exchange(ByteSpan command) {
    uint8_t status = 0;
    return Exchange(command, {&status, 1});
}

}  // namespace strevan
