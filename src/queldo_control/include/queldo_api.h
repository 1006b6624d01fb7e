// The analysis engine, as libQueldo_Control.so exports it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "queldo_control/include/bitrates.h"
#include "queldo_control/include/config.h"
#include "queldo_control/include/engine_host.h"
#include "queldo_control/include/events.h"
#include "queldo_control/include/export.h"
#include "queldo_control/include/histories.h"
#include "queldo_control/include/rf_status.h"
#include "queldo_control/include/status.h"
#include "queldo_control/include/table_history.h"
#include "queldo_control/include/tr_records.h"
#include "queldo_control/include/units.h"

// The engine keeps no programme guide.
struct _EPG_TOTAL_t_ {};

// BootInit comes first. Results are 0 for done and 1 for refused or failed.
//
// One thread, the owner's, makes the calls; only those marked "any thread" may come from others.
//
// A getter returns the owner's own copy of a record. Its address holds while this object lives, and the
// engine's threads never touch it, so it is read without a lock. Calling the getter again brings the copy
// up to date, which ends references into its vectors.
class QUELDO_API CQueldoAPI {
public:
    CQueldoAPI();
    // Stops, and saves the configuration.
    ~CQueldoAPI();
    CQueldoAPI(const CQueldoAPI&) = delete;
    CQueldoAPI& operator=(const CQueldoAPI&) = delete;

    // Opens the board and loads its configuration file from the working directory. `host` outlives this
    // object.
    uint32_t BootInit(EngineHost* host);

    // Starts a run with empty records, or resumes a paused one.
    uint32_t Play();
    // Only a running file pauses.
    uint32_t Pause();
    // On return the threads have ended and EV_STOP has been posted. The end of a file stops by itself.
    uint32_t Stop();
    // Toggles the TS recording.
    uint32_t Record();
    int Check_All_Thread_Is_Stoped();
    void ClearAlarms();

    // These three are refused unless stopped.
    uint32_t Set_Input_Port(_QUELDO_INPUT_PORT_e port);
    uint32_t Set_Anal_Mode(_QUELDO_ANALYZE_MODE_e mode);
    uint32_t Set_Output_Port(_QUELDO_INPUT_HW_TS_OUTPUT_e port);

    // The settings of an input take effect when it starts.
    // Finds the file's packet size and bit rate, and puts the start location to 0.
    uint32_t Set_File_Path(const std::filesystem::path& path);
    void Set_File_AverageBitrate(uint32_t bitsPerSecond);
    void Set_File_StartLoc(int64_t offset);
    void Set_File_Input_Speed(_QUELDO_INPUT_FILE_SPEED_e speed);
    void Set_File_Input_Loopback(int loop);
    void Set_HW_RF_Freq_US(_QUELDO_INPUT_HW_RF_DEMOD_SEL_US_e demodulator,
                           _QUELDO_INPUT_HW_RF_SOURCE_e source, uint32_t frequencyOrChannel,
                           QUELDO_INPUT_HW_RF_Spectrum_e spectrum);
    void Set_HW_RF_Freq_EU(_QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e demodulator,
                           _QUELDO_INPUT_HW_RF_SOURCE_e source, uint32_t frequencyOrChannel,
                           QUELDO_INPUT_HW_RF_Spectrum_e spectrum, const _QUELDO_INPUT_HW_RF_DVB_T_t* dvbT,
                           const _QUELDO_INPUT_HW_RF_DVB_T2_t* dvbT2, const _QUELDO_INPUT_HW_RF_DVB_C_t* dvbC,
                           const _QUELDO_INPUT_HW_RF_DVB_C2_t* dvbC2);
    void Set_HW_TSIn_Port(_QUELDO_INPUT_HW_TS_INPUT_e port);
    void Set_IP_DeviceNum(uint8_t adapter);
    // `address` is four bytes.
    void Set_IP_DestIP_DestPort(const uint8_t* address, uint16_t port);

    // Takes the blocks that are not null; they hold from the next pass on.
    void Set_Config(const _QUELDO_RECORD_Config_t* record, const _QUELDO_TR_Config_t* tr,
                    const _QUELDO_SETTINGS_DISPLAY_Config_t* display,
                    const _QUELDO_SETTINGS_PID_Config_t* pids);
    static void Default_Load_Config(_QUELDO_CONFIG_t* config);
    // Any profile but DVB gives the ATSC values.
    static void Get_Default_Load_TR_Config_Profile(_QUELDO_TR101290_PROFILE_e profile,
                                                   _QUELDO_TR_Config_t* tr);

    // Either getter brings both copies up to date, as do all the calls above and Update_Table_ES_GUIAccess.
    const _QUELDO_CONFIG_t* Get_Config();
    const _QUELDO_STATUS_t* Get_Status();
    // Why no board was opened at boot, in words for the user; empty when there is nothing more to say.
    std::string Get_Device_Fault();

