// The CMMB multiplex: its frames, their capacity, and where they lie in a file.
#include <cmath>

#include "kvt2api/driver/result.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/standards/settings.h"

using namespace strevan;

namespace {

constexpr uint32_t kFreeSlotBitRate = 69'120;
constexpr double kSlotCarriers = 34'560;
constexpr size_t kFirstServiceFrame = 2;

double CarriedBits(const _CmmbInformation_t& information) {
    return kSlotCarriers * std::exp2(information.u4_Modulation);
}

// Whether each frame starts where the sizes of those before it say.
bool FramesAreInPlace(const _CmmbConfig_t& given, const uint8_t* block) {
    const bool fromScan = !given.b_PerFrameMode;
    const bool fromHeaders = fromScan && !given.b_StreamMode;
    const auto frames = FramesOf(fromScan ? gc_CmmbMux.streamConfig : given);
    const auto isAbsent = [&](size_t index) {
        return gc_CmmbMux.empty[index] || (fromScan && gc_CmmbMux.deleted[index]);
    };
    // No header may lead beyond the block, which is as long as the frames that are expected in it.
    size_t length = 0;
    for (size_t index = 0; index < frames.size(); ++index) {
        if (!fromScan || !isAbsent(index)) length += frames[index].u4_Size;
    }
    ByteSpan data(block, length);
    for (size_t index = 0; index < frames.size(); ++index) {
        const bool absent = isAbsent(index);
        if (absent && fromScan) continue;
        if (!absent && !StartsWithMultiplexFrame(data)) return false;
        const auto size = fromHeaders ? GetCmmbMfSize(data) : frames[index].u4_Size;
        if (!size || (fromHeaders && GetCmmbMfId(data) != index)) return false;
        data = data.subspan(std::min<size_t>(*size, data.size()));
    }
    return true;
}

}  // namespace

uint32_t CKvtAPI::CMMB_Initial() {
    return Set(gc_CmmbMux, CCmmbRemux{});
}

uint32_t CKvtAPI::CMMB_IsCMMB_TS(const wchar_t* path, bool* isCmmb) {
    *isCmmb = ScanCmmbFile(KVT_Path(path).path).has_value();
    return *isCmmb ? KVT_OK : KVT_FAILED;
}

uint32_t CKvtAPI::CMMB_IsCMMB_TS(const char* path, bool* isCmmb) {
    return Set(*isCmmb, ScanCmmbFile(KVT_Path(path).path).has_value());
}

_CmmbClchCheck_t CKvtAPI::CMMB_PARSING(const KVT_Path& path, bool* found, uint32_t* offset, uint32_t* size) {
    const CmmbScan scan = ScanCmmbFile(path.path).value_or(CmmbScan{});
    gc_CmmbMux = {
        .config = scan.config, .streamConfig = scan.config, .multiplexFrameInput = scan.isWholeMultiplex};
    *found = scan.isWholeMultiplex;
    *offset = scan.offset;
    *size = scan.size;
    if (!*found) return {};
    const _CmmbInformation_t& control = gc_CmmbMux.config.ta_Frames[0].t_Information;
    return {control.u4_RsRate != 0, control.u4_LdpcRate != 0, control.u4_Modulation != 0,
            control.u4_Word2 != 0, control.u4_TimeSlots != 1};
}

uint32_t CKvtAPI::CMMB_AddSMfs(const KVT_Path& path, uint32_t* offset, uint32_t* size) {
    const auto scan = ScanCmmbFile(path.path);
    if (!scan) return KVT_FAILED;
    *offset = scan->offset;
    *size = scan->size;
    return scan->isWholeMultiplex ? kCmmbWholeMultiplex : gc_CmmbMux.Add(scan->config);
}

uint32_t CKvtAPI::CMMB_DeleteSMfs(int id) {
    return gc_CmmbMux.DeleteSMfs(id) ? KVT_OK : kCmmbNoSuchFrame;
}

uint32_t CKvtAPI::CMMB_ChangeParameter(uint8_t frame, _CmmbInformation_t information) {
    return gc_CmmbMux.ChangeParameter(frame, information);
}

