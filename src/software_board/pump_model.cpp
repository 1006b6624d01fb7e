/*
 * Turns elapsed time into FIFO levels that the host sees through registers. Advance() measures the
 * time since its last call and either captures packets from the selected signal or plays out bytes
 * that Write() has queued. Captured data is kept as ranges of the signal, and Read() has the
 * stream produce the bytes when they are wanted. Both directions carry fractions of a packet or a
 * byte to the next call, so the rate holds however often Advance() is called. The register hooks
 * report the levels and rates, and flush a FIFO on request.
 */
#include "software_board/pump_model.h"

#include <fmt/printf.h>

#include <cmath>
#include <utility>

#include "common/transport_stream.h"

namespace strevan {
namespace {

constexpr uint32_t kBoardControl = 0x04;
constexpr uint32_t kSmpteOutput = 1u << 10;
constexpr uint32_t kSmallFifoLevel = 0x1C;
constexpr uint32_t kRawRate = 0x20;
constexpr uint32_t kMode = 0x28;
constexpr uint32_t kModeMask = 0x7;
constexpr uint32_t kCaptureMode = 2;
constexpr uint32_t kState = 0x2C;
constexpr uint32_t kFlushState = 1;
constexpr uint32_t kRunState = 2;
constexpr uint32_t kReceivedRate = 0x30;
constexpr uint32_t kFifoLevel = 0x22C;

constexpr uint32_t kStatus = 0x200;
constexpr uint32_t kReceives188 = 1u << 21;
constexpr uint32_t kControlWord = 0x210;
constexpr uint32_t kRunBit = 1u << 1;
constexpr uint32_t kRouteMask = 0xF0;
constexpr uint32_t kCaptureRoute = 0x90;
constexpr uint32_t kOutputUnderruns = 0x220;
constexpr uint32_t kOutputFifoControl = 0x224;
constexpr uint32_t kInputFifoControl = 0x244;
constexpr uint32_t kFifoRuns = 1u << 31;
constexpr uint32_t kInputFifoLevel = 0x24C;
constexpr uint32_t kOutputRate = 0x270;
constexpr uint32_t kReceivedRateCounter = 0x2EC;

constexpr double kOscillatorRange = 1ull << 32;
constexpr double kFirstGenerationClockHz = 108e6;
constexpr double kSecondGenerationClockHz = 216e6;
constexpr double kRateCounterClocks = 1 << 22;
constexpr size_t kSmallFifoSize = 8 << 20;

size_t CapacityOf(uint16_t type) {
    if (type == 2 || type == 3) return 16 << 20;
    return type >= 7 ? 32 << 20 : kSmallFifoSize;
}

// Levels are told in 16-bit words, so one packet of 188 bytes reads as 94.
uint32_t InLevelUnits(size_t bytes) {
    return bytes / sizeof(uint16_t);
}

}  // namespace

PumpModel::PumpModel(RegisterFile& registers, const BoardDescription& board, Source source)
    : registers_(registers),
      secondGeneration_(board.type == 2 || board.type == 3),
      capacity_(CapacityOf(board.type)),
      source_(std::move(source)),
      outputPath_(board.output) {
    if (secondGeneration_) {
        ClaimSecondGenerationRegisters();
    } else {
        ClaimFirstGenerationRegisters();
    }
    // With nothing queued yet, this only creates the file, so a bad path is reported at the start
    // and not at the first packet.
    if (!outputPath_.empty()) Emit(0);
}

void PumpModel::ClaimFirstGenerationRegisters() {
    // Until the host writes another state, Write() swallows what it is given.
    registers_.Store(kState, kFlushState);
    registers_.OnWrite(kState, [this](uint32_t state) {
        if (state != kFlushState) return;
        FlushInput();
        FlushOutput();
    });
    // One register serves both directions, and the mode picks the level. Its place depends on the
    // size of the FIFO.
    registers_.OnRead(capacity_ == kSmallFifoSize ? kSmallFifoLevel : kFifoLevel,
                      [this] { return InLevelUnits(IsCapturing() ? inputLevel_ : outputLevel_); });
    registers_.OnRead(kReceivedRate, [this] { return std::llround(InputRate()); });
}

void PumpModel::ClaimSecondGenerationRegisters() {
    registers_.Store(kStatus, kReceives188);
    // Clearing the bit empties the FIFO, and the bit comes back by itself.
    for (const uint32_t control : {kOutputFifoControl, kInputFifoControl}) {
        // The address is captured by value, because the hook outlives the loop variable.
        registers_.OnRead(control, [this, control] { return registers_.Stored(control) | kFifoRuns; });
    }
    registers_.OnWrite(kOutputFifoControl, [this](uint32_t value) {
        if ((value & kFifoRuns) == 0) FlushOutput();
    });
    registers_.OnWrite(kInputFifoControl, [this](uint32_t value) {
        if ((value & kFifoRuns) == 0) FlushInput();
    });
    registers_.OnRead(kFifoLevel, [this] { return InLevelUnits(outputLevel_); });
    registers_.OnRead(kInputFifoLevel, [this] { return InLevelUnits(inputLevel_); });
    registers_.OnRead(kOutputUnderruns, [this] { return underruns_; });
    // The bits that arrive in 4194304 ticks of kPcrHz: an input of kPcrHz bits per second would
    // read 4194304.
    registers_.OnRead(kReceivedRateCounter,
                      [this] { return std::llround(InputRate() * kRateCounterClocks / kPcrHz); });
}

bool PumpModel::IsRunning() const {
    return secondGeneration_ ? (registers_.Stored(kControlWord) & kRunBit) != 0
                             : registers_.Stored(kState) == kRunState;
}

bool PumpModel::IsCapturing() const {
    return secondGeneration_ ? (registers_.Stored(kControlWord) & kRouteMask) == kCaptureRoute
                             : (registers_.Stored(kMode) & kModeMask) == kCaptureMode;
}

// In bits per second. A rate register of 0x80000000 is half the clock: 108 Mbit/s on the second
// generation and 54 Mbit/s on the first, where the SMPTE bit overrides the register.
double PumpModel::OutputRate() const {
    if (secondGeneration_)
        return registers_.Stored(kOutputRate) * kSecondGenerationClockHz / kOscillatorRange;
    if (registers_.Stored(kBoardControl) & kSmpteOutput) return kAtscBitRate;
    return registers_.Stored(kRawRate) * kFirstGenerationClockHz / kOscillatorRange;
}

double PumpModel::InputRate() const {
    LoopedStream* stream = source_();
    return stream != nullptr ? stream->BitRate() : 0;
}

void PumpModel::Advance() {
    const TimePoint now = Now();
    // The mark moves on even while the pump is stopped, so that idle time is not made up for
    // later. The whole span counts under the registers as they stand now, so a change of mode also
    // applies to the time since the last call.
    const double seconds = std::chrono::duration<double>(now - std::exchange(lastAdvance_, now)).count();
    if (!IsRunning() || seconds <= 0) return;
    if (IsCapturing()) {
        Capture(seconds);
    } else {
        PlayOut(seconds);
    }
}

void PumpModel::Capture(double seconds) {
    LoopedStream* stream = source_();
    if (stream == nullptr) return;
    packetsDue_ += seconds * stream->BitRate() / kPacketBits;
    // With 2.6 packets due, 2 arrive and 0.6 waits for the next call.
    const auto arrived = static_cast<uint64_t>(packetsDue_);
    packetsDue_ -= arrived;

    // The signal goes by whether or not there is room. What does not fit is lost, and the host
    // finds a gap there.
    const uint64_t offset = stream->Pass(arrived);
    // Only whole packets enter: room for 400 bytes takes two, or 376 bytes.
    const uint64_t size = std::min(arrived, (capacity_ - inputLevel_) / kPacketSize) * kPacketSize;
    // A stream with bit rate 0 does not get past here, so no piece is made that
    // LoopedStream::Read() could not serve.
    if (size == 0) return;
    inputLevel_ += size;
    // Packets that follow on without a gap extend the last piece. This holds after a partial
    // Read() too, as that moves the offset up by what it takes off the size.
    if (!captured_.empty() && captured_.back().stream == stream &&
        captured_.back().offset + captured_.back().size == offset) {
        captured_.back().size += size;
    } else {
        captured_.push_back({stream, offset, size});
    }
}

// Stops short when the FIFO runs empty. A read may end inside a packet or span several pieces. The
// streams must live until their pieces are read or flushed.
size_t PumpModel::Read(std::span<uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size() && !captured_.empty()) {
        Piece& piece = captured_.front();
        const size_t size = std::min(bytes.size() - done, piece.size);
        piece.stream->Read(piece.offset, bytes.subspan(done, size));
        piece.offset += size;
        piece.size -= size;
        done += size;
        if (piece.size == 0) captured_.pop_front();
    }
    inputLevel_ -= done;
    return done;
}

