// The device library's facade: finds the boards, opens one, streams through it, tunes its receiver
// and sets up its modulator.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "atsc_mh_types.h"
#include "cmmb_types.h"
#include "dvb_t2_types.h"
#include "kvt_path.h"
#include "kvt_types.h"
#include "modulator_types.h"
#include "receiver_types.h"
#include "rf_module.h"

class CModulatorBase;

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
    // After CountDevice: why there is no board that can be used, for the user; empty when the driver
    // has nothing to say.
    std::string GetDriverFault();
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

    // ---- The modulator of board types 1 to 3. The order is: ModulatorInit(), the RF, the standard's
    // parameters, then the pump. Frequencies are in Hz, rates in bit/s or symbols a second.

    uint32_t ModulatorInit(KVT_BroadcastType_e type);
    // Only swaps the FPGA image.
    uint32_t ModulatorSetBcType(KVT_BroadcastType_e type);
    uint32_t ModulatorGetBcType(KVT_BroadcastType_e* type);
    uint32_t ModulatorGetID(KVT_ModulatorID_u* id);
    uint32_t ModulatorGetPllStatus(bool* first, bool* second, bool* third);
    uint32_t ModulatorSetRF(uint32_t hz);
    uint32_t ModulatorGetRF(uint32_t* hz) const;
    uint32_t ModulatorGetRFMin(uint32_t* hz) const;
    uint32_t ModulatorGetRFMax(uint32_t* hz) const;
    // Board type 1 only.
    uint32_t ModulatorSetIF(uint32_t hz);
    uint32_t ModulatorGetIF(uint32_t* hz) const;

    // The C/N is in dB. The noise bandwidth, in MHz, is held to what the modulator can do.
    uint32_t AWGN_Set_CN(double& cn, double& bandwidth);
    uint32_t AWGN_ON_OFF(bool on);

    // ---- The RF modules behind the modulator. Levels are in 0.1 dBm.

    uint32_t AttenGetID(KVT_AttenuatorID_u* id);
    bool AttenGetExistence();
    // The second pointer may be null; only board types 2 and 3 write it.
    uint32_t AttenGetOutLevelMax(int16_t* max, int16_t* maxFrom1GHz);
    uint32_t AttenGetOutLevelMin(int16_t* min, int16_t* minFrom1GHz);
    uint32_t AttenGetFrequencyMax(uint32_t* hz);
    uint32_t AttenGetFrequencyMin(uint32_t* hz);
    uint32_t AttenSetOutLevel(int16_t level);
    uint32_t AttenGetOutLevel(int16_t* level);
    uint32_t AttenSetFrequency(uint32_t hz);
    // That of the modulator.
    uint32_t AttenGetFrequency(uint32_t* hz);
    uint32_t AttenGetTemperature(int8_t* degrees);
    uint32_t AttenSetOutSwitch(uint8_t on);
    uint32_t AttenGetOutSwitch(uint8_t* on);

    uint32_t UpConvGetID(KVT_UpConverterID_u* id);
    uint32_t UpConvGetTemperature(int8_t* degrees);
    uint32_t UpConvRfOutWatch(uint32_t* value);
    uint32_t UpConvVoltageWatch(uint32_t* value);

    // One of these two must have found the module before the S band or the L band can be used.
    uint32_t SkyBandGetID(KVT_SkyBandID_u* id);
    bool SkyBandGetExistence();
    uint32_t SkyBandGetOutLevelMax(int16_t* level) const;
    uint32_t SkyBandGetOutLevelMin(int16_t* level) const;
    uint32_t SkyBandGetFrequencySBandMax(uint32_t* hz) const;
    uint32_t SkyBandGetFrequencySBandMin(uint32_t* hz) const;
    uint32_t SkyBandGetFrequencyLBandMax(uint32_t* hz) const;
    uint32_t SkyBandGetFrequencyLBandMin(uint32_t* hz) const;

    // ---- Continuous wave

    uint32_t CW_SetLevel_20dBm();
    uint32_t CW_SetLevelCtrl(uint16_t level);
    uint32_t CW_GetLevelCtrl(uint16_t* level);
    uint16_t CW_GetLevelCtrl_20dBm() const;
    uint16_t CW_GetLevelCtrlMax() const;
    uint32_t CW_GetSymRate(uint32_t* rate);

    // ---- DVB-T and DVB-H

    uint32_t DVB_TH_SetBandWidth(uint8_t mhz);
    uint32_t DVB_TH_GetBandWidth(uint8_t* mhz);
    uint32_t DVB_TH_GetBitRate(uint32_t* rate) { return GetBitRate(rate); }
    uint32_t DVB_TH_GetSymRate(uint32_t* rate) { return GetSymRate(rate); }
    uint32_t DVB_TH_SetMode(bool cellIdEnable, KVT_DVB_TH_Interleaver_e interleaver, bool mpeFec,
                            bool timeSlicing, bool dvbH, KVT_DVB_TH_GuardInt_e guard,
                            KVT_DVB_TH_TxMode_e mode, KVT_DVB_TH_Constel_e constellation,
                            KVT_DVB_TH_CodeRate_e rate);
    uint32_t DVB_TH_GetMode(bool* cellIdEnable, KVT_DVB_TH_Interleaver_e* interleaver, bool* mpeFec,
                            bool* timeSlicing, bool* dvbH, KVT_DVB_TH_GuardInt_e* guard,
                            KVT_DVB_TH_TxMode_e* mode, KVT_DVB_TH_Constel_e* constellation,
                            KVT_DVB_TH_CodeRate_e* rate);
    uint32_t DVB_TH_SetCellIDEn(bool on) { return SetDvbThField(kCellIDEn, on); }
    uint32_t DVB_TH_GetCellIDEn(bool* on) { return GetDvbThField(kCellIDEn, on); }
    uint32_t DVB_TH_SetInterleaver(KVT_DVB_TH_Interleaver_e interleaver) {
        return SetDvbThField(kInterleaver, interleaver);
    }
    uint32_t DVB_TH_GetInterleaver(KVT_DVB_TH_Interleaver_e* interleaver) {
        return GetDvbThField(kInterleaver, interleaver);
    }
    uint32_t DVB_TH_SetMPE_FEC(bool on) { return SetDvbThField(kMPE_FEC, on); }
    uint32_t DVB_TH_GetMPE_FEC(bool* on) { return GetDvbThField(kMPE_FEC, on); }
    uint32_t DVB_TH_SetTimeSlicing(bool on) { return SetDvbThField(kTimeSlicing, on); }
    uint32_t DVB_TH_GetTimeSlicing(bool* on) { return GetDvbThField(kTimeSlicing, on); }
    uint32_t DVB_TH_SetDVBHEnable(bool on) { return SetDvbThField(kDVBHEnable, on); }
    uint32_t DVB_TH_GetDVBHEnable(bool* on) { return GetDvbThField(kDVBHEnable, on); }
    uint32_t DVB_TH_SetGuardInt(KVT_DVB_TH_GuardInt_e guard) { return SetDvbThField(kGuardInt, guard); }
    uint32_t DVB_TH_GetGuardInt(KVT_DVB_TH_GuardInt_e* guard) { return GetDvbThField(kGuardInt, guard); }
    uint32_t DVB_TH_SetTxMode(KVT_DVB_TH_TxMode_e mode) { return SetDvbThField(kTxMode, mode); }
    uint32_t DVB_TH_GetTxMode(KVT_DVB_TH_TxMode_e* mode) { return GetDvbThField(kTxMode, mode); }
    uint32_t DVB_TH_SetConstel(KVT_DVB_TH_Constel_e constellation) {
        return SetDvbThField(kConstel, constellation);
    }
    uint32_t DVB_TH_GetConstel(KVT_DVB_TH_Constel_e* constellation) {
        return GetDvbThField(kConstel, constellation);
    }
    uint32_t DVB_TH_SetCodeRate(KVT_DVB_TH_CodeRate_e rate) { return SetDvbThField(kCodeRate, rate); }
    uint32_t DVB_TH_GetCodeRate(KVT_DVB_TH_CodeRate_e* rate) { return GetDvbThField(kCodeRate, rate); }
    uint32_t DVB_TH_SetCellID(uint16_t id);
    uint32_t DVB_TH_GetCellID(uint16_t* id);

    // ---- DVB-C, J.83 Annex B and ATSC

    uint32_t DVB_C_SetConstel(KVT_DVB_C_Constel_e constellation);
    uint32_t DVB_C_GetConstel(KVT_DVB_C_Constel_e* constellation);
    uint32_t DVB_C_SetSymRate(uint32_t rate);
    uint32_t DVB_C_GetSymRate(uint32_t* rate);
    uint32_t DVB_C_SetBitRate(uint32_t rate);
    uint32_t DVB_C_GetBitRate(uint32_t* rate) { return GetBitRate(rate); }
    uint32_t DVB_C_GetBandWidth(uint32_t* hz) { return GetBandWidth(hz); }

    uint32_t QAM_B_SetMode(KVT_QAM_B_Constel_e constellation, KVT_QAM_B_Interleaving_e interleaving);
    uint32_t QAM_B_GetMode(KVT_QAM_B_Constel_e* constellation, KVT_QAM_B_Interleaving_e* interleaving);
    uint32_t QAM_B_SetConstel(KVT_QAM_B_Constel_e constellation);
    uint32_t QAM_B_GetConstel(KVT_QAM_B_Constel_e* constellation);
    uint32_t QAM_B_SetInterleaving(KVT_QAM_B_Interleaving_e interleaving);
    uint32_t QAM_B_GetInterleaving(KVT_QAM_B_Interleaving_e* interleaving);
    uint32_t QAM_B_GetSymRate(uint32_t* rate) { return DVB_C_GetSymRate(rate); }
    uint32_t QAM_B_GetBitRate(uint32_t* rate) { return GetBitRate(rate); }
    uint32_t QAM_B_GetBandWidth(uint32_t* hz) { return GetBandWidth(hz); }

    uint32_t ATSC_GetSymRate(uint32_t* rate) { return GetSymRate(rate); }
    uint32_t ATSC_GetBitRate(uint32_t* rate) { return GetBitRate(rate); }
    uint32_t ATSC_GetBandWidth(uint32_t* hz) { return GetBandWidth(hz); }

    // ---- DVB-S and DVB-S2: board types 2 and 3

    // Only QPSK exists.
    uint32_t DVB_S_SetConstel(KVT_DVB_S_Constel_e constellation);
    uint32_t DVB_S_GetConstel(KVT_DVB_S_Constel_e* constellation);
    uint32_t DVB_S_SetCodeRate(KVT_DVB_S_CodeRate_e rate);
    uint32_t DVB_S_GetCodeRate(KVT_DVB_S_CodeRate_e* rate);
    uint32_t DVB_S_SetSymRate(uint32_t rate);
    uint32_t DVB_S_GetSymRate(uint32_t* rate);
    uint32_t DVB_S_GetBitRate(uint32_t* rate);
    uint32_t DVB_S_GetBandWidth(uint32_t* hz);

    // The library reads the source file itself: PumpWrite() only drives it. A mode that does not carry
    // the source is refused with KVT_FAILED.
    uint32_t DVBS2_Initial();
    uint32_t DVBS2_ParseStream(const KVT_Path& path);
    // The symbol rate is in kS/s here.
    uint32_t DVBS2_SetParam(uint32_t symbolRate, KVT_DVB_S2_Constel_e constellation,
                            KVT_DVB_S2_CodeRate_e rate, bool pilots, KVT_DVB_S2_Alpha_e rollOff);
    uint32_t DVBS2_SetSymRate(uint32_t rate);
    uint32_t DVBS2_GetSymRate(uint32_t* rate) const;
    uint32_t DVBS2_SetConstellation(KVT_DVB_S2_Constel_e constellation);
    uint32_t DVBS2_GetConstellation(KVT_DVB_S2_Constel_e* constellation) const;
    uint32_t DVBS2_SetCodeRate(KVT_DVB_S2_CodeRate_e rate);
    uint32_t DVBS2_GetCodeRate(KVT_DVB_S2_CodeRate_e* rate) const;
    uint32_t DVBS2_SetRollOff(KVT_DVB_S2_Alpha_e rollOff);
    uint32_t DVBS2_GetRollOff(KVT_DVB_S2_Alpha_e* rollOff) const;
    uint32_t DVBS2_SetPilotInsertion(bool on);
    uint32_t DVBS2_GetPilotInsertion(bool* on) const;
    uint32_t DVBS2_GetSrcBitRate(uint32_t* rate) const;
    uint32_t DVBS2_GetOutBitRate(uint32_t* rate) const;
    uint32_t DVBS2_GetBandwidth(uint32_t* hz) { return DVB_S_GetBandWidth(hz); }
    uint32_t DVBS2_GetDmaSize(uint32_t* bytes) const;

    // ---- Analogue FM (board type 2) and HD Radio (board types 2 and 3)

    uint32_t Analog_FM_SetSymRate(uint32_t rate) { return DVB_S_SetSymRate(rate); }
    uint32_t Analog_FM_GetSymRate(uint32_t* rate) { return DVB_S_GetSymRate(rate); }
    uint32_t Analog_FM_GetBitRate(uint32_t* rate) { return DVB_S_GetBitRate(rate); }
    uint32_t Analog_FM_GetBandWidth(uint32_t* hz) { return DVB_S_GetBandWidth(hz); }
    uint32_t Analog_FM_SetArbRate(uint32_t value);
    uint32_t Analog_FM_GetArbRate(uint32_t* value);
    uint32_t Analog_FM_SetDevFactor(uint32_t value);
    uint32_t Analog_FM_GetDevFactor(uint32_t* value);
    uint32_t Analog_FM_SetDevTestValue(uint32_t value);
    uint32_t Analog_FM_GetDevTestValue(uint32_t* value);
    uint32_t Analog_FM_SetAwgn(uint32_t value);
    uint32_t Analog_FM_GetAwgn(uint32_t* value);
    uint32_t Analog_FM_SetArbBypassFlag(uint32_t value);
    uint32_t Analog_FM_GetArbBypassFlag(uint32_t* value);
    // These mean the same whole flag word as the two before.
    uint32_t Analog_FM_SetDevTestMode(uint32_t value) { return Analog_FM_SetArbBypassFlag(value); }
    uint32_t Analog_FM_GetDevTestMode(uint32_t* value) { return Analog_FM_GetArbBypassFlag(value); }
    uint32_t Analog_FM_SetInt2xBypassFlag(uint32_t value) { return Analog_FM_SetArbBypassFlag(value); }
    uint32_t Analog_FM_GetInt2xBypassFlag(uint32_t* value) { return Analog_FM_GetArbBypassFlag(value); }

    uint32_t Hdradio_SetSymRate(uint32_t rate) { return DVB_S_SetSymRate(rate); }
    uint32_t Hdradio_GetSymRate(uint32_t* rate) { return DVB_S_GetSymRate(rate); }
    uint32_t Hdradio_GetBitRate(uint32_t* rate) { return DVB_S_GetBitRate(rate); }
    uint32_t Hdradio_GetBandWidth(uint32_t* hz) { return DVB_S_GetBandWidth(hz); }
    uint32_t Hdradio_SetArbRate(uint32_t value);
    uint32_t Hdradio_GetArbRate(uint32_t* value);
    uint32_t Hdradio_SetFlags(uint32_t value);
    uint32_t Hdradio_GetFlags(uint32_t* value);
    uint32_t Hdradio_SetArbBypassFlag(bool on);
    uint32_t Hdradio_GetArbBypassFlag(bool* on);
    uint32_t Hdradio_SetInt2xBypassFlag(bool on);
    uint32_t Hdradio_GetInt2xBypassFlag(bool* on);

    // ---- The standards from here on need a channel coder on the host, which the library does not have.
    // They can be set up, but PumpSetState(KVT_PUMP_RUN) and PumpWrite() return KVT_UNSUPPORTED.

    // DVB-T2, after ModulatorInit(). A setter stores its value, and returns KVT_T2_INVALID for as long
    // as the parameters do not fit together; DVBT2_GetError() says why.
    uint32_t DVBT2_ParseStream(const KVT_Path& path, bool isT2Mi, bool replace);
    uint32_t DVBT2_SetBW(_DVBT2_BW_e bandwidth);
    uint32_t DVBT2_SetFFT(_DVBT2_FFT_SIZE_e fft);
    uint32_t DVBT2_SetGuardInterval(_DVBT2_GI_e guard);
    uint32_t DVBT2_SetL1MOD(_DVBT2_L1PostMod_e modulation);
    uint32_t DVBT2_SetPilotPattern(_DVBT2_PP_e pattern);
    uint32_t DVBT2_SetT2FramesPerSuperFrame(int count);
    uint32_t DVBT2_SetDataSymbolsN(int count);
    uint32_t DVBT2_SetSubSlicesN(int count);
    uint32_t DVBT2_SetBwtExt(bool extended);
    uint32_t DVBT2_SetT2SystemID(int id);
    uint32_t DVBT2_SetNetworkID(int id);
    uint32_t DVBT2_SetCellID(int id);
    uint32_t DVBT2_SetPlpMaxBlock(int plp, int count);
    uint32_t DVBT2_SetPlpMapping(int plp, _DVBT2_PLP_MAPPING_e mapping);
    uint32_t DVBT2_SetPlpCodeRate(int plp, _KVT_DVBT2_LDPC_e rate);
    uint32_t DVBT2_SetPlpFecType(int plp, _DVBT2_FECTYPE_e type);
    uint32_t DVBT2_SetIntrlType(int plp, int type);
    uint32_t DVBT2_SetIntrlLength(int plp, int length);
    uint32_t DVBT2_SetFrameInterval(int plp, int interval);
    uint32_t DVBT2_SetPlpType(int plp, _DVBT2_PlpType_e type);
    uint32_t DVBT2_SetPlpRotation(int plp, bool on);
    uint32_t DVBT2_GetPlpN(int* count) const;
    uint32_t DVBT2_GetPlpParam(int plp, _DVBT2_PLP_Infor* parameters) const;
    uint32_t DVBT2_GetGeneralParam(_DVBT2_SYSTEM_Infor* parameters) const;
    // The coder's figure: KVT_FAILED without one.
    uint32_t DVBT2_GetDmaSize(uint32_t* bytes) const;
    // At most 999 characters, and no terminating zero.
    uint32_t DVBT2_GetError(wchar_t* text, int& count) const;

    // ISDB-T. No input can be analysed: ISDBT_Parse() fails, the setters keep their values as defaults
    // and return KVT_FAILED, and the figures of the input are 0.
    uint32_t ISDBT_IsISDBT_TS(const KVT_Path& path, bool* isIsdbt);
    uint32_t ISDBT_Parse(const KVT_Path&) { return KVT_FAILED; }
    uint32_t ISDBT_Parse(const uint8_t*, int) { return KVT_FAILED; }
    uint32_t ISDBT_SetBandWidth(uint8_t mhz) { return DVB_TH_SetBandWidth(mhz); }
    uint32_t ISDBT_GetBandWidth(uint8_t* mhz) { return DVB_TH_GetBandWidth(mhz); }
    uint32_t ISDB_T_GetSymRate(uint32_t* rate) { return GetSymRate(rate); }
    uint32_t ISDBT_SetParameter(KVT_ISDB_T_Layer_e layer, _ISDB_Layer_Parameter_t parameters);
    uint32_t ISDBT_SetOfdmConfig(_ISDB_OfdmConfig_t config);
    uint32_t ISDBT_GetParameter(_ISDB_Layer_Parameter_t* a, _ISDB_Layer_Parameter_t* b,
                                _ISDB_Layer_Parameter_t* c, _ISDB_OfdmConfig_t* config) const;
    // All zero for a layer that does not exist.
    _ISDB_Layer_Parameter_t ISDBT_GetLayerParameter(KVT_ISDB_T_Layer_e layer) const;
    _ISDB_OfdmConfig_t ISDBT_GetOfdmConfig() const;
    uint32_t ISDBT_SetFullSegOut(bool on);
    uint32_t ISDBT_GetFullSegOut(bool* on) const;
    uint32_t ISDBT_SetEws(bool on) { return on ? KVT_FAILED : KVT_OK; }
    uint32_t ISDBT_GetEws(bool& on) const { return Set(on, false); }
    uint32_t ISDBT_GetLayerSrcBitRate(uint32_t* rate, KVT_ISDB_T_Layer_e layer) const;
    uint32_t ISDBT_GetLayerOutBitRate(uint32_t* rate, KVT_ISDB_T_Layer_e layer) const;
    uint32_t ISDBT_GetTotalSrcBitRate(uint32_t* rate) const { return Set(*rate, 0); }
    uint32_t ISDBT_GetTotalOutBitRate(uint32_t* rate) const { return Answer(rate, 0); }
    uint32_t ISDBT_GetTspNumPerFrame(uint32_t* count) const { return Set(*count, 0); }
    uint32_t ISDBT_GetFrameSize(int* bytes) const { return Set(*bytes, 0); }
    uint32_t ISDBT_GetBufferOffset(int* offset) const { return Set(*offset, 0); }

    // T-DMB
    uint32_t T_DMB_Parse(const uint8_t* data, uint32_t length, bool descramble);
    uint32_t T_DMB_GetMode(int* mode) const;
    uint32_t T_DMB_GetBufferOffset(int* offset) const;
    uint32_t T_DMB_GetFramePhase(int* phase) const;
    uint32_t T_DMB_SetTii(bool on, uint8_t main, uint8_t sub);
    uint32_t T_DMB_GetTii(bool* on, uint8_t* main, uint8_t* sub) const;
    uint32_t T_DMB_GetSymRate(uint32_t* rate) { return GetSymRate(rate); }
    uint32_t T_DMB_GetBitRate(uint32_t* rate) { return GetBitRate(rate); }
    uint32_t T_DMB_GetBandWidth(uint32_t* hz) { return GetBandWidth(hz); }

    // DTMB
    uint32_t DTMB_Initial();
    uint32_t DTMB_SetMode(_t_KVT_DTMB_CONFIG config, uint32_t* frameBytes);
    uint32_t DTMB_GetMode(_t_KVT_DTMB_CONFIG* config) const;
    uint32_t DTMB_IsDTMBTS(const KVT_Path& path, uint32_t* startOffset, uint32_t* frameBytes);
    uint32_t DTMB_GetSrcBitRate(int* rate) const;
    uint32_t DTMB_GetOutBitRate(int* rate) const;
    uint32_t DTMB_GetRevision(_t_KVT_DTMB_CONFIG config, double* revision, int packetSize) const;
    uint32_t DTMB_GetSymRate(uint32_t* rate) { return GetSymRate(rate); }

    // CMMB. These need no open board. `frame` is a position in the configuration, not an id.
    uint32_t CMMB_Initial();
    uint32_t CMMB_IsCMMB_TS(const wchar_t* path, bool* isCmmb);
    // Returns KVT_OK whatever the verdict.
    uint32_t CMMB_IsCMMB_TS(const char* path, bool* isCmmb);
    // `found` tells of a whole multiplex, with its control frame.
    _CmmbClchCheck_t CMMB_PARSING(const KVT_Path& path, bool* found, uint32_t* offset, uint32_t* size);
    uint32_t CMMB_AddSMfs(const KVT_Path& path, uint32_t* offset, uint32_t* size);
    uint32_t CMMB_DeleteSMfs(int id);
    uint32_t CMMB_ChangeParameter(uint8_t frame, _CmmbInformation_t information);
    uint32_t CMMB_GetConfig(_CmmbConfig_t* config) const;
    uint32_t CMMB_GetChangeableTSlot(_CmmbConfig_t* config) const;
    bool* CMMB_GetEmptyFrame();
    uint32_t CMMB_GetOutBitRate(uint32_t* rate) const;
    uint32_t CMMB_GetMfOutBitRate(uint32_t* bytesPerSecond, int frame) const;
    uint32_t CMMB_GetRevision(const _CmmbConfig_t& config, bool all, double* revision) const;
    // The size of the frame at `data`; 0 when `length` does not hold it.
    int CMMB_CheckMfSize(bool streamLevel, uint8_t frame, const uint8_t* data, int length);
    // `data` holds the frames that are expected. When they are not in place, finds the next in the file.
    uint32_t CMMB_CHECK_SYNC(const KVT_Path& path, uint64_t position, int* offset, int* size, bool configured,
                             const _CmmbConfig_t& config, const uint8_t* data);
    uint32_t CMMB_TransTs2Mfs(uint8_t* data, int length);
    uint32_t CMMB_GetSymRate(uint32_t* rate) { return GetSymRate(rate); }

    // ATSC-M/H: 8 parades and 8 ensembles. An index beyond them gives KVT_FAILED.
    uint32_t ATSC_MH_Init();
    uint32_t ATSC_MH_SetUseParade(uint32_t parade, bool use);
    uint32_t ATSC_MH_GetUseParade(uint32_t parade, bool* use) const;
    uint32_t ATSC_MH_SetPrimaryEnsemble(uint32_t parade, uint32_t ensemble);
    uint32_t ATSC_MH_SetSecondaryEnsemble(uint32_t parade, uint32_t ensemble);
    uint32_t ATSC_MH_SetParadeID(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetParadeID(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetNOG(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetNOG(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetTPC_PRC(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetTPC_PRC(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetRsFrameMode(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetRsFrameMode(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetScccBlockMode(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetScccBlockMode(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetScccCodeRate_A(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetScccCodeRate_A(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetScccCodeRate_B(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetScccCodeRate_B(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetScccCodeRate_C(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetScccCodeRate_C(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetScccCodeRate_D(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetScccCodeRate_D(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetPrimaryRsCode(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetPrimaryRsCode(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_SetSecondaryRsCode(uint32_t parade, uint32_t value);
    uint32_t ATSC_MH_GetSecondaryRsCode(uint32_t parade, uint32_t* value) const;
    uint32_t ATSC_MH_GetParadeInformation(uint32_t parade, ATSCM_API_Parade_Infomation_u* information) const;
    uint32_t ATSC_MH_GetParadeSummaryInfo(ATSCM_API_Parade_Infomation_SummaryTotal_u* summary) const;
    // For each of the 16 slots the index and the id of its parade, or 255 twice.
    uint32_t ATSC_MH_GetSlotStatus(uint32_t* map) const;
    uint32_t ATSC_MH_GetAvailableTotalTNog(uint32_t& groups) const;
    uint32_t ATSC_MH_GetMHE_BitRate(uint32_t& rate) const;
    uint32_t ATSC_MH_GetFrameSize(uint32_t* bytes) const;
    uint32_t ATSC_MH_SetTsID(uint32_t id);
    uint32_t ATSC_MH_GetTsID(uint32_t& id) const;
    // Has no effect.
    uint32_t ATSC_MH_SetMultiplexMode(bool) { return CheckOpen(); }

    uint32_t ATSC_MH_SetMainTSPath(const KVT_Path& path);
    uint32_t ATSC_MH_GetMainTSPath(wchar_t* text, int size) const;
    uint32_t ATSC_MH_RemoveTs();
    uint32_t ATSC_MH_SetUseLegacy(bool use);
    uint32_t ATSC_MH_GetUseLegacy(bool* use) const;
    uint32_t ATSC_MH_GetLegacyBitRate(uint32_t& rate) const;
    uint32_t ATSC_MH_Parsing_TS(const uint8_t* data, uint32_t length);

    uint32_t ATSC_MH_GetEnsembleInfo(uint32_t ensemble, ATSCM_API_Ensemble_Infomation_u* information) const;
    uint32_t ATSC_MH_GetEnsembleMode(uint32_t ensemble, uint8_t* mode) const;
    uint32_t ATSC_MH_GetEnsembleStatus(uint32_t ensemble, uint32_t* status) const;
    uint32_t ATSC_MH_GetEnsembleNumOfService(uint32_t ensemble, uint32_t* count) const;
    uint32_t ATSC_MH_GetEnsembleFilePath(uint32_t ensemble, wchar_t* text, int size) const;
    // No service can be loaded into an ensemble, so all that concerns one gives KVT_FAILED.
    uint32_t ATSC_MH_OpenFile(uint32_t, const KVT_Path&) { return Refuse(); }
    uint32_t ATSC_MH_AddService(uint32_t, const KVT_Path&) { return Refuse(); }
    uint32_t ATSC_MH_ADD_SDP(uint32_t, uint32_t, const KVT_Path&) { return Refuse(); }
    uint32_t ATSC_MH_RemoveService(uint32_t, uint32_t) { return Refuse(); }
    uint32_t ATSC_MH_SetServiceID(uint32_t, uint32_t, uint16_t) { return Refuse(); }
    uint32_t ATSC_MH_SetServiceIP(uint32_t, uint32_t, const uint8_t*) { return Refuse(); }
    uint32_t ATSC_MH_SetServiceName(uint32_t, uint32_t, const wchar_t*) { return Refuse(); }
    uint32_t ATSC_MH_SetComponentDescriptor(uint8_t, uint8_t, uint8_t, uint8_t, const uint8_t*, uint32_t) {
        return Refuse();
    }
    uint32_t ATSC_MH_GetComponentDescriptor(uint8_t, uint8_t, uint8_t, uint8_t, uint8_t*, uint8_t*) const {
        return Refuse();
    }
    uint32_t ATSC_MH_GetComponentNum(uint8_t, uint8_t, uint8_t*) const { return Refuse(); }
    uint32_t ATSC_MH_GetServiceFilePath(uint32_t, uint32_t, wchar_t*, int) const { return Refuse(); }
    uint32_t ATSC_MH_GetSMT(uint32_t, const ATSCM_SSC_SMT_u**) const { return Refuse(); }
    uint32_t ATSC_MH_GetSLT(uint32_t, const ATSCM_SSC_SLT_u**) const { return Refuse(); }
    uint32_t ATSC_MH_GetGAT(uint32_t, const ATSCM_SSC_GAT_u**) const { return Refuse(); }
    uint32_t ATSC_MH_GetCIT(uint32_t, const ATSCM_SSC_CIT_u**) const { return Refuse(); }
    uint32_t ATSC_MH_GetServiceInfo(uint32_t, uint32_t, ATSCM_API_Service_Infomation_u*) const {
        return KVT_FAILED;
    }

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

    uint32_t CheckOpen() const { return CheckDevice() ? KVT_OK : KVT_NOT_OPEN; }
    uint32_t Refuse() const { return CheckDevice() ? KVT_FAILED : KVT_NOT_OPEN; }
    template <class Target, class Value>
    uint32_t Answer(Target* target, const Value& value) const {
        return CheckDevice() ? Set(*target, value) : KVT_NOT_OPEN;
    }

    // The bits of a field of the DVB-T/H mode word.
    enum DvbThField : uint16_t {
        kCellIDEn = 0x0001,
        kInterleaver = 0x0002,
        kMPE_FEC = 0x0004,
        kTimeSlicing = 0x0008,
        kDVBHEnable = 0x0010,
        kGuardInt = 0x0060,
        kTxMode = 0x0180,
        kConstel = 0x0600,
        kCodeRate = 0x3800
    };
    uint32_t SetDvbThField(DvbThField field, uint32_t value);
    uint32_t ReadDvbThField(DvbThField field, uint32_t* value);
    template <class Value>
    uint32_t GetDvbThField(DvbThField field, Value* value) {
        uint32_t bits = 0;
        const uint32_t result = ReadDvbThField(field, &bits);
        return result == KVT_OK ? Set(*value, bits) : result;
    }

    using Change = std::function<uint32_t()>;
    bool IsFirstModulator() const { return boardId_.u2_BoardType == KVT_BOARD_MODULATOR; }
    bool IsReceiver() const { return IsFirstGeneration() && !IsFirstModulator(); }
    // Null on a board without one.
    CModulatorBase* Modulator() const;
    uint32_t CheckModulator() const;
    uint32_t CheckModulator2() const;
    // On board types 2 and 3 both hold the stream, make the change and synchronise; on board type 1
    // only the second synchronises.
    uint32_t ChangeMode(const Change& change);
    uint32_t ChangeClocks(const Change& change);
    uint32_t GetScaled(uint32_t (CModulatorBase::*getter)(double*), double factor, uint32_t* value);
    uint32_t GetBitRate(uint32_t* rate);
    uint32_t GetSymRate(uint32_t* rate);
    uint32_t GetBandWidth(uint32_t* hz);
    uint32_t InitFirstModulator(KVT_BroadcastType_e type);
    uint32_t InitSecondModulator(KVT_BroadcastType_e type);
    uint32_t SetFirstModulatorRf(uint32_t hz);
    uint32_t ReadQamBMode(uint32_t* word);
    uint32_t UpdateQamBMode(uint32_t mask, uint32_t bits);
    uint32_t WriteRadioRegister(bool fm, uint8_t reg, uint32_t value);
    uint32_t ReadRadioRegister(bool fm, uint8_t reg, uint32_t* value);
    uint32_t SetHdRadioFlag(uint32_t bit, bool on);
    uint32_t GetHdRadioFlag(uint32_t bit, bool* on);
    uint32_t WriteNoiseLevels(uint32_t signal, uint32_t noise);
    uint32_t ChangeDvbS2(const std::function<int()>& accepted);
    uint32_t ApplyDvbS2Mode();
    uint32_t ChangeParade(uint32_t parade, uint32_t value,
                          const std::function<uint8_t&(ATSCM_API_Parade_Infomation_u&)>& field);
    uint32_t ReadParade(uint32_t parade, uint32_t* value,
                        const std::function<uint8_t&(ATSCM_API_Parade_Infomation_u&)>& field) const;
    void RestartMhFrames() const;

    uint32_t ProbeAttenuator(KVT_AttenuatorID_u* id);
    uint32_t CheckAttenuator();
    bool HasLevelUpConverter() const;
    uint32_t SetFirstGenerationLevel(int16_t level);
    uint32_t CheckSkyBand() const;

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

    uint32_t modulatorHz_ = 474'000'000;
    // -20 dBm until a level is set: never full power by default.
    int16_t outputLevel_ = -200;
    // All zero until one is found.
    KVT_AttenuatorID_u attenuatorId_{};
    bool hasSkyBand_ = false;

    uint32_t tunerHz_ = 689'000'000;
    Tuner tuner_ = Tuner::None;
    Demodulator demodulator_ = Demodulator::None;
    KVT_TunerStandard_e standard_ = KVT_TUNER_NONE;
};
