// The device library's facade: finds the boards, opens one, streams through it and tunes its receiver.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "kvt_types.h"
#include "receiver_types.h"

// All objects of this class share one hardware state. Unless it says otherwise, an operation returns
// KVT_OK or a code of kvt_types.h, and KVT_NOT_OPEN without an open board. The class takes no lock: one
// thread may stream while another uses the receiver, but nothing may run beside opening and closing.
class KVT_API CKvtAPI {
public:
    static constexpr int32_t MAX_DEVICES = 4;
    // The least sizes of the callers' text buffers.
    static constexpr uint32_t DEVICE_PATH_SIZE = 255;
    static constexpr uint32_t SERIAL_NUM_SIZE = 16;

    static constexpr int32_t USER_DATA_SIZE = 1024;
    static constexpr uint32_t WRITE_SIZE_ETI = 6144;
    static constexpr uint32_t WRITE_SIZE_TS = 613632;
    // Board types 2 and 3 are read in whole units of this.
    static constexpr uint32_t READ_SIZE_TS = 524288;

    CKvtAPI();
    // Leaves an open board open.
    ~CKvtAPI();

    KVT_ApiVersion_u GetApiVersion() const;
    const char* GetApiVersionString() const;
    uint32_t GetDriverVersion(KVT_DriverVersion_u* version);

    // ---- Devices

    // 0 to MAX_DEVICES, or KVT_ENUMERATION_FAILED, which is no count. Fills the list that `index` means.
    int32_t CountDevice();
    uint32_t GetDevicePath(int32_t index, char* path) const;
    // A board of an unsupported type gives KVT_UNSUPPORTED and stays open.
    uint32_t OpenDevice(int32_t index);
    uint32_t CloseDevice();
    bool CheckDevice() const;
    // KVT_NOT_OPEN, which is no index, when no board is open.
    int32_t GetDeviceIndex() const;
    // Opens the board for the call. While one is open, that one answers whatever the index.
    uint32_t PumpGetID(int32_t index, KVT_PumpID_u* id);
    uint32_t PumpGetID(KVT_PumpID_u* id);

    // Nine characters and a zero.
    uint32_t GetSerialNum(char* text);
    // Of a board that nobody holds open.
    uint32_t GetSerialNum(int32_t index, char* text);
    uint32_t EEPROM_LoadUserData(int32_t index, uint8_t* buffer, int32_t count);
    uint32_t EEPROM_SaveUserData(int32_t index, const uint8_t* buffer, int32_t count);

    // ---- The pump: the FIFO between the host and the board's ports. Rates are in bit/s, sizes in bytes.

    uint32_t PumpSetMode(KVT_PumpMode_e mode, bool conversion, KVT_TS_Format_e first, KVT_TS_Format_e second);
    uint32_t PumpGetMode(KVT_PumpMode_e* mode, bool* conversion, KVT_TS_Format_e* first,
                         KVT_TS_Format_e* second);
    uint32_t PumpSetState(KVT_PumpState_e state);
    uint32_t PumpGetState(KVT_PumpState_e* state);
    uint32_t PumpSetControl(bool control0, bool control1, bool control2, bool control3);
    uint32_t PumpGetControl(bool* control0, bool* control1, bool* control2, bool* control3, bool* statusA,
                            bool* statusB);

    uint32_t PumpSetRawRate(uint32_t rate);
    uint32_t PumpGetRawRate(uint32_t* rate);
    uint32_t PumpSetConvRate(uint32_t rate);
    uint32_t PumpGetConvRate(uint32_t* rate);
    uint32_t PumpGetRxRate(uint32_t* rate);
    uint32_t PumpGetMinSrcRate(uint32_t* rate) const;
    uint32_t PumpGetMaxSrcRate(uint32_t* rate) const;
    uint32_t PumpGetMinConvRate(uint32_t* rate) const;
    uint32_t PumpGetMaxConvRate(uint32_t* rate) const;
    uint32_t PumpGetMinSymRate(uint32_t* rate) const;
    uint32_t PumpGetMaxSymRate(uint32_t* rate) const;

    uint32_t PumpGetHwBuffSize(uint32_t* size) const;
    // `second` may be null. Board types 2 and 3 have an input FIFO of its own, whose level it receives.
    uint32_t PumpGetHwBuffUsed(uint32_t* used, uint32_t* second);
    // Small writes wait on the host until more than 512 KiB have gathered.
    uint32_t PumpGet_DmaOut_SwBuffUsed(uint32_t* used) const;
    uint32_t GetFreeSizeOfBuffer(uint32_t* free);
    bool Pump_DMA_Q_IsFree() const;
    uint32_t PumpGetTxBuffUnderRun(int32_t* count);
    uint32_t PumpGetRxBuffUnderRun(int32_t* count);

