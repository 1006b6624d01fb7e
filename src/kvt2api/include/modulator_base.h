// What the modulators of both generations have in common. The modulation runs in an FPGA image chosen
// by broadcast type. Frequencies are in kHz, bandwidths in MHz, symbol rates in kbaud and bit rates in
// kbit/s. An operation of another standard than the loaded one returns 0x11014.
#pragma once

#include "korvat_spi.h"
#include "kvt_types.h"
#include "modulator_types.h"
#include "rf_module.h"

class KVT_API CModulatorBase {
public:
    virtual ~CModulatorBase() = default;

    uint32_t SetKorvatPCIPtr(CKorvatPCI* pci) { return Set(pci_, pci); }

    // Loads the image of the type from the folder "rbf" beside the program, and nothing else.
    virtual uint32_t SetBcType(KVT_BroadcastType_e type) = 0;
    uint32_t GetBcType(KVT_BroadcastType_e* type);
    // Also learns from the ID which type is loaded.
    virtual uint32_t GetID(KVT_ModulatorID_u* id) = 0;
    uint32_t GetUpConvID(KVT_UpConverterID_u* id) const { return Set(*id, upConvId_); }

    // Programs the clocks and synthesizers for the present settings.
    virtual uint32_t Sync(bool full) = 0;

    virtual uint32_t SetRF(double khz) = 0;
    virtual uint32_t GetRF(double* khz) = 0;
    uint32_t GetRFMin(double* khz) const { return Set(*khz, rfMinKhz_); }
    uint32_t GetRFMax(double* khz) const { return Set(*khz, rfMaxKhz_); }
    uint32_t SetIF(double khz) { return Set(ifKhz_, khz); }
    uint32_t GetIF(double* khz) const { return Set(*khz, ifKhz_); }
    uint32_t GetIFLevel(int16_t* level) const { return Set(*level, ifLevel_); }

    // These take effect at the next Sync().
    virtual uint32_t SetBandWidth(double mhz);
    virtual uint32_t GetBandWidth(double* mhz);
    virtual uint32_t SetSymRate(double kbaud);
    virtual uint32_t GetSymRate(double* kbaud);
    uint32_t SetBitRate(double kbps);
    virtual uint32_t GetBitRate(double* kbps);

    virtual uint32_t DVB_TH_SetMode(DVB_TH_Mode_u mode) = 0;
    uint32_t DVB_TH_GetMode(DVB_TH_Mode_u* mode);
    virtual uint32_t DVB_C_SetConst(KVT_DVB_C_Constel_e constellation) = 0;
    uint32_t DVB_C_GetConst(KVT_DVB_C_Constel_e* constellation);
    // 4QAM-NR and 32QAM exist only at code rate 0.8: 0x11002 otherwise.
    uint32_t DTMB_SetMode(_t_KVT_DTMB_CONFIG config);
    uint32_t DTMB_GetMode(DTMB_Mode_u* mode);
    virtual uint32_t ISDB_T_SetParameter(const _ISDB_Layer_Parameter_t layers[3],
                                         _ISDB_OfdmConfig_t config) = 0;
    uint32_t ISDB_T_GetMode_GetGuardInt(KVT_ISDB_T_TxMode_e* mode, KVT_ISDB_T_GuardInt_e* guardInterval);
    // Takes effect with the next layer parameters.
    uint32_t ISDB_T_SetEws(bool on) { return Set(ews_, on); }
    virtual uint32_t ATSC_MH_SetMH_PID(uint16_t pid) = 0;
    virtual uint32_t CW_SetLevel_20dBm() = 0;
    virtual uint16_t CW_GetLevelCtrl_20dBm() const = 0;
    virtual uint16_t CW_GetLevelCtrlMax() const = 0;

protected:
    // Where the two generations' register files differ.
    struct Layout {
        uint8_t dataBits;
        uint8_t modeRegister;
        uint8_t firstLayerRegister;
    };

    CModulatorBase(Layout layout, double rfMinKhz, double rfMaxKhz)
        : layout_(layout), rfMinKhz_(rfMinKhz), rfMaxKhz_(rfMaxKhz) {}
    CModulatorBase(const CModulatorBase&) = default;
    CModulatorBase& operator=(const CModulatorBase&) = default;

    // Register n is written at address n and read back at n + 8.
    uint32_t WriteRegister(uint8_t reg, uint32_t value, uint8_t clockDivide = 5);
    uint32_t ReadRegister(uint8_t reg, uint32_t* value, uint8_t clockDivide = 5);
    uint32_t WriteAndPause(uint8_t reg, uint32_t value);
    uint32_t WriteMode(uint32_t word) { return WriteRegister(layout_.modeRegister, word); }
    uint32_t ReadMode(uint32_t* word) { return ReadRegister(layout_.modeRegister, word); }
    uint32_t WriteIsdbLayers(const _ISDB_Layer_Parameter_t layers[3], _ISDB_OfdmConfig_t config);
    // Whether the modulator transmits ISDB-T mode 2, which needs another level than the other modes.
    uint32_t ReadIsIsdbMode2(bool* isMode2);

    virtual uint32_t SetDtmbLevel(uint32_t frameHeader) = 0;

    // Takes the bandwidth and the symbol rate that a type starts with.
    void UseDefaultRates(KVT_BroadcastType_e type);
    uint32_t TakeQamBSymbolRate(uint32_t failure);
    bool IsDvbTh() const { return type_ == KVT_BC_DVB_T || type_ == KVT_BC_DVB_H; }
    bool IsValidRf(double khz) const { return khz >= rfMinKhz_ && khz <= rfMaxKhz_; }
    // The RF splits into a multiple of the step and a remainder, which the IF takes up.
    double RfRemainderKhz() const;

    CKorvatPCI* pci_ = nullptr;
    CKorvatSpiMaster* spi_ = nullptr;
    KVT_BroadcastType_e type_ = KVT_BC_NONE;
    bool useUpConv_ = true;
    KVT_UpConverterID_u upConvId_{};
    double stepKhz_ = 0;
    double rfKhz_ = 0;
    double ifKhz_ = 0;
    double bandwidthMhz_ = 0;
    double symbolRateKbaud_ = 0;
    int16_t ifLevel_ = 0;

private:
    Layout layout_;
    double rfMinKhz_;
    double rfMaxKhz_;
    bool ews_ = false;
};
