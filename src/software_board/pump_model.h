// The board's FIFOs: capture fills one and play-out drains the other, both by the clock.
#pragma once

#include <deque>

#include "platform/clock.h"
#include "platform/output_file.h"
#include "software_board/looped_stream.h"
#include "software_board/register_file.h"

namespace strevan {

// It has no thread: Advance() makes up for the time since it was last called.
class PumpModel {
public:
    // The signal on the selected input, or null.
    using Source = std::function<LoopedStream*()>;

    PumpModel(RegisterFile& registers, const BoardDescription& board, Source source);

    void Advance();

    // Each returns how many bytes it moved. A flushing FIFO swallows everything.
    size_t Write(ByteSpan bytes);
    size_t Read(std::span<uint8_t> bytes);

    // Whether waiting makes room for more.
    bool IsDraining() const { return IsRunning() && !IsCapturing() && OutputRate() > 0; }

private:
    // The capture FIFO holds no bytes, only which ones it would hold.
    struct Piece {
        LoopedStream* stream;
        uint64_t offset;
        uint64_t size;
    };

    void ClaimFirstGenerationRegisters();
    void ClaimSecondGenerationRegisters();
    bool IsRunning() const;
    bool IsCapturing() const;
    double OutputRate() const;
    double InputRate() const;
    void Capture(double seconds);
    void PlayOut(double seconds);
    void Emit(size_t size);
    void FlushInput();
    void FlushOutput();

    RegisterFile& registers_;
    const bool secondGeneration_;
    const size_t capacity_;
    const Source source_;
    const std::filesystem::path outputPath_;
    TimePoint lastAdvance_ = Now();

    std::deque<Piece> captured_;
    size_t inputLevel_ = 0;
    double packetsDue_ = 0;

    // Only with an output file are the bytes kept.
    std::deque<uint8_t> queued_;
    size_t outputLevel_ = 0;
    double bytesDue_ = 0;
    // Since the FIFO was last empty or flushed: the packets start afresh there.
    uint64_t played_ = 0;
    uint64_t emitted_ = 0;
    uint32_t underruns_ = 0;
    OutputFile output_;
    std::error_code outputError_;
};

}  // namespace strevan
