// The commands and settings of CQueldoAPI, and its operations on the receiver and the preview feed.
#include "queldo_control/config/defaults.h"
#include "queldo_control/facade_state.h"

using namespace strevan;

CQueldoAPI::CQueldoAPI() = default;
CQueldoAPI::~CQueldoAPI() = default;

uint32_t CQueldoAPI::BootInit(EngineHost* host) {
    if (state_) return 1;
    state_ = std::make_unique<State>(host);
    return state_->Finish(state_->engine.Boot());
}

uint32_t CQueldoAPI::Play() {
    const bool starts = state_->engine.IsIdle();
    const bool succeeded = state_->engine.Play();
    if (starts && succeeded && !state_->units.data.empty())
        state_->retiredUnits = std::exchange(state_->units, {});
    return state_->Finish(succeeded);
}

uint32_t CQueldoAPI::Pause() {
    return state_->Finish(state_->engine.Pause());
}

uint32_t CQueldoAPI::Stop() {
    state_->engine.Stop();
    return state_->Finish(true);
}

uint32_t CQueldoAPI::Record() {
    state_->Configure(
        [](auto& config) { config.record.s4_TsRecord = config.record.s4_TsRecord == 1 ? 0 : 1; });
    return 0;
}

int CQueldoAPI::Check_All_Thread_Is_Stoped() {
    const bool isIdle = state_->engine.IsIdle();
    state_->RefreshSettings();
    return isIdle ? 1 : 0;
}

void CQueldoAPI::ClearAlarms() {
    state_->engine.Lock()->analysis->ClearAlarms();
    state_->RefreshSettings();
}

uint32_t CQueldoAPI::Set_Input_Port(_QUELDO_INPUT_PORT_e port) {
    return state_->ConfigureIfStopped([&](auto& config) { config.s4_InputPort = port; });
}

uint32_t CQueldoAPI::Set_Anal_Mode(_QUELDO_ANALYZE_MODE_e mode) {
    return state_->ConfigureIfStopped([&](auto& config) { config.s4_AnalyzeMode = mode; });
}

uint32_t CQueldoAPI::Set_Output_Port(_QUELDO_INPUT_HW_TS_OUTPUT_e port) {
    return state_->ConfigureIfStopped([&](auto& config) { config.s4_HW_TSOut_Port = port; });
}

uint32_t CQueldoAPI::Set_File_Path(const std::filesystem::path& path) {
    return state_->Finish(state_->engine.ChooseFile(path));
}

void CQueldoAPI::Set_File_AverageBitrate(uint32_t bitsPerSecond) {
    state_->Configure([&](auto& config) { config.u4_FileBitrate = bitsPerSecond; });
}

void CQueldoAPI::Set_File_StartLoc(int64_t offset) {
    state_->engine.SetStartPosition(offset);
    state_->RefreshSettings();
}

void CQueldoAPI::Set_File_Input_Speed(_QUELDO_INPUT_FILE_SPEED_e speed) {
    state_->Configure([&](auto& config) { config.s4_FileSpeed = speed; });
}

void CQueldoAPI::Set_File_Input_Loopback(int loop) {
    state_->Configure([&](auto& config) { config.s4_FileLoopback = loop; });
}

void CQueldoAPI::Set_HW_RF_Freq_US(_QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e demodulator,
                                   _QUELDO_INPUT_HW_RF_SOURCE_e source, uint32_t frequencyOrChannel,
                                   QUELDO_INPUT_HW_RF_Spectrum_e spectrum) {
    state_->Configure([&](auto& config) {
        config.s4_RF_DemodSel_US = demodulator;
        config.s4_RF_Source = source;
        config.u4_RF_FreqOrChannel = frequencyOrChannel;
        config.s4_RF_Spectrum = spectrum;
    });
}

void CQueldoAPI::Set_HW_RF_Freq_EU(_QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e demodulator,
                                   _QUELDO_INPUT_HW_RF_SOURCE_e source, uint32_t frequencyOrChannel,
                                   QUELDO_INPUT_HW_RF_Spectrum_e spectrum,
                                   const _QUELDO_INPUT_HW_RF_DVB_T_t* dvbT,
                                   const _QUELDO_INPUT_HW_RF_DVB_T2_t* dvbT2,
                                   const _QUELDO_INPUT_HW_RF_DVB_C_t* dvbC,
                                   const _QUELDO_INPUT_HW_RF_DVB_C2_t* dvbC2) {
    state_->Configure([&](auto& config) {
        config.s4_RF_DemodSel_EU = demodulator;
        config.s4_RF_Source = source;
        config.u4_RF_FreqOrChannel = frequencyOrChannel;
        config.s4_RF_Spectrum = spectrum;
        config.dvbT = *dvbT;
        config.dvbT2 = *dvbT2;
        config.dvbC = *dvbC;
        config.dvbC2 = *dvbC2;
    });
}

void CQueldoAPI::Set_HW_TSIn_Port(_QUELDO_INPUT_HW_TS_INPUT_e port) {
    state_->Configure([&](auto& config) { config.s4_HW_TSIn_Port = port; });
}

void CQueldoAPI::Set_IP_DeviceNum(uint8_t adapter) {
    state_->Configure([&](auto& config) { config.u1_IP_DeviceNum = adapter; });
}

