// The EU board's front end as one unit: the Si2164 demodulator, and the Si2177 tuner behind it.
#pragma once

#include <functional>
#include <optional>

#include "kvt2api/include/receiver_types.h"
#include "kvt2api/receiver/si2164.h"
#include "kvt2api/receiver/si2177.h"

namespace strevan {

enum class Si21xxStandard {
    None = -1,
    DvbT = 0,
    DvbC = 1,
    DvbS = 2,
    DvbS2 = 3,
    Analogue = 4,
    DvbT2 = 5,
    Dss = 6,
    Mcns = 7,
    DvbC2 = 8,
    Sleep = 100,
};

// What a standard does not use is 0. A bandwidth or symbol rate of 0 means the usual one.
struct EuTuneSettings {
    // For a symbol rate: the demodulator searches for it.
    static constexpr int32_t kAnySymbolRate = -1;

    Si21xxStandard standard = Si21xxStandard::DvbT;
    uint32_t hz = 0;
    int32_t bandwidthHz = 0;
    int32_t stream = 0;
    int64_t symbolRate = 0;
    int32_t constellation = 0;
    int32_t dataSliceId = 0;
    int32_t plpId = 0;
    int32_t t2LockMode = 0;

    bool operator==(const EuTuneSettings&) const = default;
};

// In the codes and units of receiver_types.h.
struct FrontEndStatus {
    Si21xxStandard standard = Si21xxStandard::None;
    int32_t demodLock = 0;
    int32_t fecLock = 0;
    double cnDb = 0;
    double ber = -1;
    double per = -1;
    double fer = -1;
    int32_t uncorrectable = -1;
    int32_t afcFrequency = 0;
    float rssiDbm = 0;
    int32_t tsKbps = 0;
    // Strength and quality, in percent.
    int32_t ssi = 0;
    int32_t sqi = 0;

    int32_t bandwidthHz = 0;
    int32_t symbolRate = 0;
    int32_t constellation = -1;
    int32_t fftMode = -1;
    int32_t guardInterval = -1;
    // The high-priority one in DVB-T.
    int32_t codeRate = -1;
    int32_t codeRateLp = -1;
    int32_t cellId = 0;

    int32_t rotated = 0;
    int32_t pilotPattern = -1;
    int32_t bandwidthExtended = 0;
    int32_t t2Mode = 0;
    int32_t t2Version = -1;
    int32_t txMode = 0;
    int32_t shortFrame = 0;
    int32_t fef = 0;
    int32_t plpCount = 0;
    int32_t plpId = 0;
    int32_t dataSliceId = 0;
};

// One caller at a time. An operation that returns a bool says whether it succeeded.
class Si21xxFrontEnd {
public:
    // LockToCarrier() answers one of these, or for how many milliseconds it has been trying.
    static constexpr int kLockFailed = -1;
    static constexpr int kNotLocked = 0;
    static constexpr int kLocked = 1;

    static constexpr int32_t kUsualBandwidthHz = 8'000'000;
    static constexpr int32_t kUsualSymbolRate = 6'900'000;

    // The clock settings of the demodulator.
    static constexpr int kClockMhz = 16;
    static constexpr int kClockInputXtal = 575;
    static constexpr int kClockControl = 2;

    // Starts afresh after a reset of the chips, checks the way to both, and initialises the tuner.
    void Init();
    bool IsSetUp() const { return setUp_; }
    Si21xxStandard Standard() const { return standard_; }
    Si2164Context& Demodulator() { return demodulator_; }

    // A demodulator that is not running gets the mode when it starts.
    bool SetTsMode(TsMode mode);
    bool SwitchStandard(Si21xxStandard standard, bool inverted);
    // Powers both chips up again, even if they are running.
    bool Reinitialise(Si21xxStandard standard);
    void SetAutoDetect(bool on) { autoDetect_ = on; }
    bool AutoDetects() const { return autoDetect_; }

    bool ConnectTunerBus(bool connected);
    bool Tune(uint32_t hz);
    // While it answers a time, call it again with the same settings.
    int LockToCarrier(const EuTuneSettings& settings);
    // Of the last lock, with the symbol rate that a search has found.
    const EuTuneSettings& Settings() const { return settings_; }

    // Nothing unless the tuner and the standard's own status could be read.
    std::optional<FrontEndStatus> RefreshStatus();

    // A negative id lets the demodulator choose.
    bool SelectPlp(int32_t plpId);
    // Each gives nothing in another standard than its own. GetPlpInfo() has two: DVB-T2 and DVB-C2.
    std::optional<Si2164Reply> GetPlpInfo(int32_t dataSliceIndex, int32_t plpIndex);
    std::optional<Si2164Reply> GetDsInfo(int32_t dataSliceIndex);
    std::optional<Si2164Reply> GetTxId();
    std::optional<Si2164Reply> GetC2SysInfo();

private:
    bool WithTuner(const std::function<uint32_t()>& operation);
    uint32_t PowerUp();
    uint32_t SendTsMode();
    uint32_t StartLock();
    uint32_t SelectStream();
    bool FinishLock();
    bool SelectFirstPlpOfDataSlice();
    bool ReadStandardStatus(FrontEndStatus& status);

    template <class... Arguments>
    std::optional<Si2164Reply> Query(Si21xxStandard standard, Si2164Command command, Arguments... arguments);

    Si2164Context demodulator_;
    Si2177Context tuner_;
    bool setUp_ = false;
    bool tunerReady_ = false;
    bool running_ = false;
    Si21xxStandard standard_ = Si21xxStandard::None;
    bool inverted_ = false;
    bool autoDetect_ = false;
    TsMode tsMode_ = TsMode::Tristate;
    EuTuneSettings settings_{
        .hz = 498'000'000, .bandwidthHz = kUsualBandwidthHz, .symbolRate = kUsualSymbolRate};
    // 0 when no lock is under way.
    int lockWaitedMs_ = 0;
};

// How the demodulator knows a standard. Analogue and sleep have no row.
struct StandardRow {
    Si21xxStandard standard;
    uint16_t modulation;
    Si2164Command status;
};

constexpr StandardRow kDemodulatedStandards[] = {
    {Si21xxStandard::Mcns, 1, Si2164_L1_MCNS_STATUS}, {Si21xxStandard::DvbT, 2, Si2164_L1_DVBT_STATUS},
    {Si21xxStandard::DvbC, 3, Si2164_L1_DVBC_STATUS}, {Si21xxStandard::DvbT2, 7, Si2164_L1_DVBT2_STATUS},
    {Si21xxStandard::DvbS, 8, Si2164_L1_DVBS_STATUS}, {Si21xxStandard::DvbS2, 9, Si2164_L1_DVBS2_STATUS},
    {Si21xxStandard::Dss, 10, Si2164_L1_DVBS_STATUS}, {Si21xxStandard::DvbC2, 11, Si2164_L1_DVBC2_STATUS},
};

}  // namespace strevan
