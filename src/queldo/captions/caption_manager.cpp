#include "queldo/captions/caption_manager.h"

#include <utility>

#include "platform/clock.h"

namespace strevan {
namespace {

constexpr std::string_view kLogHeader =
    "Strevan CC Data\r\n"
    "\r\n"
    "PTS \t Type \tService Number \tData Size \tData Bytes (608 = CC Data Packet, 708 = Block Data) "
    "\tCode Text \tText Only\r\n";

}  // namespace

void CaptionManager::Reset() {
    const std::lock_guard lock(mutex_);
    decoder608_ = {};
    decoder708_ = {};
    CloseLog();
}

void CaptionManager::SetServiceInfo(const _CC_INFORMATION_UNIT_t* info) {
    const std::lock_guard lock(mutex_);
    koreanCodes_ = info != nullptr ? info->koreanCode : Cea708Decoder::KoreanCodes{};
}

void CaptionManager::CaptionInput(ByteSpan triplets, uint64_t pts) {
    const std::lock_guard lock(mutex_);
    const std::string rows =
        decoder608_.Input(triplets, pts) + decoder708_.Input(triplets, pts, koreanCodes_);
    if (!logFolder_) return;
    if (const std::error_code error = WriteLogLines(rows)) {
        logFailure_ = logFile_.Path().string() + ": " + error.message();
        CloseLog();
    }
}

std::vector<CaptionService> CaptionManager::GetActiveServices() const {
    const std::lock_guard lock(mutex_);
    std::vector<CaptionService> services;
    for (int number = 1; number <= Cea708Decoder::kServiceCount; ++number) {
        if (decoder708_.GetService(number).seen)
            services.push_back({CaptionService::Standard::Cea708, number});
    }
    for (int number = 1; number <= Cea608Decoder::kChannelCount; ++number) {
        if (decoder608_.GetChannel(number).IsActive()) {
            services.push_back({CaptionService::Standard::Cea608, number});
        }
    }
    return services;
}

Cea708Service CaptionManager::GetCea708Service(int number) const {
    const std::lock_guard lock(mutex_);
    return decoder708_.GetService(number);
}

Cea608Channel CaptionManager::GetCea608Channel(int number) const {
    const std::lock_guard lock(mutex_);
    return decoder608_.GetChannel(number);
}

void CaptionManager::StartLogging(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    CloseLog();
    logFolder_ = folder;
}

void CaptionManager::StopLogging() {
    const std::lock_guard lock(mutex_);
    CloseLog();
}

bool CaptionManager::IsLogging() const {
    const std::lock_guard lock(mutex_);
    return logFolder_.has_value();
}

std::string CaptionManager::TakeLogFailure() {
    const std::lock_guard lock(mutex_);
    return std::exchange(logFailure_, {});
}

std::error_code CaptionManager::WriteLogLines(std::string_view rows) {
    if (!logFile_.IsOpen()) {
        if (const auto error = logFile_.CreateStamped(*logFolder_ / "CC", LocalNow(), ".csv")) return error;
        if (const auto error = logFile_.WriteUtf16(kLogHeader)) return error;
    }
    return logFile_.WriteUtf16(rows);
}

void CaptionManager::CloseLog() {
    logFile_.Close();
    logFolder_.reset();
}

}  // namespace strevan
