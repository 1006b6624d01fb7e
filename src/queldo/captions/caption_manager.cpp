/*
 * Feeds each picture's caption data to both decoders and, while a log is wanted, appends the rows
 * they return to one file. A break in the time stamps closes the running captions before the new
 * data is decoded. One mutex guards decoders, settings and log; the public methods take it, and
 * the private ones rely on it being held. Starting a log only stores the folder, and
 * CaptionInput() creates the file.
 */
#include "queldo/captions/caption_manager.h"

#include <utility>

#include "common/transport_stream.h"
#include "platform/clock.h"

namespace strevan {
namespace {

constexpr std::string_view kLogHeader =
    "Strevan CC Data\r\n"
    "\r\n"
    "PTS \t Type \tService Number \tData Size \tData Bytes (608 = CC Data Packet, 708 = Block Data) "
    "\tCode Text \tText Only\r\n";

// Pictures follow each other by a frame period. Some carry no captions, but a gap as long as this is a
// break in the stream. A step back as short as the other is a picture out of its order.
constexpr uint64_t kLongestGap = 30 * kPtsHz;
constexpr uint64_t kLongestStepBack = kPtsHz;

// Of 33-bit time stamps, which wrap.
bool IsBreak(uint64_t from, uint64_t to) {
    // Unsigned subtraction and the mask give the distance across a wrap: from kPtsWrap - 10 to 20
    // it is 30. A small step back looks like a huge step ahead, so both distances must be too
    // long.
    const uint64_t ahead = (to - from) & (kPtsWrap - 1);
    const uint64_t back = (from - to) & (kPtsWrap - 1);
    return ahead > kLongestGap && back > kLongestStepBack;
}

}  // namespace

void CaptionManager::Reset() {
    const std::lock_guard lock(mutex_);
    // The Korean codes and a log failure not yet taken are kept.
    decoder608_ = {};
    decoder708_ = {};
    lastPts_.reset();
    CloseLog();
}

void CaptionManager::SetServiceInfo(const _CC_INFORMATION_UNIT_t* info) {
    const std::lock_guard lock(mutex_);
    // Without an announcement the codes are cleared, so that those of the previous program do not
    // linger.
    koreanCodes_ = info != nullptr ? info->koreanCode : Cea708Decoder::KoreanCodes{};
}

void CaptionManager::CaptionInput(ByteSpan triplets, uint64_t pts) {
    const std::lock_guard lock(mutex_);
    // A picture without a PTS is still decoded, but the next comparison is with the last real PTS.
    if (pts != 0) {
        if (lastPts_ && IsBreak(*lastPts_, pts)) {
            decoder608_.EndCaptions();
            decoder708_.EndCaptions();
        }
        lastPts_ = pts;
    }
    const std::string rows =
        decoder608_.Input(triplets, pts) + decoder708_.Input(triplets, pts, koreanCodes_);
    if (!logFolder_) return;
    // Called even when there are no rows, so the first input creates the file with its header.
    if (const std::error_code error = WriteLogLines(rows)) {
        logFailure_ = logFile_.Path().string() + ": " + error.message();
        // Clears the folder as well, so that later pictures do not try again and the failure is
        // recorded once.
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
    // Returns a copy, which the caller can read after the lock is gone while decoding goes on.
    return decoder708_.GetService(number);
}

Cea608Channel CaptionManager::GetCea608Channel(int number) const {
    const std::lock_guard lock(mutex_);
    return decoder608_.GetChannel(number);
}

void CaptionManager::StartLogging(const std::filesystem::path& folder) {
    const std::lock_guard lock(mutex_);
    // Ends a running log, so that the next input opens a new file instead of continuing the old
    // one.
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
    // The callers hold the mutex; locking it here again would deadlock.
    logFile_.Close();
    logFolder_.reset();
}

}  // namespace strevan
