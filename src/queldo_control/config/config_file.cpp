#include "queldo_control/config/config_file.h"

#include <algorithm>
#include <bit>
#include <fstream>

#include "common/channel_plans.h"
#include "common/crc32.h"
#include "common/transport_stream.h"
#include "platform/output_file.h"
#include "queldo_control/config/accepted_limits.h"

namespace strevan {
namespace {

struct ConfigFile {
    _QUELDO_CONFIG_t config;
    uint32_t crc;
};
static_assert(sizeof(ConfigFile) == 2780 && std::endian::native == std::endian::little);

template <class Record>
ByteSpan BytesOf(const Record& record) {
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
    return Value{} <= value && value <= last;
}

bool IsTerminated(const QueldoText& text) {
    return std::ranges::count(text, u'\0') != 0;
}

bool HasSoundRfSettings(const _QUELDO_CONFIG_t& config) {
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
    return pids.u1_UserPidCount <= pids.kCapacity &&
           std::ranges::all_of(std::span(pids.u2_UserPid).first(pids.u1_UserPidCount),
                               [](uint16_t pid) { return pid < kPidCount; });
}

bool IsSound(const _QUELDO_CONFIG_t& config) {
    return UpTo(config.s4_AnalyzeMode, _QUELDO_ANALYZE_MODE_e::Isdb) &&
           UpTo(config.s4_InputPort, _QUELDO_INPUT_PORT_e::Rf) &&
           UpTo(config.s4_HW_TSIn_Port, _QUELDO_INPUT_HW_TS_INPUT_e::Smpte310M) &&
           UpTo(config.s4_HW_TSOut_Port, _QUELDO_INPUT_HW_TS_OUTPUT_e::Smpte310M) &&
           UpTo(config.tr.s4_Profile, _QUELDO_TR101290_PROFILE_e::User) &&
           config.display.s4_RefreshSec >= 1 && config.display.s4_RefreshSec <= 10 &&
           UpTo(config.display.s4_HevcDecodeMode, 3) && HasSoundRfSettings(config) &&
           HasSoundPids(config.pids) && IsTerminated(config.sz_FilePath) &&
           IsTerminated(config.record.sz_TsRecordPath) && IsTerminated(config.record.sz_LogPath) &&
           IsTerminated(config.record.sz_EventRecordPath) && HasAcceptedLimits(config);
}

}  // namespace

std::optional<_QUELDO_CONFIG_t> LoadConfig(BoardVariant board) {
    ConfigFile file{};
    if (!std::ifstream(FileName(board), std::ios::binary).read(reinterpret_cast<char*>(&file), sizeof file) ||
        file.crc != Crc32Mpeg2(BytesOf(file.config)) || !IsSound(file.config)) {
        return std::nullopt;
    }
    // No other board has an SMPTE-310M input.
    if (board != BoardVariant::UsReceiver) file.config.s4_HW_TSIn_Port = _QUELDO_INPUT_HW_TS_INPUT_e::Asi;
    return file.config;
}

bool SaveConfig(_QUELDO_CONFIG_t config, BoardVariant board) {
    config.sz_FilePath = {};
    config.u4_FileBitrate = 0;
    const ConfigFile file{config, Crc32Mpeg2(BytesOf(config))};
    return !ReplaceFile(FileName(board), BytesOf(file));
}

}  // namespace strevan
