// The engine's one connection to the device library: the board, its pump and its receiver.
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "kvt2api/include/kvt_api.h"
#include "platform/board_driver.h"
#include "queldo_control/include/config.h"
#include "queldo_control/include/rf_status.h"
#include "queldo_control/include/status.h"

namespace strevan {

struct RfSample {
    bool locked = false;
    double merDb = 0;
    int32_t powerDbm = 0;
};

// Any thread may call it. Without a board its operations do nothing, or fail.
class FrontEnd {
public:
    using Steps = RfSetupSteps;

    // Opens the best board and describes it in `status`. `onRemoval` is called on the driver's thread.
    FrontEnd(_QUELDO_STATUS_t& status, std::function<void()> onRemoval);
    ~FrontEnd();

    // `outputRate` is for playing a file out.
    void Configure(const _QUELDO_CONFIG_t& config, Steps steps, uint32_t outputRate);
    bool StartPump(const _QUELDO_CONFIG_t& config, uint32_t outputRate);
    void StopPump();

    // In bytes.
    uint32_t BufferSize() const { return bufferSize_; }
    // Why no board could be opened, as the device library gives it; empty when it says nothing.
    const std::string& Fault() const { return fault_; }
    uint32_t Captured();
    std::optional<uint32_t> QueuedForOutput();
    size_t Read(std::span<uint8_t> buffer);
    void Write(ByteSpan bytes);
    uint32_t ReceiveRate();

    std::optional<RfSample> Sample();
    std::optional<RfStatusEu> EuStatus(_QUELDO_INPUT_HW_RF_DEMOD_SEL_EU_e standard);
    _QUELDO_INPUT_HW_RF_EU_PlpInfo_DVB_T2_ T2PlpInfo(int index);

    // Calls an operation of the device library as it is.
    template <class Operation, class... Arguments>
    uint32_t Call(Operation operation, Arguments... arguments) {
        const std::lock_guard lock(mutex_);
        return (device_.*operation)(arguments...);
    }

private:
    std::string fault_;
    // What the receiver was last brought up for.
    struct Standard {
        KVT_TunerStandard_e standard = KVT_TUNER_NONE;
        KvtAPlus_SpectrumInverted_t spectrum{};

        bool operator==(const Standard&) const = default;
    };
    enum class Tuning { Never, Done, Refused };

    bool Open(_QUELDO_STATUS_t& status);
    BoardVariant VariantOf(KVT_PumpID_u id);
    bool CloseIfItIs(const std::string& path);
    bool HasReceiver() const;

    Standard StandardOf(const _QUELDO_CONFIG_t& config) const;
    void Initialise(const Standard& standard);
    void ConfigureReceiver(const _QUELDO_CONFIG_t& config, Steps steps);
    void ApplyDemodulator(const _QUELDO_CONFIG_t& config);
    bool ConfigurePorts(const _QUELDO_CONFIG_t& config);
    void ConfigurePump(const _QUELDO_CONFIG_t& config, bool convertsRate, uint32_t outputRate);
    RfStatusEu ReadEuStatus(KVT_TunerStandard_e standard);

    std::mutex mutex_;
    CKvtAPI device_;
    BoardVariant variant_ = BoardVariant::Other;
    uint32_t bufferSize_ = 0;
    Standard inForce_;
    Tuning tuning_ = Tuning::Never;
    std::optional<BoardRemovalWatch> removalWatch_;
};

}  // namespace strevan
