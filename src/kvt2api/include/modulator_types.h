// The parameters of the broadcast standards, as the modulators take them.
#pragma once

#include <cstdint>

union KVT_ModulatorID_u {
    uint16_t u2_Value;
    struct {
        uint16_t bf8_Detail : 8;
        uint16_t bf4_Family : 4;  // 5 for broadcast types 1 to 15, 6 from 16 on
        uint16_t bf4_Type : 4;
    };
};

// DVB-T and DVB-H (EN 300 744)
enum KVT_DVB_TH_Interleaver_e : int32_t { KVT_DVB_TH_NATIVE, KVT_DVB_TH_IN_DEPTH };
enum KVT_DVB_TH_GuardInt_e : int32_t {
    KVT_DVB_TH_GI_1_32,
    KVT_DVB_TH_GI_1_16,
    KVT_DVB_TH_GI_1_8,
    KVT_DVB_TH_GI_1_4
};
enum KVT_DVB_TH_TxMode_e : int32_t { KVT_DVB_TH_2K, KVT_DVB_TH_8K, KVT_DVB_TH_4K };
enum KVT_DVB_TH_Constel_e : int32_t { KVT_DVB_TH_QPSK, KVT_DVB_TH_16QAM, KVT_DVB_TH_64QAM };
enum KVT_DVB_TH_CodeRate_e : int32_t {
    KVT_DVB_TH_CR_1_2,
    KVT_DVB_TH_CR_2_3,
    KVT_DVB_TH_CR_3_4,
    KVT_DVB_TH_CR_5_6,
    KVT_DVB_TH_CR_7_8
};

union DVB_TH_Mode_u {
    uint16_t u2_Value;
    struct {
        uint16_t bf1_CellIDEn : 1;
        uint16_t bf1_Interleaver : 1;
        uint16_t bf2_MPE_FEC : 1;
        uint16_t bf2_TimeSlicing : 1;
        uint16_t bf1_DVBHEnable : 1;
        uint16_t bf2_GuardInt : 2;
        uint16_t bf2_TxMode : 2;
        uint16_t bf2_Constellation : 2;
        uint16_t bf3_CodeRate : 3;
    };
};

// DVB-C (EN 300 429) and ITU-T J.83 Annex B
enum KVT_DVB_C_Constel_e : int32_t {
    KVT_DVB_C_16QAM,
    KVT_DVB_C_32QAM,
    KVT_DVB_C_64QAM,
    KVT_DVB_C_128QAM,
    KVT_DVB_C_256QAM
};
enum KVT_QAM_B_Constel_e : int32_t { KVT_QAM_B_64QAM = 2, KVT_QAM_B_256QAM = 4 };
// The 4-bit interleaver control word of J.83 Annex B.
enum KVT_QAM_B_Interleaving_e : int32_t {};

// DVB-S (EN 300 421) and DVB-S2 (EN 302 307)
enum KVT_DVB_S_Constel_e : int32_t { KVT_DVB_S_QPSK };
enum KVT_DVB_S_CodeRate_e : int32_t {
    KVT_DVB_S_CR_1_2,
    KVT_DVB_S_CR_2_3,
    KVT_DVB_S_CR_3_4,
    KVT_DVB_S_CR_5_6,
    KVT_DVB_S_CR_7_8
};
enum KVT_DVB_S2_Constel_e : int32_t {
    KVT_DVB_S2_QPSK,
    KVT_DVB_S2_8PSK,
    KVT_DVB_S2_16APSK,
    KVT_DVB_S2_32APSK
};
enum KVT_DVB_S2_CodeRate_e : int32_t {
    KVT_DVB_S2_CR_1_4,
    KVT_DVB_S2_CR_1_3,
    KVT_DVB_S2_CR_2_5,
    KVT_DVB_S2_CR_1_2,
    KVT_DVB_S2_CR_3_5,
    KVT_DVB_S2_CR_2_3,
    KVT_DVB_S2_CR_3_4,
    KVT_DVB_S2_CR_4_5,
    KVT_DVB_S2_CR_5_6,
    KVT_DVB_S2_CR_8_9,
    KVT_DVB_S2_CR_9_10,
};
enum KVT_DVB_S2_Alpha_e : int32_t { KVT_DVB_S2_ALPHA_0_35, KVT_DVB_S2_ALPHA_0_25, KVT_DVB_S2_ALPHA_0_20 };

// ISDB-T (ARIB STD-B31). The codes are those of its TMCC information.
enum KVT_ISDB_T_Layer_e : int32_t { KVT_ISDB_T_LAYER_A, KVT_ISDB_T_LAYER_B, KVT_ISDB_T_LAYER_C };
// As the modulator reports them: the mode is 0 for mode 1, 2 for mode 2 and 1 for mode 3.
enum KVT_ISDB_T_TxMode_e : int32_t {};
enum KVT_ISDB_T_GuardInt_e : int32_t {};

struct _ISDB_Layer_Parameter_t {
    uint8_t u1_Modulation;    // 0 DQPSK, 1 QPSK, 2 16QAM, 3 64QAM
    uint8_t u1_CodeRate;      // 0 to 4: 1/2, 2/3, 3/4, 5/6, 7/8
    uint8_t u1_Interleaving;  // 0 to 3
    uint8_t u1_Segments;      // 0 for a layer that is not used

    bool operator==(const _ISDB_Layer_Parameter_t&) const = default;
};

struct _ISDB_OfdmConfig_t {
    uint8_t u1_Mode;           // 1 to 3
    uint8_t u1_GuardInterval;  // 0 to 3: 1/32, 1/16, 1/8, 1/4
    // The library fills these from the mode.
    uint16_t u2_FftSize;
    uint32_t u4_DataCarriers;
    uint32_t u4_CarriersPerSegment;
};
static_assert(sizeof(_ISDB_Layer_Parameter_t) == 4 && sizeof(_ISDB_OfdmConfig_t) == 12);

// DTMB (GB 20600)
struct _t_KVT_DTMB_CONFIG {
    uint32_t u4_FrameHeader;  // 0 PN420, 1 PN595, 2 PN945
    uint32_t u4_Option2;
    uint32_t u4_Constellation;  // 0 4QAM-NR, 1 4QAM, 2 16QAM, 3 32QAM, 4 64QAM
    uint32_t u4_CodeRate;       // 0 0.4, 1 0.6, 2 0.8
    // Bit 0 of each option reaches the mode word; the modulator gives it its meaning.
    uint32_t u4_Option5;
    uint32_t u4_Option6;
    uint32_t u4_Option7;
};

union DTMB_Mode_u {
    uint16_t u2_Value;
    struct {
        uint16_t bf3_Constellation : 3;
        uint16_t bf1_Option5 : 1;
        uint16_t bf2_CodeRate : 2;
        uint16_t bf2_FrameHeader : 2;
        uint16_t bf1_Option2 : 1;
        uint16_t bf1_Option7 : 1;
        uint16_t bf1_Option6 : 1;
        uint16_t bf5_Spare : 5;
    };
};
