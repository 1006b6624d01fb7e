// Where closed captions meet: the player hands in their data, the caption page reads their texts, and the
// caption log is written. Any thread may call.
#pragma once

#include <mutex>
#include <vector>

#include "platform/output_file.h"
#include "queldo/captions/cea608_decoder.h"
#include "queldo/captions/cea708_decoder.h"
#include "queldo_control/include/es_records.h"

namespace strevan {

// A CEA-708 service or a CEA-608 channel.
struct CaptionService {
    enum class Standard { Cea708, Cea608 };

    Standard standard;
    int number;

    bool operator==(const CaptionService&) const = default;
};

class CaptionManager {
public:
    // Forgets what has been decoded, and ends the log.
    void Reset();
    // Of the program that is previewed from now on; null when it announces no caption services.
    void SetServiceInfo(const _CC_INFORMATION_UNIT_t* info);
    // The cc_data triplets of one picture, in the order of presentation. A PTS that goes back, as where a
    // looped file starts again, or leaps ahead ends the captions before it; 0 is no PTS.
    void CaptionInput(ByteSpan triplets, uint64_t pts);

    // Those that have appeared: CEA-708 first, each standard by number.
    std::vector<CaptionService> GetActiveServices() const;
    Cea708Service GetCea708Service(int number) const;
    Cea608Channel GetCea608Channel(int number) const;

    // The next caption data creates "CC_<date>_<time>.csv" in the folder.
    void StartLogging(const std::filesystem::path& folder);
    void StopLogging();
    bool IsLogging() const;
    // A log that cannot be created or written ends. This tells why, once; else it is empty.
    std::string TakeLogFailure();

private:
    std::error_code WriteLogLines(std::string_view rows);
    void CloseLog();

    mutable std::mutex mutex_;
    Cea608Decoder decoder608_;
    Cea708Decoder decoder708_;
    Cea708Decoder::KoreanCodes koreanCodes_{};
    std::optional<uint64_t> lastPts_;
    // Set while logging.
    std::optional<std::filesystem::path> logFolder_;
    OutputFile logFile_;
    std::string logFailure_;
};

}  // namespace strevan