    // Any thread. Sets the board up from the configuration; each step is taken when its flag is 1.
    void RF_Play_Ready(int tune, int initialiseStandard, int applyDemodulator, int setInputPath);
    // Any thread. A sample of either receiver board, which the status keeps as its lock, MER and level;
    // without a board, or on a failure, nothing is written.
    void RF_Get_Info_Status_US(int32_t* lock, double* merDb, int32_t* powerDbm);
    // Any thread. The EU board only; the first is of the configured standard.
    void RF_Get_Info_Status_EU(RfStatusEu* status);
    void Get_Status_DVB_T2_PlpInfo(int index, _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_* plp);
    void Get_Status_DVB_T2_TxID(_QUELDO_INPUT_HW_RF_EU_TxID_DVB_T2_* txId);
    void Get_Status_DVB_C2_SysInfo(_QUELDO_INPUT_HW_RF_EU_SysInfo_DVB_C2_* system);
    void Get_Status_DVB_C2_DsInfo(int slice, _QUELDO_INPUT_HW_RF_EU_DsInfo_DVB_C2_* info);
    void Get_Status_DVB_C2_PlpInfo(int slice, int index, _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_C2_* plp);

    // A slot, 0 to 499, of the ring of the latest events.
    const _EventLogUnit_t* GetEventUnit(uint32_t slot);

    // Takes the copy of the unit store that the next two read.
    void Update_Table_ES_GUIAccess();
    // Hands out each unit's flags once.
    uint32_t Get_Table_ES_Unit_Info(_TABLE_ES_Info_t* info);
    // Never null: an index without a unit gives an empty one. Valid until the next Update_Table_ES_GUIAccess.
    const _TABLE_ES_Data_Unit_t* Get_Table_ES_Unit_Data(uint32_t index);

    // The store that keeps this table_id among others: the PSI's for 0x00 to 0x03, 0x74, 0xFC and 0x80 to
    // 0x8F, else that of the analysis mode (MPEG2: the PSI's; ISDB: null).
    const _TABLE_HISTORY_INFORMATION_t_* Get_TableHistory_TableInfo(uint8_t tableId);
    // Looks in the copy that Get_TableHistory_TableInfo made; null when it is not there. `length` may be
    // null.
    const uint8_t* Get_TableHistory_SectionByte(uint8_t tableId, uint32_t bufferIndex, uint16_t* length);

    const TS_BITRATE_Total_u* get_BTR_Info();
    // What the PSI alone says of the PID.
    _PID_Property_t_ Get_PID_Property_By_TotalInfo(uint16_t pid);

    const _TR_101290_t* Get_TR_data();
    const _TR_101290_ETC_t* Get_TR_Etc_data();
    const _TR_101290_ETC_HISTORY_t* Get_RF_History();

    // Null when there is no such history now. Each key has a copy of its own.
    // From the first section of a table to that of its next copy. The extension is the table's for a PMT and
    // for 0x40 to 0x6F, else 0; without it, the first such table.
    const _TABLE_REPETITION_Unit_t_* Get_TableRepetition(uint16_t pid, uint8_t tableId);
    const _TABLE_REPETITION_Unit_t_* Get_TableRepetition(uint16_t pid, uint8_t tableId, uint32_t extension);
    // From any section of this table_id to the next. The extension is not used.
    const _TABLE_REPETITION_Unit_t_* Get_SectionRepetition(uint16_t pid, uint8_t tableId);
    const _TABLE_REPETITION_Unit_t_* Get_SectionRepetition(uint16_t pid, uint8_t tableId, uint32_t extension);
    const _PCR_HISTORY_REPETITION_t_* Get_PCR_Repetition(uint16_t programNumber, uint16_t pcrPid);
    const _PCR_HISTORY_ACCURACY_t_* Get_PCR_Accuracy(uint16_t programNumber, uint16_t pcrPid);
    const _PTS_HISTORY_REPETITION_t_* Get_PTS_Repetition(uint16_t programNumber, uint16_t pid);
    const _PCR_PTS_HISTORY_REPETITION_t_* Get_PTS_PCR_Diff(uint16_t programNumber, uint16_t pid);

    // Empties the preview feed and fills it from now on with this program; an unknown one feeds nothing.
    // `captions` is written only when a video stream of the program has caption information.
    void Set_PlayBackProgram(uint16_t programNumber, uint16_t pmtPid,
                             const _CC_INFORMATION_UNIT_t** captions);
    // Any thread. Takes at most 2 MiB, without waiting for more.
    int32_t Get_PlayBackData(char* buffer, int32_t size);
    // Any thread. The bytes that wait; -1 unless running.
    int32_t Check_PlayBackDataSize();

    const _EPG_TOTAL_t_* Get_EPG();
    void EPG_Update() {}
    void STT_Update() {}

private:
    struct State;
    std::unique_ptr<State> state_;
};