    uint32_t PumpRead(uint8_t* buffer, uint32_t length, uint32_t* got);
    uint32_t PumpWrite(const uint8_t* data, uint32_t length, uint32_t* taken, bool scrambled);

    // ---- The receiver. The order is: count, initialise a standard, set it up and tune, read the status.

    uint32_t KorvatAPlus_Tuner_PowerDetect();
    // 1 when the board has a supported front end, else 0.
    int32_t KorvatAPlus_Tuner_CountDevice();
    uint32_t KorvatAPlus_Tuner_Standard_Initialize(KVT_TunerStandard_e standard,
                                                   KvtAPlus_SpectrumInverted_t spectrum);
    uint32_t KorvatAPlus_Tuner_Get_Standard(KVT_TunerStandard_e* standard) const;
    // Succeeds without a lock too: only the status tells.
    uint32_t KorvatAPlus_Tuner_SetFreq(uint32_t hz);
    uint32_t KorvatAPlus_Tuner_GetFreq(uint32_t* hz);
    uint32_t KorvatAPlus_Tuner_GetFreqSpec(uint32_t* minHz, uint32_t* maxHz);
    uint32_t KorvatAPlus_Tuner_GetTemperature(int8_t* degrees);

    uint32_t KorvatAPlus_Input_SetPath(_KvtAPlus_RxPath_e path);
    uint32_t KorvatAPlus_Input_GetPath(_KvtAPlus_RxPath_e* path);
    uint32_t KorvatAPlus_Input_SetPortType(_KvtAPlus_PortType_e type);
    uint32_t KorvatAPlus_Input_GetPortType(_KvtAPlus_PortType_e* type);
    uint32_t KorvatAPlus_Output_SetPortType(_KvtAPlus_PortType_e type);
    uint32_t KorvatAPlus_Output_GetPortType(_KvtAPlus_PortType_e* type);
    uint32_t KorvatAPlus_Input_ASI_SMPTE_GetLock(bool* locked);
    uint32_t KorvatAPlus_Output_is_SMPTE_SetPLL(_KvtAPlus_SMPTE_PLLType_e preset);

    // 8VSB, 64QAM and 256QAM
    uint32_t KorvatAPlus_Tuner_GetSyncLock(bool* locked);
    uint32_t KorvatAPlus_Tuner_GetSNR(double* db);
    uint32_t KorvatAPlus_Tuner_GetRSSI(int32_t* dbm);
    uint32_t KorvatAPlus_Tuner_GetRFSignalCondition(_KvtAPlus_RFSignalCondition_e* condition);
    uint32_t KorvatAPlus_Tuner_GetPacketErrCounts(uint16_t* count);
    uint32_t KorvatAPlus_Tuner_GetFreqOffset(float* hz);
    uint32_t KorvatAPlus_Tuner_GetDCValue(uint8_t* value);
    uint32_t KorvatAPlus_Tuner_GetIntMode(uint8_t* i, uint8_t* j);
    uint32_t KorvatAPlus_Tuner_GetCarrierRecoveryLock(bool* locked);
    uint32_t KorvatAPlus_Tuner_GetTimingRecoveryLock(bool* locked);
    uint32_t KorvatAPlus_Tuner_GetFECLock(bool* first, bool* second, bool* third);
    // Constellation points, -512 to 511.
    uint32_t KorvatAPlus_Tuner_GetScat(int16_t* i, int16_t* q);
    uint32_t KorvatAPlus_Tuner_GetScatNCnts(int32_t count, int16_t* i, int32_t iBytes, int16_t* q,
                                            int32_t qBytes);

