// The facade's construction, and finding, opening and closing a board.
#include <algorithm>

#include "kvt2api/driver/board_access.h"
#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/include/modulator.h"
#include "kvt2api/include/modulator2.h"
#include "kvt2api/objects.h"
#include "kvt2api/pump/control_word.h"
#include "kvt2api/pump/dvb_t2_path.h"
#include "kvt2api/pump/output_path.h"
#include "platform/clock.h"

using namespace strevan;
using namespace std::chrono_literals;

namespace {

constexpr uint32_t kBoardControlAtOpen =
    BoardControl::FrontEndRuns | BoardControl::Control0 | BoardControl::Control1;

}  // namespace

CKvtAPI::CKvtAPI() {
    WireObjects();
}

CKvtAPI::~CKvtAPI() {
    outputPath.Stop();
    dvbT2Path.StopT2DmaThread();
}

KVT_ApiVersion_u CKvtAPI::GetApiVersion() const {
    return {0x02'00'0003};
}

const char* CKvtAPI::GetApiVersionString() const {
    return "KvtAPI Version: 2.0.3(Jan 15 2015 13:39:35)";
}

uint32_t CKvtAPI::GetDriverVersion(KVT_DriverVersion_u* version) {
    return gc_KorvatPCI.GetDriverVersion(version);
}

int32_t CKvtAPI::CountDevice() {
    paths_ = {};
    const auto found = CurrentBoardDriver().Enumerate();
    if (!found) return KVT_ENUMERATION_FAILED;
    const size_t count = std::min(found->size(), paths_.size());
    std::copy_n(found->begin(), count, paths_.begin());
    return static_cast<int32_t>(count);
}

std::string CKvtAPI::GetDriverFault() {
    return CurrentBoardDriver().Fault();
}

uint32_t CKvtAPI::GetDevicePath(int32_t index, char* path) const {
    if (!IsDeviceIndex(index)) return KVT_BAD_ARGUMENT;
    path[paths_[index].copy(path, DEVICE_PATH_SIZE - 1)] = '\0';
    return KVT_OK;
}

uint32_t CKvtAPI::OpenHandle(int32_t index) {
    handle_ = CurrentBoardDriver().Open(paths_[index]).value_or(KVT_NO_HANDLE);
    deviceIndex_ = CheckDevice() ? index : -1;
    return CheckDevice() ? gc_KorvatPCI.SetDevHandle(handle_) : KVT_OPEN_FAILED;
}

uint32_t CKvtAPI::OpenDevice(int32_t index) {
    if (!IsDeviceIndex(index)) return KVT_BAD_ARGUMENT;
    if (CheckDevice()) CloseDevice();
    KVT_TRY(OpenHandle(index));
    outputPath.Start(*this);
    // What was gathered for another board must not go out on this one.
    gc_KorvatPCI.Dma_SetSwSizeInit();

    boardId_ = {};
    attenuatorId_ = {};
    hasSkyBand_ = false;
    KVT_TRY(PumpGetID(&boardId_));
    if (IsSecondGeneration()) return StartSecondModulator();
    if (!IsFirstGeneration()) return KVT_UNSUPPORTED;

    KVT_TRY(gc_KorvatPCI.KorvatBar0Write(Register::BoardControl, kBoardControlAtOpen));
    broadcastType_ = KVT_BC_CW;
    if (boardId_.u2_BoardType == KVT_BOARD_MODULATOR) return StartFirstModulator();
    standard_ = KVT_TUNER_NONE;
    return KVT_OK;
}

uint32_t CKvtAPI::StartFirstModulator() {
    KVT_TRY(gc_Modulator.Init(KVT_BC_CW, true));
    CW_SetLevelCtrl(0);
    return KVT_OK;
}

uint32_t CKvtAPI::StartSecondModulator() {
    using namespace ControlWord;
    KVT_TRY(controlWord.Load());
    KVT_TRY(controlWord.Update(~(Control0 | Run | Control1 | Control2), 0));
    SleepFor(10ms);
    KVT_TRY(controlWord.Update(~0u, Control1));
    SleepFor(300ms);
    broadcastType_ = KVT_BC_CW;
    KVT_TRY(gc_Modulator2.Init(KVT_BC_CW));

    KVT_TRY(controlWord.Load());
    rawRate_ = 0;
    convertedRate_ = 0;
    return PumpSetMode(KVT_PUMP_PLAY, true, KVT_TS_204, KVT_TS_188);
}

uint32_t CKvtAPI::CloseDevice() {
    if (!CheckDevice()) return KVT_NOT_OPEN;
    if (!CurrentBoardDriver().Close(handle_)) return KVT_CLOSE_FAILED;
    handle_ = KVT_NO_HANDLE;
    deviceIndex_ = -1;
    return gc_KorvatPCI.SetDevHandle(handle_);
}

bool CKvtAPI::CheckDevice() const {
    return handle_ != KVT_NO_HANDLE;
}

int32_t CKvtAPI::GetDeviceIndex() const {
    return CheckDevice() ? deviceIndex_ : static_cast<int32_t>(KVT_NOT_OPEN);
}

uint32_t CKvtAPI::PumpGetID(int32_t index, KVT_PumpID_u* id) {
    if (CheckDevice()) return PumpGetID(id);
    if (!IsDeviceIndex(index)) return KVT_BAD_ARGUMENT;
    return WithBoard(index, [&] { return PumpGetID(id); });
}

uint32_t CKvtAPI::PumpGetID(KVT_PumpID_u* id) {
    KVT_Handle handle = KVT_NO_HANDLE;
    gc_KorvatPCI.GetDevHandle(&handle);
    if (handle == KVT_NO_HANDLE) return KVT_NOT_OPEN;
    return gc_KorvatPCI.KorvatBar0Read(Register::BoardId, &id->u4_Value);
}

uint32_t CKvtAPI::WithBoard(int32_t index, const std::function<uint32_t()>& operation) {
    const auto visited = CurrentBoardDriver().Open(paths_[index]);
    if (!visited) return KVT_OPEN_FAILED;
    KVT_Handle previous = KVT_NO_HANDLE;
    gc_KorvatPCI.GetDevHandle(&previous);
    gc_KorvatPCI.SetDevHandle(*visited);
    const uint32_t result = operation();
    gc_KorvatPCI.SetDevHandle(previous);
    return FirstFailure(result, CurrentBoardDriver().Close(*visited) ? KVT_OK : KVT_CLOSE_FAILED);
}
