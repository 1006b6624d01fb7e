// What the EU front end knows about the signal.
#include <algorithm>
#include <cmath>

#include "kvt2api/consoles/console.h"
#include "kvt2api/include/kvt_types.h"
#include "kvt2api/receiver/si21xx_front_end.h"

namespace strevan {
namespace {

using enum Si21xxStandard;

// By the demodulator's value: the code that the status records carry.
constexpr int8_t kConstellations[] = {-1, -1, -1, 5, -1, -1, -1, 0, 1, 2, 3, 4, -1, 7, 6, 8};
constexpr int8_t kFftModes[] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 4};
constexpr int8_t kTerrestrialGuards[] = {7, 0, 1, 2, 3, 4, 5, 6};
constexpr int8_t kCableGuards[] = {4, 7};
constexpr int8_t kCodeRates[] = {-1, 0, 1, 2, 3, 4, -1, 5, 6, 7, 8, -1, 10, 11};
constexpr int8_t kPilotPatterns[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr int16_t kT2Versions[] = {111, 121, 131};

constexpr double kDbPerCnrStep = 0.25;
constexpr int kKbpsPerRateStep = 10;

template <class Table>
int32_t CodeOf(const Table& table, int32_t value) {
    return value < std::ssize(table) ? table[value] : -1;
}

double ReadErrorRate(Si2164Context& demodulator, Si2164Command command) {
    if (command(demodulator, 0) != KVT_OK) return -1;
    const Si2164Reply reply = command.Reply(demodulator);
    return reply["EXP"] != 0 ? reply["MANT"] / 10.0 / std::pow(10, reply["EXP"]) : -1;
}

void TakeDvbT(const Si2164Reply& reply, FrontEndStatus& status) {
    status.fftMode = CodeOf(kFftModes, reply["FFT_MODE"]);
    status.guardInterval = CodeOf(kTerrestrialGuards, reply["GUARD_INT"]);
    status.codeRate = CodeOf(kCodeRates, reply["RATE_HP"]);
    status.codeRateLp = CodeOf(kCodeRates, reply["RATE_LP"]);
}

void TakeDvbT2(const Si2164Reply& reply, FrontEndStatus& status) {
    status.fftMode = CodeOf(kFftModes, reply["FFT_MODE"]);
    status.guardInterval = CodeOf(kTerrestrialGuards, reply["GUARD_INT"]);
    status.codeRate = CodeOf(kCodeRates, reply["CODE_RATE"]);
    status.rotated = reply["ROTATED"];
    status.pilotPattern = CodeOf(kPilotPatterns, reply["PILOT_PATTERN"]);
    status.bandwidthExtended = reply["BW_EXT"];
    status.t2Mode = reply["T2_MODE"];
    status.t2Version = CodeOf(kT2Versions, reply["T2_VERSION"]);
    status.txMode = reply["TX_MODE"];
    status.shortFrame = reply["SHORT_FRAME"];
    status.fef = reply["FEF"];
    status.plpCount = reply["NUM_PLP"];
    status.plpId = reply["PLP_ID"];
}

void TakeDvbC2(const Si2164Reply& reply, FrontEndStatus& status) {
    status.guardInterval = CodeOf(kCableGuards, reply["GUARD_INT"]);
    status.codeRate = CodeOf(kCodeRates, reply["CODE_RATE"]);
    status.dataSliceId = reply["DS_ID"];
    status.plpId = reply["PLP_ID"];
}

}  // namespace

std::optional<FrontEndStatus> Si21xxFrontEnd::RefreshStatus() {
    int32_t level = 0;
    if (standard_ == None || standard_ == Sleep || !WithTuner([&] { return tuner_.GetLevel(&level); }))
        return {};
    FrontEndStatus status{.standard = standard_,
                          .rssiDbm = static_cast<float>(level),
                          .bandwidthHz = settings_.bandwidthHz,
                          .symbolRate = static_cast<int32_t>(settings_.symbolRate / 1000 * 1000)};
    if (standard_ == Analogue) return status;

    if (Si2164_L1_DD_STATUS(demodulator_, 0) != KVT_OK) return {};
    status.tsKbps = Si2164_L1_DD_STATUS.Reply(demodulator_)["TS_BIT_RATE"] * kKbpsPerRateStep;
    status.ber = ReadErrorRate(demodulator_, Si2164_L1_DD_BER);
    status.per = ReadErrorRate(demodulator_, Si2164_L1_DD_PER);
    if (Si2164_L1_DD_UNCOR(demodulator_, 0) == KVT_OK) {
        const Si2164Reply reply = Si2164_L1_DD_UNCOR.Reply(demodulator_);
        status.uncorrectable = reply["UNCOR_MSB"] << 8 | reply["UNCOR_LSB"];
    }
    if (!ReadStandardStatus(status)) return {};
    if (Si2164_L1_DD_SSI_SQI(demodulator_, level) == KVT_OK) {
        const Si2164Reply reply = Si2164_L1_DD_SSI_SQI.Reply(demodulator_);
        status.ssi = reply["SSI"];
        status.sqi = reply["SQI"];
    }
    return status;
}

// Of the standard that DD_STATUS named: with automatic detection that is not always the chosen one.
bool Si21xxFrontEnd::ReadStandardStatus(FrontEndStatus& status) {
    const int32_t modulation = Si2164_L1_DD_STATUS.Reply(demodulator_)["MODULATION"];
    const auto* row = std::ranges::find(kDemodulatedStandards, modulation, &StandardRow::modulation);
    if (row == std::end(kDemodulatedStandards) || row->status(demodulator_, 0) != KVT_OK) return false;

    const Si2164Reply reply = row->status.Reply(demodulator_);
    status.standard = row->standard;
    status.demodLock = reply["PCL"];
    status.fecLock = reply["DL"];
    status.cnDb = reply["CNR"] * kDbPerCnrStep;
    status.afcFrequency = reply["AFC_FREQ"];
    status.constellation = CodeOf(kConstellations, reply["CONSTELLATION"]);

    if (row->standard == DvbT) {
        TakeDvbT(reply, status);
        if (Si2164_L1_DVBT_TPS_EXTRA(demodulator_) == KVT_OK) {
            status.cellId = Si2164_L1_DVBT_TPS_EXTRA.Reply(demodulator_)["CELL_ID"];
        }
    } else if (row->standard == DvbT2) {
        TakeDvbT2(reply, status);
        status.fer = ReadErrorRate(demodulator_, Si2164_L1_DD_FER);
    } else if (row->standard == DvbC2) {
        TakeDvbC2(reply, status);
        if (Si2164_L1_DVBC2_DS_INFO(demodulator_, status.dataSliceId, 1) == KVT_OK) {
            status.plpCount = Si2164_L1_DVBC2_DS_INFO.Reply(demodulator_)["DSLICE_NUM_PLP"];
        }
    }
    return true;
}

template <class... Arguments>
std::optional<Si2164Reply> Si21xxFrontEnd::Query(Si21xxStandard standard, Si2164Command command,
                                                 Arguments... arguments) {
    if (standard_ != standard) return {};
    if (command(demodulator_, arguments...) == KVT_OK) return command.Reply(demodulator_);
    // The queries without an index fail silently: they are polled while there is no lock.
    if (sizeof...(arguments) > 0) Print("Si2164_L1_%s error!\n", FindSi2164Layout(command.code)->name);
    return {};
}

std::optional<Si2164Reply> Si21xxFrontEnd::GetPlpInfo(int32_t dataSliceIndex, int32_t plpIndex) {
    return standard_ == DvbT2 ? Query(DvbT2, Si2164_L1_DVBT2_PLP_INFO, plpIndex)
                              : Query(DvbC2, Si2164_L1_DVBC2_PLP_INFO, plpIndex, 1, dataSliceIndex);
}

std::optional<Si2164Reply> Si21xxFrontEnd::GetDsInfo(int32_t dataSliceIndex) {
    return Query(DvbC2, Si2164_L1_DVBC2_DS_INFO, dataSliceIndex, 0);
}

std::optional<Si2164Reply> Si21xxFrontEnd::GetTxId() {
    return Query(DvbT2, Si2164_L1_DVBT2_TX_ID);
}

std::optional<Si2164Reply> Si21xxFrontEnd::GetC2SysInfo() {
    return Query(DvbC2, Si2164_L1_DVBC2_SYS_INFO);
}

}  // namespace strevan
