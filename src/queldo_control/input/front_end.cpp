// The board, its ports and its pump; the receiver is in front_end_receiver.cpp.
#include "queldo_control/input/front_end.h"

#include <strings.h>

namespace strevan {
namespace {

_KvtAPlus_PortType_e PortType(bool isSmpte) {
    return isSmpte ? KVT_PORT_SMPTE_310M : KVT_PORT_ASI;
}

}  // namespace

// Open runs without mutex_, which works because the removal watch, the other user of the device,
// is set only once Open has succeeded. On failure the fault text is fetched before the device is
// closed, and no watch is set.
FrontEnd::FrontEnd(_QUELDO_STATUS_t& status, std::function<void()> onRemoval) {
    if (!Open(status)) {
        fault_ = device_.GetDriverFault();
        device_.CloseDevice();
        return;
    }
    status.hardware.s4_DeviceOpen = 1;
    removalWatch_.emplace([this, onRemoval = std::move(onRemoval)](const std::string& path) {
        // CloseIfItIs has released mutex_ by the time onRemoval runs, so the callback may call
        // this object again without locking itself out.
        if (CloseIfItIs(path)) onRemoval();
    });
}

FrontEnd::~FrontEnd() {
    // The watch must go before the device is closed: its callback uses device_ and mutex_, and the
    // members themselves are destroyed only after this body.
    removalWatch_.reset();
    device_.CloseDevice();
}

// Picks the board with the highest type number. The search ends at the first board of type
// KVT_BOARD_RECEIVER or above, and of equal types the first one stays. A count above MAX_DEVICES
// skips the loop, so nothing is chosen and the result is false.
bool FrontEnd::Open(_QUELDO_STATUS_t& status) {
    const int32_t count = device_.CountDevice();
    KVT_PumpID_u best{};
    int32_t chosen = -1;
    for (int32_t i = 0; count <= CKvtAPI::MAX_DEVICES && i < count && best.u2_BoardType < KVT_BOARD_RECEIVER;
         ++i) {
        KVT_PumpID_u id{};
        if (device_.PumpGetID(i, &id) != KVT_OK || id.u2_BoardType <= best.u2_BoardType) continue;
        best = id;
        chosen = i;
    }
    if (chosen < 0 || device_.OpenDevice(chosen) != KVT_OK) return false;

    _HW_INFO_t& hardware = status.hardware;
    // Set before HasReceiver, StandardOf and Initialise are used below, as they depend on
    // variant_.
    hardware.s4_BoardVariant = variant_ = VariantOf(best);
    hardware.s4_HwVersionMajor = best.u1_Revision;
    hardware.s4_HwVersionMinor = best.u1_Detail;
    if (HasReceiver()) {
        device_.KorvatAPlus_Tuner_CountDevice();
        // Brings the receiver up for a default configuration; ConfigureReceiver does it again if
        // the real one asks for another standard or spectrum.
        Initialise(StandardOf({}));
        device_.KorvatAPlus_Tuner_GetFreqSpec(&status.s4_TunerFreqMin, &status.s4_TunerFreqMax);
    }
    std::array<char, CKvtAPI::SERIAL_NUM_SIZE> serialNumber{};
    // A failure here still returns false, though `status` already holds the variant and the
    // versions.
    if (device_.GetSerialNum(serialNumber.data()) != KVT_OK ||
        device_.PumpGetHwBuffSize(&bufferSize_) != KVT_OK) {
        return false;
    }
    hardware.sz_SerialNumber = serialNumber.data();
    hardware.u4_DeviceBufferSize = bufferSize_;
    return true;
}

// KVT_BOARD_RECEIVER alone does not say whether a tuner is fitted, so the tuners are counted; the
// two other receiver types speak for themselves.
BoardVariant FrontEnd::VariantOf(KVT_PumpID_u id) {
    switch (id.u2_BoardType) {
        case KVT_BOARD_RECEIVER:
            return device_.KorvatAPlus_Tuner_CountDevice() != 0 ? BoardVariant::UsReceiver
                                                                : BoardVariant::NoReceiver;
        case KVT_BOARD_RECEIVER_US: return BoardVariant::UsReceiver;
        case KVT_BOARD_RECEIVER_EU: return BoardVariant::EuReceiver;
        default: return BoardVariant::Other;
    }
}

// Compares without regard to case. The array is one longer than the path and starts zeroed, so a
// path of full length still ends in a zero. Holding mutex_ keeps the device from being closed in
// the middle of another thread's call.
bool FrontEnd::CloseIfItIs(const std::string& path) {
    const std::lock_guard lock(mutex_);
    std::array<char, CKvtAPI::DEVICE_PATH_SIZE + 1> own{};
    if (!device_.CheckDevice() || device_.GetDevicePath(device_.GetDeviceIndex(), own.data()) != KVT_OK ||
        ::strncasecmp(own.data(), path.c_str(), CKvtAPI::DEVICE_PATH_SIZE) != 0) {
        return false;
    }
    device_.CloseDevice();
    return true;
}

bool FrontEnd::HasReceiver() const {
    return variant_ == BoardVariant::UsReceiver || variant_ == BoardVariant::EuReceiver;
}

// A step that fails does not keep the later ones from being tried.
void FrontEnd::Configure(const _QUELDO_CONFIG_t& config, Steps steps, uint32_t outputRate) {
    // Held through the receiver's settling time too, so other callers can wait half a second or
    // more here.
    const std::lock_guard lock(mutex_);
    if (!device_.CheckDevice()) return;
    if (HasReceiver() && config.s4_InputPort == _QUELDO_INPUT_PORT_e::Rf) ConfigureReceiver(config, steps);
    // The ports are set only on a board with a receiver; on others the pump is set up without rate
    // conversion.
    if (steps.setPath) ConfigurePump(config, HasReceiver() && ConfigurePorts(config), outputRate);
}

// Returns whether a capture must be converted to the fixed rate of the SMPTE-310M output.
bool FrontEnd::ConfigurePorts(const _QUELDO_CONFIG_t& config) {
    const bool isTsIn = config.s4_InputPort == _QUELDO_INPUT_PORT_e::TsIn;
    const bool isSmpteIn = isTsIn && config.s4_HW_TSIn_Port != _QUELDO_INPUT_HW_TS_INPUT_e::Asi;
    const bool isSmpteOut = config.s4_HW_TSOut_Port != _QUELDO_INPUT_HW_TS_OUTPUT_e::Asi;
    if (isTsIn) {
        device_.KorvatAPlus_Input_SetPath(KVT_RX_TS_PORT);
        device_.KorvatAPlus_Input_SetPortType(PortType(isSmpteIn));
    }
    device_.KorvatAPlus_Output_SetPortType(PortType(isSmpteOut));
    if (!isSmpteOut) return false;
    device_.KorvatAPlus_Output_is_SMPTE_SetPLL(isSmpteIn ? KVT_SMPTE_PLL_1 : KVT_SMPTE_PLL_2);
    // SMPTE in to SMPTE out needs no conversion, nor does a file; ASI or RF in to SMPTE out does.
    return (isTsIn && !isSmpteIn) || config.s4_InputPort == _QUELDO_INPUT_PORT_e::Rf;
}

void FrontEnd::ConfigurePump(const _QUELDO_CONFIG_t& config, bool convertsRate, uint32_t outputRate) {
    // The first three control bits are written back as they were read, and the fourth is forced
    // on.
    std::array<bool, 6> bits{};
    device_.PumpGetControl(&bits[0], &bits[1], &bits[2], &bits[3], &bits[4], &bits[5]);
    device_.PumpSetControl(bits[0], bits[1], bits[2], true);
    device_.PumpSetMode(config.IsFileInput() ? KVT_PUMP_PLAY : KVT_PUMP_CAPTURE, convertsRate, KVT_TS_188,
                        KVT_TS_188);
    if (config.IsFileInput() && config.s4_HW_TSOut_Port == _QUELDO_INPUT_HW_TS_OUTPUT_e::Asi) {
        device_.PumpSetRawRate(outputRate);
        device_.PumpSetConvRate(outputRate);
    }
    // Leaves the pump flushed, not running: StartPump has to set it going afterwards.
    device_.PumpSetState(KVT_PUMP_FLUSH);
}

// Takes no lock of its own, since each call below locks mutex_, which cannot be locked twice by
// one thread. Configure reports nothing, so the result is that of the last call alone.
bool FrontEnd::StartPump(const _QUELDO_CONFIG_t& config, uint32_t outputRate) {
    Configure(config, {.applyDemodulator = true, .setPath = true}, outputRate);
    StopPump();
    return Call(&CKvtAPI::PumpSetState, KVT_PUMP_RUN) == KVT_OK;
}

void FrontEnd::StopPump() {
    Call(&CKvtAPI::PumpSetState, KVT_PUMP_FLUSH);
}

uint32_t FrontEnd::Captured() {
    uint32_t used = 0;
    return Call(&CKvtAPI::PumpGetHwBuffUsed, &used, nullptr) == KVT_OK ? used : 0;
}

// Adds what is in the board to what still waits on the host. A failure gives nothing rather than
// 0, so that it cannot pass for an empty queue.
std::optional<uint32_t> FrontEnd::QueuedForOutput() {
    uint32_t inBoard = 0;
    uint32_t onHost = 0;
    if (Call(&CKvtAPI::PumpGetHwBuffUsed, &inBoard, nullptr) != KVT_OK ||
        Call(&CKvtAPI::PumpGet_DmaOut_SwBuffUsed, &onHost) != KVT_OK) {
        return std::nullopt;
    }
    return inBoard + onHost;
}

size_t FrontEnd::Read(std::span<uint8_t> buffer) {
    uint32_t count = 0;
    return Call(&CKvtAPI::PumpRead, buffer.data(), buffer.size(), &count) == KVT_OK ? count : 0;
}

void FrontEnd::Write(ByteSpan bytes) {
    uint32_t taken = 0;
    Call(&CKvtAPI::PumpWrite, bytes.data(), bytes.size(), &taken, false);
}

uint32_t FrontEnd::ReceiveRate() {
    uint32_t rate = 0;
    Call(&CKvtAPI::PumpGetRxRate, &rate);
    return rate;
}

}  // namespace strevan
