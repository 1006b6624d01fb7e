/*
 * Stores the settings as the raw memory image of the record, followed by a CRC of it. A load reads
 * the whole image, compares the CRC and only then judges the values, and a failure at any of these
 * steps gives nothing. A save works on its own copy: it clears or normalises some fields, takes
 * the CRC of the result and hands both to ReplaceFile.
 */
#include "queldo_control/config/config_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>

#include "common/channel_plans.h"
#include "common/crc32.h"
#include "common/transport_stream.h"
#include "platform/output_file.h"
#include "queldo_control/config/accepted_limits.h"
#include "queldo_control/config/defaults.h"
#include "queldo_control/input/file_descriptor.h"

namespace strevan {
namespace {

struct ConfigFile {
    _QUELDO_CONFIG_t config;
    uint32_t crc;
};
// The struct goes to the file byte for byte, so another size or byte order would make the files
// already written unreadable.
static_assert(sizeof(ConfigFile) == 2780 && std::endian::native == std::endian::little);

template <class Record>
ByteSpan BytesOf(const Record& record) {
    // The span points into the record and must not outlive it.
    return {reinterpret_cast<const uint8_t*>(&record), sizeof record};
}

const char* FileName(BoardVariant board) {
    switch (board) {
        case BoardVariant::UsReceiver: return "config_US.dat";
        case BoardVariant::EuReceiver: return "config_DVB.dat";
        default: return "config.dat";
    }
}

template <class Value>
bool UpTo(Value value, Value last) {
    // Both ends are included: UpTo(value, 4) takes 0 to 4. The lower bound is needed because a
    // signed field from a file can be negative.
    return Value{} <= value && value <= last;
}

// A text that fills its array without a zero is refused, since code that reads up to the
// terminator would run past the end.
bool IsTerminated(const QueldoText& text) {
    return std::ranges::count(text, u'\0') != 0;
}

bool HasSoundRfSettings(const _QUELDO_CONFIG_t& config) {
    // With Frequency as the source the number is not judged here. Any other source has its own
    // number passed to FindChannel, and the channel must be found there.
    const bool isTunable = config.s4_RF_Source == _QUELDO_INPUT_HW_RF_SOURCE_e::Frequency ||
                           FindChannel(static_cast<int>(config.s4_RF_Source), config.u4_RF_FreqOrChannel);
    return isTunable && UpTo(static_cast<int32_t>(config.s4_RF_Spectrum), 1) &&
           UpTo(config.s4_RF_DemodSel_US, _QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e::Qam256) &&
           UpTo(config.s4_RF_DemodSel_EU, _QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e::DvbC2) &&
           UpTo(config.dvbT.s4_Bandwidth, 4) && UpTo(config.dvbT.s4_Stream, 1) &&
           UpTo(config.dvbT2.s4_Bandwidth, 4) && UpTo(config.dvbT2.s4_LockMode, 2) &&
           UpTo(config.dvbC.s4_Constellation, 5);
}

bool HasSoundPids(const _QUELDO_SETTINGS_PID_Config_t& pids) {
    // The count is tested first, so that first() below cannot reach past the array.
    return pids.u1_UserPidCount <= pids.kCapacity &&
           std::ranges::all_of(std::span(pids.u2_UserPid).first(pids.u1_UserPidCount),
                               [](uint16_t pid) { return pid < kPidCount; });
}

// A switch of the pages is 0 or 1. Read elsewhere as "non-zero" or "is 1", another value would mean two
// things at once.
bool HasPlainSwitches(const _QUELDO_CONFIG_t& config) {
    const _QUELDO_SETTINGS_DISPLAY_Config_t& display = config.display;
    const _QUELDO_RECORD_Config_t& record = config.record;
    // A switch missing from this list would pass a load with a value such as 2. Those of the TR
    // checks are listed in the tables behind HasPlainTrSwitches instead.
    const int32_t switches[] = {config.s4_FileLoopback,
                                display.s4_AnalyzeOtherSI,
                                display.s4_AutoSelectProgram,
                                display.s4_Deinterlace,
                                display.s4_DecimalNumbers,
                                record.s4_TsRecord,
                                record.s4_TsRecordTimeLimitOn,
                                record.s4_TsRecordSizeLimitOn,
                                record.s4_LogEnable,
                                record.s4_LogSystem,
                                record.s4_LogTableUpdate,
                                record.s4_LogMinorTableUpdate,
                                record.s4_LogTr,
                                record.s4_EventRecordEnable,
                                config.pids.s4_PidNumberStyle};
    return std::ranges::all_of(switches, [](int32_t value) { return value == 0 || value == 1; }) &&
           HasPlainTrSwitches(config.tr);
}

bool IsSound(const _QUELDO_CONFIG_t& config) {
    using Speed = _QUELDO_INPUT_FILE_SPEED_e;
    // Enum fields come straight from the file and can hold numbers without an enumerator, hence
    // the ranges. The switches are tested before HasAcceptedLimits, which depends on them to know
    // which limits count.
    return UpTo(config.s4_AnalyzeMode, _QUELDO_ANALYZE_MODE_e::Isdb) &&
           (config.s4_FileSpeed == Speed::RealTime || config.s4_FileSpeed == Speed::Max) &&
           UpTo(config.s4_InputPort, _QUELDO_INPUT_PORT_e::Rf) &&
           UpTo(config.s4_HW_TSIn_Port, _QUELDO_INPUT_HW_TS_INPUT_e::Smpte310M) &&
           UpTo(config.s4_HW_TSOut_Port, _QUELDO_INPUT_HW_TS_OUTPUT_e::Smpte310M) &&
           UpTo(config.tr.s4_Profile, _QUELDO_TR101290_PROFILE_e::User) &&
           config.display.s4_RefreshSec >= 1 && config.display.s4_RefreshSec <= 10 &&
           UpTo(config.display.s4_HevcDecodeMode, 3) && HasSoundRfSettings(config) &&
           HasSoundPids(config.pids) && IsTerminated(config.sz_FilePath) &&
           IsTerminated(config.record.sz_TsRecordPath) && IsTerminated(config.record.sz_LogPath) &&
           IsTerminated(config.record.sz_EventRecordPath) && HasPlainSwitches(config) &&
           HasAcceptedLimits(config);
}

// Only a plain file: a pipe or a device in its place would hold the start for ever.
std::optional<ConfigFile> ReadConfigFile(const char* name) {
    // Without O_NONBLOCK, opening a pipe that has no writer would wait, before fstat could tell
    // what it is. As fstat asks about the open descriptor, the file judged is the one that is
    // read.
    const FileDescriptor file(::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat facts {};
    if (!file.IsOpen() || ::fstat(file.Number(), &facts) != 0 || !S_ISREG(facts.st_mode)) return std::nullopt;
    ConfigFile content{};
    auto* bytes = reinterpret_cast<char*>(&content);
    size_t size = 0;
    // A read may deliver fewer bytes than asked for or be interrupted by a signal, so it is
    // repeated until the struct is full. A count of 0 is the end of a file that is too short.
    // Bytes after the struct are not looked at.
    while (size < sizeof content) {
        const ssize_t count = ::read(file.Number(), bytes + size, sizeof content - size);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return std::nullopt;
        size += static_cast<size_t>(count);
    }
    return content;
}

}  // namespace

std::optional<_QUELDO_CONFIG_t> LoadConfig(BoardVariant board) {
    std::optional<ConfigFile> file = ReadConfigFile(FileName(board));
    if (!file || file->crc != Crc32Mpeg2(BytesOf(file->config)) || !IsSound(file->config))
        return std::nullopt;
    // No other board has an SMPTE-310M input.
    if (board != BoardVariant::UsReceiver) file->config.s4_HW_TSIn_Port = _QUELDO_INPUT_HW_TS_INPUT_e::Asi;
    return file->config;
}

std::error_code SaveConfig(_QUELDO_CONFIG_t config, BoardVariant board) {
    // The parameter is a copy, so the caller keeps its path and bitrate.
    config.sz_FilePath = {};
    config.u4_FileBitrate = 0;
    // A caller may have set other values than those of the dialogs. They are saved as what the engine made
    // of them, which a load takes.
    using Speed = _QUELDO_INPUT_FILE_SPEED_e;
    if (config.s4_FileSpeed != Speed::RealTime) config.s4_FileSpeed = Speed::Max;
    // Only 1 counts as on: a value of 5 is saved as 0, not as 1.
    config.s4_FileLoopback = config.s4_FileLoopback == 1 ? 1 : 0;
    config.record.s4_TsRecord = config.record.s4_TsRecord == 1 ? 1 : 0;
    // The CRC has to be taken after the changes above, or the next load would refuse the file.
    const ConfigFile file{config, Crc32Mpeg2(BytesOf(config))};
    return ReplaceFile(FileName(board), BytesOf(file));
}

std::string SaveFailureText(BoardVariant board, std::error_code error) {
    return fmt::format("The settings cannot be saved in {}: {}", FileName(board), error.message());
}

}  // namespace strevan