uint32_t CKvtAPI::CMMB_GetConfig(_CmmbConfig_t* config) const {
    return Set(*config, gc_CmmbMux.config);
}

uint32_t CKvtAPI::CMMB_GetChangeableTSlot(_CmmbConfig_t* config) const {
    _CmmbMultiplexFrame_t* target = config->ta_Frames;
    for (const _CmmbMultiplexFrame_t& frame : FramesOf(gc_CmmbMux.config)) {
        target->u1_ChangeableSlotCount = frame.u1_ChangeableSlotCount;
        std::copy_n(frame.u1a_ChangeableSlots, frame.u1_ChangeableSlotCount, target++->u1a_ChangeableSlots);
    }
    return KVT_OK;
}

bool* CKvtAPI::CMMB_GetEmptyFrame() {
    return gc_CmmbMux.empty.data();
}

uint32_t CKvtAPI::CMMB_GetOutBitRate(uint32_t* rate) const {
    uint32_t sum = 0;
    uint32_t slots = 0;
    for (const _CmmbMultiplexFrame_t& frame : FramesOf(gc_CmmbMux.config)) {
        sum += frame.u4_BitRate;
        slots += frame.t_Information.u4_TimeSlots;
    }
    return Set(*rate, sum + (kCmmbTimeSlots - std::min(slots, kCmmbTimeSlots)) * kFreeSlotBitRate);
}

uint32_t CKvtAPI::CMMB_GetMfOutBitRate(uint32_t* bytesPerSecond, int frame) const {
    if (static_cast<uint32_t>(frame) >= kCmmbFrameCount) return KVT_BAD_ARGUMENT;
    return Set(*bytesPerSecond, CalcCmmbBitRate(gc_CmmbMux.config.ta_Frames[frame].t_Information));
}

uint32_t CKvtAPI::CMMB_GetRevision(const _CmmbConfig_t& config, bool all, double* revision) const {
    double bits = 0;
    double bytes = 0;
    if (all) {
        bytes = config.u4_StreamFrameSize;
        for (const _CmmbMultiplexFrame_t& frame : FramesOf(config)) {
            bits += frame.t_Information.u4_TimeSlots * CarriedBits(frame.t_Information);
            bytes += frame.u4_Size;
        }
    } else {
        bits = CarriedBits(config.ta_Frames[kFirstServiceFrame].t_Information);
        bytes = config.ta_Frames[kFirstServiceFrame].u4_Size;
    }
    return bytes > 0 ? Set(*revision, bits / bytes) : KVT_FAILED;
}

int CKvtAPI::CMMB_CheckMfSize(bool streamLevel, uint8_t frame, const uint8_t* data, int length) {
    _CmmbConfig_t& config = gc_CmmbMux.config;
    if (streamLevel && config.b_StreamMode) return static_cast<int>(config.u4_StreamFrameSize);
    if (frame >= kCmmbFrameCount || length < 0) return 0;
    _CmmbMultiplexFrame_t& record = config.ta_Frames[frame];
    if (streamLevel || !record.b_SizeKnown) {
        const auto size = GetCmmbMfSize({data, static_cast<size_t>(length)});
        if (!size || *size > static_cast<uint32_t>(length)) return 0;
        record.u4_Size = *size;
    }
    return static_cast<int>(record.u4_Size);
}

uint32_t CKvtAPI::CMMB_CHECK_SYNC(const KVT_Path& path, uint64_t position, int* offset, int* size,
                                  bool configured, const _CmmbConfig_t& config, const uint8_t* data) {
    constexpr size_t kStartCodeSize = 4;
    if (configured ? FramesAreInPlace(config, data) : StartsWithMultiplexFrame({data, kStartCodeSize}))
        return KVT_OK;
    const auto scan = ScanCmmbFile(path.path, position);
    if (!scan) return KVT_FAILED;
    *offset = static_cast<int>(scan->offset);
    *size = static_cast<int>(scan->size);
    return kCmmbOutOfSync;
}

uint32_t CKvtAPI::CMMB_TransTs2Mfs(uint8_t* data, int length) {
    if (length < 0) return KVT_BAD_ARGUMENT;
    TransTs2Mfs({data, static_cast<size_t>(length)});
    return KVT_OK;
}
