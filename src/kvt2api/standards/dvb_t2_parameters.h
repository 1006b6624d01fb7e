// The DVB-T2 parameter store: system fields, one PLP for each input file, and the check of the whole.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "kvt2api/include/dvb_t2_types.h"

namespace strevan {

// Setters store without checking: the caller follows with IsParamValid().
class CParamControl {
public:
    enum Result {
        kAdded = 0,
        kUnusableFile = 2,
        kCannotOpen,
        kNoRoom,
        kValid,
        kBadGuardInterval,
        kBadPilotPattern,
        kBadPlp,
        kBadSubSlices,
        kBadDataSymbols,
        kBadBwtExtension,
    };

    CParamControl() { Init(); }

    // Drops every PLP and restores the defaults.
    void Init();

    void SetFft(_DVBT2_FFT_SIZE_e fft) { system_.e_Fft = fft; }
    void SetGuradInterval(_DVBT2_GI_e guard) { system_.e_GuardInterval = guard; }
    void SetBandwidth(_DVBT2_BW_e bandwidth) { system_.e_Bandwidth = bandwidth; }
    void SetL1Mod(_DVBT2_L1PostMod_e modulation) { system_.e_L1PostMod = modulation; }
    void SetPilotPattern(_DVBT2_PP_e pattern) { system_.e_PilotPattern = pattern; }
    void SetNumT2Frames(int count) { system_.s4_T2Frames = count; }
    void SetNumDataSymbols(int count) { system_.s4_DataSymbols = count; }
    void SetSubSliceFerFrame(int count) { system_.s4_SubSlices = count; }
    void SetBwtExt(bool extended) { system_.b_BwtExt = extended; }
    void SetT2SystemId(int id) { system_.s4_T2SystemId = id; }
    void SetNetworkId(int id) { system_.s4_NetworkId = id; }
    void SetCellId(int id) { system_.s4_CellId = id; }

    const _DVBT2_SYSTEM_Infor& System() const { return system_; }
    // Null for a PLP that does not exist.
    _DVBT2_PLP_Infor* Plp(int index);

    // A failure leaves its reason in `message`; success derives the cell counts.
    Result IsParamValid(std::string& message);
    Result AddFileIfT2Stream(const std::filesystem::path& path, bool t2mi, bool replace,
                             std::string& message);

private:
    _DVBT2_SYSTEM_Infor system_;
    std::vector<_DVBT2_PLP_Infor> plps_;
    std::vector<std::filesystem::path> files_;
};

// Any code that is none stands for 8 MHz.
double BandwidthMhz(_DVBT2_BW_e bandwidth);

}  // namespace strevan
