// The parades and ensembles of an ATSC-M/H signal (A/153). The codes are those of its TPC signalling.
#pragma once

#include <cstdint>

struct ATSCM_API_Parade_Infomation_u {
    static constexpr uint8_t kNoEnsemble = 0xFF;

    bool b_InUse = false;
    uint8_t u1_ParadeID = 0;           // 0 to 127
    uint8_t u1_NOG = 1;                // groups in a sub-frame, 1 to 8
    uint8_t u1_PRC = 1;                // the parade is sent in every PRC-th M/H frame, 1 to 7
    uint8_t u1_RsFrameMode = 0;        // 1 adds a secondary RS frame
    uint8_t u1_ScccBlockMode = 0;      // 1 pairs the blocks: one RS frame, and one code rate for all regions
    uint8_t u1a_ScccCodeRate[4] = {};  // regions A to D: 0 1/2, 1 1/4
    uint8_t u1_PrimaryRsCode = 0;      // 0 to 2: 24, 36 or 48 parity bytes
    uint8_t u1_SecondaryRsCode = 0;
    uint8_t u1_PrimaryEnsemble = kNoEnsemble;
    uint8_t u1_SecondaryEnsemble = kNoEnsemble;
    // What its groups take of the multiplex, in bit/s.
    uint32_t u4_BitRate = 0;
};

struct ATSCM_API_Parade_Infomation_SummaryTotal_u {
    uint32_t u4_Parades;
    uint32_t u4_TotalNOG;
    uint32_t u4_BitRate;
};

struct ATSCM_API_Ensemble_Infomation_u {
    uint8_t u1_Mode;    // 0 primary, 1 secondary
    uint8_t u1_Status;  // 1 while a parade that is in use carries it
    uint8_t u1_NumOfService;
};

// The library loads no services, so it never hands out these records.
struct ATSCM_API_Service_Infomation_u;
struct ATSCM_SSC_SMT_u;
struct ATSCM_SSC_SLT_u;
struct ATSCM_SSC_GAT_u;
struct ATSCM_SSC_CIT_u;