void CQueldoAPI::Set_IP_DestIP_DestPort(const uint8_t* address, uint16_t port) {
    state_->Configure([&](auto& config) {
        std::copy_n(address, config.u1_IP_DestAddr.size(), config.u1_IP_DestAddr.begin());
        config.u2_IP_DestPort = port;
    });
}

void CQueldoAPI::Set_Config(const _QUELDO_RECORD_Config_t* record, const _QUELDO_TR_Config_t* tr,
                            const _QUELDO_SETTINGS_DISPLAY_Config_t* display,
                            const _QUELDO_SETTINGS_PID_Config_t* pids) {
    state_->Configure([&](auto& config) {
        if (record != nullptr) config.record = *record;
        if (tr != nullptr) config.tr = *tr;
        if (display != nullptr) config.display = *display;
        if (pids != nullptr) config.pids = *pids;
    });
}

void CQueldoAPI::Default_Load_Config(_QUELDO_CONFIG_t* config) {
    *config = DefaultConfig();
}

void CQueldoAPI::Get_Default_Load_TR_Config_Profile(_QUELDO_TR101290_PROFILE_e profile,
                                                    _QUELDO_TR_Config_t* tr) {
    *tr = TrProfile(profile);
}

void CQueldoAPI::RF_Play_Ready(int tune, int initialiseStandard, int applyDemodulator, int setInputPath) {
    state_->engine.ConfigureBoard({.initialiseStandard = initialiseStandard == 1,
                                   .applyDemodulator = applyDemodulator == 1,
                                   .tune = tune == 1,
                                   .setPath = setInputPath == 1});
}

void CQueldoAPI::RF_Get_Info_Status_US(int32_t* lock, double* merDb, int32_t* powerDbm) {
    const auto sample = state_->engine.Board().Sample();
    if (!sample) return;
    // The status keeps the last reading, so that what is shown of the receiver while it is tuned, and
    // before the next run reads it again, is what it said.
    {
        const auto state = state_->engine.Lock();
        state->status.s4_Lock = sample->locked ? 1 : 0;
        state->status.f8_Mer = sample->merDb;
        state->status.s4_PowerDbm = sample->powerDbm;
    }
    *lock = sample->locked ? 1 : 0;
    *merDb = sample->merDb;
    *powerDbm = sample->powerDbm;
}

void CQueldoAPI::RF_Get_Info_Status_EU(RfStatusEu* status) {
    const auto standard = state_->engine.Lock()->config.s4_RF_DemodSel_EU;
    if (const auto read = state_->engine.Board().EuStatus(standard)) *status = *read;
}

void CQueldoAPI::Get_Status_DVB_T2_PlpInfo(int index, _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_* plp) {
    *plp = state_->engine.Board().T2PlpInfo(index);
}

void CQueldoAPI::Get_Status_DVB_T2_TxID(_QUELDO_INPUT_HW_RF_EU_TxID_DVB_T2_* txId) {
    *txId = {};
    state_->engine.Board().Call(&CKvtAPI::KorvatAPlus_Get_TxID_DVB_T2, txId);
}

void CQueldoAPI::Get_Status_DVB_C2_SysInfo(_QUELDO_INPUT_HW_RF_EU_SysInfo_DVB_C2_* system) {
    *system = {};
    state_->engine.Board().Call(&CKvtAPI::KorvatAPlus_Get_SysInfo_DVB_C2, system);
}

void CQueldoAPI::Get_Status_DVB_C2_DsInfo(int slice, _QUELDO_INPUT_HW_RF_EU_DsInfo_DVB_C2_* info) {
    *info = {};
    state_->engine.Board().Call(&CKvtAPI::KorvatAPlus_Get_DsInfo_DVB_C2, slice, info);
}

void CQueldoAPI::Get_Status_DVB_C2_PlpInfo(int slice, int index,
                                           _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_C2_* plp) {
    *plp = {};
    state_->engine.Board().Call(&CKvtAPI::KorvatAPlus_Get_PlpInfo_DVB_C2, slice, index, plp);
}

void CQueldoAPI::Set_PlayBackProgram(uint16_t programNumber, uint16_t pmtPid,
                                     const _CC_INFORMATION_UNIT_t** captions) {
    const auto state = state_->engine.Lock();
    const std::vector<ProgramInfo>& programs = state->analysis->tables.Programs();
    const auto program = std::ranges::find_if(programs, [&](const ProgramInfo& info) {
        return info.number == programNumber && info.pmtPid == pmtPid;
    });
    state_->engine.Playback().Select(program != programs.end() ? &*program : nullptr);
    if (program == programs.end() || program->captions.empty() || captions == nullptr) return;
    state_->captions = program->captions.back();
    *captions = &state_->captions;
}

int32_t CQueldoAPI::Get_PlayBackData(char* buffer, int32_t size) {
    const std::span bytes(reinterpret_cast<uint8_t*>(buffer), std::max(size, 0));
    return static_cast<int32_t>(state_->engine.Playback().Take(bytes));
}

int32_t CQueldoAPI::Check_PlayBackDataSize() {
    if (state_->engine.Lock()->status.s4_RunState != RunState::Running) return -1;
    return static_cast<int32_t>(state_->engine.Playback().Waiting());
}
