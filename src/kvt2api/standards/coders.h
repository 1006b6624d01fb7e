// What the output path needs of the channel coders that run on the host. The library has none of them:
// a broadcast type plays only while a Replacement<> has put its coder in force.
#pragma once

#include <optional>

#include "common/bytes.h"
#include "kvt2api/include/cmmb_types.h"
#include "kvt2api/include/dvb_t2_types.h"
#include "kvt2api/include/stream_ring.h"
#include "kvt2api/standards/isdb_t.h"
#include "kvt2api/standards/t_dmb.h"
#include "platform/replaceable.h"

namespace strevan {

template <class Coder>
Coder* Installed() {
    return replacementOf<Coder>;
}

class STREVAN_PROCESS_WIDE IsdbCoder {
public:
    struct Intake {
        uint32_t taken;
        bool frameReady;
    };

    virtual ~IsdbCoder() = default;
    // The bytes of a coded frame.
    virtual uint32_t GetDmaSize() = 0;
    virtual Intake Remux(ByteSpan input) = 0;
    virtual void ProcessFrame(const IsdbSettings& settings, StreamRing& ring) = 0;
};

// This coder and the next send their frames to the board themselves.
class STREVAN_PROCESS_WIDE TDmbCoder {
public:
    virtual ~TDmbCoder() = default;
    virtual uint32_t WriteFrame(ByteSpan etiFrame, const CT_DMB& settings) = 0;
};

class STREVAN_PROCESS_WIDE CmmbCoder {
public:
    virtual ~CmmbCoder() = default;
    virtual uint32_t WriteFrame(ByteSpan input, bool multiplexFrameInput, const _CmmbConfig_t& config) = 0;
};

class STREVAN_PROCESS_WIDE DtmbCoder {
public:
    enum class Intake { Taken, NothingTaken, TakenWithoutOutput, Overflow };

    virtual ~DtmbCoder() = default;
    virtual void Initial() = 0;
    virtual uint32_t GetDmaSize(const _t_KVT_DTMB_CONFIG& config) = 0;
    // Brings the input to the rate of the channel.
    virtual Intake Adapt(ByteSpan input) = 0;
    // False while it is still busy with the chunk before.
    virtual bool Process(const _t_KVT_DTMB_CONFIG& config, StreamRing& ring) = 0;
};

class STREVAN_PROCESS_WIDE AtscMhCoder {
public:
    virtual ~AtscMhCoder() = default;
    virtual void Restart() = 0;
    // Valid until the next call.
    virtual std::optional<ByteSpan> BuildFrame() = 0;
};

class STREVAN_PROCESS_WIDE DvbT2Coder {
public:
    virtual ~DvbT2Coder() = default;
    // The 16-bit words of a frame. Called on the DMA thread too.
    virtual uint32_t GetDmaSize() = 0;
    virtual void GetP1(std::span<uint8_t> table) = 0;
    virtual void SetParam(const _DVBT2_SYSTEM_Infor& system) = 0;
    virtual void ResumeThread() = 0;
    virtual void Stop(bool clear) = 0;
    // Hands the next frame's input to the builder, which queues the frame. False while it is still busy.
    virtual bool process(StreamRing& queue) = 0;
};

}  // namespace strevan