    // DVB-T, T2, C and C2. Each setter also locks, at the frequency that was set last.
    uint32_t KorvatAPlus_Set_Demod_DVB_T(int32_t bandwidthHz, int32_t stream);
    uint32_t KorvatAPlus_Set_Demod_DVB_T2(int32_t bandwidthHz, int32_t plpId, int32_t lockMode);
    uint32_t KorvatAPlus_Set_Demod_DVB_C(uint32_t symbolRate, int32_t constellation);
    uint32_t KorvatAPlus_Set_Demod_DVB_C2(int32_t dataSliceId, int32_t plpId);
    uint32_t KorvatAPlus_Set_Select_PLP_DVB_T2(int32_t plpId);
    uint32_t KorvatAPlus_Get_Status_DVB_T(_KvtAPlus_Status_DVB_T_* status);
    uint32_t KorvatAPlus_Get_Status_DVB_T2(_KvtAPlus_Status_DVB_T2_* status);
    uint32_t KorvatAPlus_Get_Status_DVB_C(_KvtAPlus_Status_DVB_C_* status);
    uint32_t KorvatAPlus_Get_Status_DVB_C2(_KvtAPlus_Status_DVB_C2_* status);
    uint32_t KorvatAPlus_Get_PlpInfo_DVB_T2(int32_t plpIndex, _KvtAPlus_PlpInfo_DVB_T2_* info);
    uint32_t KorvatAPlus_Get_TxID_DVB_T2(_KvtAPlus_TxID_DVB_T2_* id);
    uint32_t KorvatAPlus_Get_SysInfo_DVB_C2(_KvtAPlus_SysInfo_DVB_C2_* info);
    uint32_t KorvatAPlus_Get_DsInfo_DVB_C2(int32_t dataSliceIndex, _KvtAPlus_DsInfo_DVB_C2_* info);
    uint32_t KorvatAPlus_Get_PlpInfo_DVB_C2(int32_t dataSliceIndex, int32_t plpIndex,
                                            _KvtAPlus_PlpInfo_DVB_C2_* info);
    // Reads one command from standard input and runs it.
    uint32_t KorvatAPlus_Console_TestForEU();

private:
    enum class Tuner { None, Si2176, Si2177 };
    enum class Demodulator { None, VsbQam, Si2164 };

    static bool IsDeviceIndex(int32_t index) { return index >= 0 && index < MAX_DEVICES; }
    uint32_t OpenHandle(int32_t index);
    // Opens another board for the time of one operation.
    uint32_t WithBoard(int32_t index, const std::function<uint32_t()>& operation);
    uint32_t StartFirstModulator();
    uint32_t StartSecondModulator();

    // Which set of pump registers the open board has; neither for an unsupported type.
    bool IsFirstGeneration() const;
    bool IsSecondGeneration() const;
    uint32_t CheckPump() const;
    uint32_t SetFirstGenerationMode(KVT_PumpMode_e mode, bool conversion, KVT_TS_Format_e first,
                                    KVT_TS_Format_e second);
    uint32_t SetSecondGenerationMode(KVT_PumpMode_e mode, bool conversion, KVT_TS_Format_e first,
                                     KVT_TS_Format_e second);
    uint32_t SetSecondGenerationState(KVT_PumpState_e state);
    uint32_t ReprogramRates();
    uint32_t ReadFifoLevel(uint32_t* bytes);
    KVT_TS_Format_e RawRateFormat() const;

    bool HasUsFrontEnd() const;
    bool HasEuFrontEnd() const;
    bool HasStandard() const;
    uint32_t CheckOpen(bool supported) const;
    uint32_t CheckFrontEnd(bool supported);
    uint32_t CheckUsStandard(KVT_TunerStandard_e first = KVT_TUNER_8VSB,
                             KVT_TunerStandard_e last = KVT_TUNER_256QAM);
    uint32_t CheckEuStandard(KVT_TunerStandard_e standard);
    template <class T>
    uint32_t ReadControlBit(uint32_t bit, T* set);
    uint32_t SetPortType(uint32_t bit, _KvtAPlus_PortType_e type);

    std::array<std::string, MAX_DEVICES> paths_;
    int32_t deviceIndex_ = -1;
    KVT_Handle handle_ = KVT_NO_HANDLE;
    KVT_PumpID_u boardId_{};

    KVT_PumpMode_e pumpMode_ = KVT_PUMP_PLAY;
    KVT_PumpState_e pumpState_ = KVT_PUMP_FLUSH;
    KVT_TS_Format_e firstFormat_ = KVT_TS_204;
    KVT_TS_Format_e secondFormat_ = KVT_TS_188;
    bool conversion_ = true;
    KVT_BroadcastType_e broadcastType_ = KVT_BC_NONE;
    uint32_t rawRate_ = 0;
    uint32_t convertedRate_ = 0;

    uint32_t tunerHz_ = 689'000'000;
    Tuner tuner_ = Tuner::None;
    Demodulator demodulator_ = Demodulator::None;
    KVT_TunerStandard_e standard_ = KVT_TUNER_NONE;
};