size_t PumpModel::Write(ByteSpan bytes) {
    if (!secondGeneration_ && registers_.Stored(kState) == kFlushState) return bytes.size();
    // Takes only what there is room for, so a full FIFO returns 0 and the caller has to offer the
    // rest again.
    bytes = bytes.first(std::min(bytes.size(), capacity_ - outputLevel_));
    if (!outputPath_.empty()) queued_.insert(queued_.end(), bytes.begin(), bytes.end());
    outputLevel_ += bytes.size();
    return bytes.size();
}

void PumpModel::PlayOut(double seconds) {
    // An empty FIFO earns no bytes due, and its underrun is not counted again at each call.
    if (outputLevel_ == 0) return;
    bytesDue_ += seconds * OutputRate() / 8;
    const size_t size = std::min(static_cast<size_t>(bytesDue_), outputLevel_);
    bytesDue_ -= size;
    outputLevel_ -= size;
    played_ += size;
    if (!outputPath_.empty()) {
        // A packet reaches the file once it has left whole, so that a flush leaves no torn one there;
        // an empty FIFO has sent all that it was given, whole or not.
        const uint64_t whole = outputLevel_ == 0 ? played_ : played_ - played_ % kPacketSize;
        // With 500 bytes played and 188 emitted, whole is 376, and another 188 go out.
        Emit(whole - emitted_);
        emitted_ = whole;
    }
    if (outputLevel_ == 0) {
        // The time that the output stood empty is lost: later bytes do not leave any sooner for it.
        bytesDue_ = 0;
        ++underruns_;
        played_ = emitted_ = 0;
    }
}

// A file that fails is reported once, and the output runs on without it.
void PumpModel::Emit(size_t size) {
    const auto end = queued_.begin() + static_cast<ptrdiff_t>(size);
    if (!outputError_) {
        outputError_ =
            output_.IsOpen() ? output_.Write(Bytes(queued_.begin(), end)) : output_.Create(outputPath_);
        if (outputError_)
            fmt::fprintf(stderr, "Software board: %s: %s\n", outputPath_.string(), outputError_.message());
    }
    // The bytes go even after an error, or the queue would grow without end.
    queued_.erase(queued_.begin(), end);
}

void PumpModel::FlushInput() {
    captured_.clear();
    inputLevel_ = 0;
    // The stream is not wound back: capture goes on from where the signal has got to.
    packetsDue_ = 0;
}

void PumpModel::FlushOutput() {
    queued_.clear();
    outputLevel_ = 0;
    bytesDue_ = 0;
    // The next byte written counts as the start of a packet. The underrun count and the file stay
    // as they are.
    played_ = emitted_ = 0;
}

}  // namespace strevan
