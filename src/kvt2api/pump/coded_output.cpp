#include "kvt2api/pump/coded_output.h"

#include "kvt2api/driver/result.h"
#include "kvt2api/include/dvb_s2.h"
#include "kvt2api/include/korvat_pci.h"
#include "kvt2api/include/kvt_api.h"
#include "kvt2api/pump/dvb_t2_path.h"
#include "kvt2api/pump/output_path.h"
#include "kvt2api/standards/settings.h"
#include "platform/clock.h"

namespace strevan {

using namespace std::chrono_literals;

namespace {

constexpr int kDvbS2BuffersPerWrite = 30;
constexpr uint32_t kDvbS2FifoReserve = 512 << 10;
constexpr uint32_t kHdRadioFrameWords = 204;

uint32_t WriteDvbS2() {
    const uint32_t size = gc_DvbS2.GetDmaSize();
    uint32_t room = 0;
    KVT_TRY(ReadFrameFifoRoom(&room));
    uint32_t result = KVT_OK;
    _DVBS2_BBHEADER_t header;
    std::array<uint8_t, CDvbS2Remux::kMaxDataSize> field{};
    for (int sent = 0; sent < kDvbS2BuffersPerWrite && size + kDvbS2FifoReserve < room;) {
        int endOfFile = 0;
        if (gc_DvbS2Remux.GetData(header, endOfFile, field.data()) == 0) return KVT_FAILED;
        if (endOfFile != 0) {
            gc_DvbS2Remux.SetFileBegin();
            result = KVT_SOURCE_WRAPPED;
        }
        if (gc_DvbS2.process(field.data(), header) == 0) continue;
        KVT_TRY(SendWhole({gc_DvbS2.GetBuff(), size}));
        room -= size;
        ++sent;
    }
    return result;
}

uint32_t WriteIsdb(IsdbCoder& coder, ByteSpan data, uint32_t* taken) {
    if (outputPath.Ring().GetFreeSize() < outputPath.ChunkSize()) return KVT_OK;
    const IsdbCoder::Intake intake = coder.Remux(data);
    if (intake.frameReady) coder.ProcessFrame(isdbSettings, outputPath.Ring());
    return Set(*taken, intake.taken);
}

uint32_t WriteTDmb(TDmbCoder& coder, ByteSpan data, bool scrambled, uint32_t* taken) {
    if (data.size() < CKvtAPI::WRITE_SIZE_ETI) return KVT_BAD_ARGUMENT;
    Bytes frame(data.begin(), data.begin() + CKvtAPI::WRITE_SIZE_ETI);
    if (scrambled && data.size() <= kMaxScrambledSize) DescrambleEti(frame);
    // A frame without its sync is taken too, or the caller would offer it for ever.
    *taken = frame.size();
    return StartsWithEtiSync(frame) ? coder.WriteFrame(frame, gc_T_DMB) : kNoEtiSync;
}

uint32_t WriteDtmb(CKvtAPI& api, DtmbCoder& coder, ByteSpan data, uint32_t* taken) {
    using enum DtmbCoder::Intake;
    uint32_t free = 0;
    KVT_TRY(api.GetFreeSizeOfBuffer(&free));
    if (outputPath.ChunkSize() > free) {
        SleepFor(1ms);
        return KVT_OK;
    }
    const DtmbCoder::Intake intake = coder.Adapt(data);
    if (intake == Overflow) return KVT_FAILED;
    if (intake != NothingTaken) *taken = data.size();
    if (intake == TakenWithoutOutput) return KVT_OK;
    while (!coder.Process(dtmbSettings.config, outputPath.Ring())) {
        SleepFor(10ms);
    }
    return outputPath.Ring().GetUsedSize() > outputPath.ChunkSize() ? outputPath.SendChunk() : KVT_OK;
}

uint32_t WriteCmmb(CmmbCoder& coder, ByteSpan data, uint32_t* taken) {
    KVT_TRY(coder.WriteFrame(data, gc_CmmbMux.multiplexFrameInput, gc_CmmbMux.config));
    return Set(*taken, data.size());
}

uint32_t WriteAtscMh(AtscMhCoder& coder) {
    if (const auto frame = coder.BuildFrame()) return SendWhole(*frame);
    coder.Restart();
    return KVT_FAILED;
}

}  // namespace

bool LacksCoder(KVT_BroadcastType_e type) {
    switch (type) {
        case KVT_BC_ISDB_T: return Installed<IsdbCoder>() == nullptr;
        case KVT_BC_T_DMB: return Installed<TDmbCoder>() == nullptr;
        case KVT_BC_DTMB: return Installed<DtmbCoder>() == nullptr;
        case KVT_BC_CMMB:
        case KVT_BC_CMMB_NO_MUX: return Installed<CmmbCoder>() == nullptr;
        case KVT_BC_ATSC_MH: return Installed<AtscMhCoder>() == nullptr;
        case KVT_BC_DVB_T2: return Installed<DvbT2Coder>() == nullptr;
        default: return false;
    }
}

uint32_t WriteOutput(CKvtAPI& api, KVT_BroadcastType_e type, ByteSpan data, bool scrambled, uint32_t* taken) {
    if (LacksCoder(type)) return KVT_UNSUPPORTED;
    switch (type) {
        case KVT_BC_DVB_S2: return WriteDvbS2();
        case KVT_BC_ISDB_T: return WriteIsdb(*Installed<IsdbCoder>(), data, taken);
        case KVT_BC_T_DMB: return WriteTDmb(*Installed<TDmbCoder>(), data, scrambled, taken);
        case KVT_BC_DTMB: return WriteDtmb(api, *Installed<DtmbCoder>(), data, taken);
        case KVT_BC_CMMB:
        case KVT_BC_CMMB_NO_MUX: return WriteCmmb(*Installed<CmmbCoder>(), data, taken);
        case KVT_BC_ATSC_MH: return WriteAtscMh(*Installed<AtscMhCoder>());
        case KVT_BC_DVB_T2: return dvbT2Path.WriteT2Frames(*Installed<DvbT2Coder>());
        default: return gc_KorvatPCI.DmaOut(data.data(), data.size(), taken);
    }
}

uint32_t FollowPumpState(KVT_BroadcastType_e type, KVT_PumpState_e before, KVT_PumpState_e state) {
    if (LacksCoder(type)) return KVT_OK;
    const bool flush = state == KVT_PUMP_FLUSH;
    const bool run = state == KVT_PUMP_RUN;
    switch (type) {
        case KVT_BC_DVB_S2:
            if (!flush) break;
            gc_DvbS2.Init();
            gc_DvbS2Remux.Init();
            break;
        case KVT_BC_ISDB_T:
            if (run) outputPath.SetChunkSize(Installed<IsdbCoder>()->GetDmaSize());
            outputPath.SetPaused(!run);
            if (flush) outputPath.Ring().Clear();
            break;
        case KVT_BC_DTMB:
            if (!flush) break;
            Installed<DtmbCoder>()->Initial();
            outputPath.Ring().Clear();
            break;
        case KVT_BC_ATSC_MH: Installed<AtscMhCoder>()->Restart(); break;
        case KVT_BC_DVB_T2:
            if (!gc_DvbT2Params) return run ? KVT_FAILED : KVT_OK;
            return run ? dvbT2Path.Run(*Installed<DvbT2Coder>(), gc_DvbT2Params->System(),
                                       before == KVT_PUMP_FLUSH)
                       : dvbT2Path.Stop(*Installed<DvbT2Coder>(), flush);
        case KVT_BC_HD_RADIO: return gc_KorvatPCI.Korvat2SetFrameSize(kHdRadioFrameWords);
        default: break;
    }
    return KVT_OK;
}

}  // namespace strevan
