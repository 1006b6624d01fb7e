// The parameters of a DVB-T2 signal (EN 302 755). But for the FFT size, the codes are those of its L1
// signalling.
#pragma once

#include <cstdint>

enum _DVBT2_FFT_SIZE_e : int32_t {
    DVBT2_1K = 1,
    DVBT2_2K = 2,
    DVBT2_4K = 4,
    DVBT2_8K = 8,
    DVBT2_16K = 16,
    DVBT2_32K = 32
};
enum _DVBT2_GI_e : int32_t {
    DVBT2_GI_1_32,
    DVBT2_GI_1_16,
    DVBT2_GI_1_8,
    DVBT2_GI_1_4,
    DVBT2_GI_1_128,
    DVBT2_GI_19_128,
    DVBT2_GI_19_256
};
enum _DVBT2_BW_e : int32_t { DVBT2_1_7MHZ, DVBT2_5MHZ, DVBT2_6MHZ, DVBT2_7MHZ, DVBT2_8MHZ, DVBT2_10MHZ };
enum _DVBT2_L1PostMod_e : int32_t { DVBT2_L1_BPSK, DVBT2_L1_QPSK, DVBT2_L1_16QAM, DVBT2_L1_64QAM };
enum _DVBT2_PP_e : int32_t {
    DVBT2_PP1,
    DVBT2_PP2,
    DVBT2_PP3,
    DVBT2_PP4,
    DVBT2_PP5,
    DVBT2_PP6,
    DVBT2_PP7,
    DVBT2_PP8
};
enum _DVBT2_PLP_MAPPING_e : int32_t { DVBT2_QPSK, DVBT2_16QAM, DVBT2_64QAM, DVBT2_256QAM };
enum _KVT_DVBT2_LDPC_e : int32_t {
    DVBT2_CR_1_2,
    DVBT2_CR_3_5,
    DVBT2_CR_2_3,
    DVBT2_CR_3_4,
    DVBT2_CR_4_5,
    DVBT2_CR_5_6
};
enum _DVBT2_FECTYPE_e : int32_t { DVBT2_FEC_16K, DVBT2_FEC_64K };
enum _DVBT2_PlpType_e : int32_t { DVBT2_PLP_COMMON, DVBT2_PLP_TYPE_1, DVBT2_PLP_TYPE_2 };

struct _DVBT2_PLP_Infor {
    _KVT_DVBT2_LDPC_e e_CodeRate = DVBT2_CR_2_3;
    _DVBT2_PLP_MAPPING_e e_Constellation = DVBT2_256QAM;
    _DVBT2_FECTYPE_e e_FecType = DVBT2_FEC_64K;
    _DVBT2_PlpType_e e_PlpType = DVBT2_PLP_TYPE_1;
    int32_t s4_TimeIlType = 0;
    int32_t s4_TimeIlLength = 3;
    int32_t s4_FrameInterval = 1;
    int32_t s4_FirstFrameIndex = 0;
    int32_t s4_MaxBlocks = 202;
    bool b_Rotation = true;
    bool b_InBandA = false;
};

// With one PLP of the defaults above, these defaults carry 40.2 Mbit/s.
struct _DVBT2_SYSTEM_Infor {
    _DVBT2_FFT_SIZE_e e_Fft = DVBT2_32K;
    _DVBT2_GI_e e_GuardInterval = DVBT2_GI_1_128;
    _DVBT2_BW_e e_Bandwidth = DVBT2_8MHZ;
    _DVBT2_L1PostMod_e e_L1PostMod = DVBT2_L1_64QAM;
    _DVBT2_PP_e e_PilotPattern = DVBT2_PP7;
    int32_t s4_T2Frames = 2;
    int32_t s4_DataSymbols = 59;
    int32_t s4_Version = 0;
    int32_t s4_SubSlices = 1;
    bool b_L1Repetition = false;
    bool b_BwtExt = true;
    int32_t s4_PlpCount = 0;
    int32_t s4_T2SystemId = 0;
    int32_t s4_NetworkId = 0;
    int32_t s4_CellId = 0;
    // From the last successful check.
    int32_t s4_MaxSymbols = 0;
    int32_t s4_TotalCells = 0;
    int32_t s4_L1Cells = 0;
    int32_t s4_DummyCells = 0;
    bool b_FrameClosing = false;
};
