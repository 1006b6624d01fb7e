/*
 * Serves driver requests as register accesses, JTAG steps and FIFO transfers on the modelled
 * hardware, under one mutex. A request first brings the pump up to date, then goes to a register
 * file, the modulator or the pump. Data going out passes through SendOut, which gives the mutex up
 * while the FIFO is full, so that a cancel or an unplug can get in. The pump calls back into
 * SelectedInput for its source, which depends on what the host last stored in the board control
 * register.
 */
#include "software_board/software_board.h"

#include <cstring>

#include "software_board/receiver/front_end_model.h"

namespace strevan {
namespace {

constexpr uint32_t kDriverVersion = 0x01000000;

constexpr uint32_t kBoardId = 0x00;
constexpr uint32_t kBoardControl = 0x04;
constexpr uint32_t kFrontEndPresent = 1u << 4;
constexpr uint32_t kStatusA = 1u << 12;
constexpr uint32_t kInputLocked = 1u << 20;
constexpr uint32_t kReceives188 = 1u << 21;
// A read of board control takes these bits from the model, so whatever the host wrote to them does
// not show.
constexpr uint32_t kReadOnlyControlBits = kFrontEndPresent | kStatusA | kInputLocked | kReceives188;
constexpr uint32_t kRfPath = 1u << 28;

constexpr size_t kWordSize = sizeof(uint32_t);
constexpr std::chrono::milliseconds kFullFifoPause{2};

// Word `index` of a request's input; what is missing of it reads as zeros.
uint32_t WordOf(ByteSpan input, size_t index) {
    // Clamping the start keeps subspan within bounds: with 2 bytes of input, word 0 takes both,
    // and word 1 starts at min(4, 2) = 2 and stays zero.
    const ByteSpan rest = input.subspan(std::min(index * kWordSize, input.size()));
    uint32_t word = 0;
    std::copy_n(rest.begin(), std::min(rest.size(), kWordSize), reinterpret_cast<uint8_t*>(&word));
    return word;
}

// A buffer under four bytes fails the request; a longer one gets four bytes and its rest is left
// untouched.
std::optional<uint32_t> Reply(std::span<uint8_t> output, uint32_t word) {
    if (output.size() < kWordSize) return std::nullopt;
    std::memcpy(output.data(), &word, kWordSize);
    return kWordSize;
}

// The input must be exactly one offset. The register is read before Reply looks at the output
// size, so a read refused for a short buffer has still reached the register file.
std::optional<uint32_t> Read(const RegisterFile& registers, size_t offsetSize, ByteSpan input,
                             std::span<uint8_t> output) {
    if (input.size() != offsetSize) return std::nullopt;
    return Reply(output, registers.Read(WordOf(input, 0)));
}

// Takes an offset word and a value word, 8 bytes in all, even where reads use a 2-byte offset.
// Success is 0 bytes returned, which differs from nullopt.
std::optional<uint32_t> Write(RegisterFile& registers, ByteSpan input) {
    if (input.size() != 2 * kWordSize) return std::nullopt;
    registers.Write(WordOf(input, 0), WordOf(input, 1));
    return 0;
}

}  // namespace

// Members are built in the order of their declaration, so the register files and buses exist
// before the blocks that take them. The pump's callback holds `this`.
BoardHardware::BoardHardware(const BoardDescription& board)
    : eeprom(bridge, board),
      tsInput(board.input),
      demodulator(FitFrontEnd(board, fpga, i2c)),
      pump(fpga, board, [this] { return SelectedInput(); }) {
    if (board.type <= kLastModulatorType) modulator.emplace(fpga, spi, board);
    // Type 2, revision 1 reads as 0x00020100.
    fpga.OnRead(kBoardId, [id = board.type << 16 | board.revision << 8] { return id; });

    std::error_code error;
    // Worked out once, so an input file that appears later does not set the lock bits. With the
    // error_code overload, a file system error counts as no input instead of throwing.
    const uint32_t status = (board.hasFrontEnd ? kFrontEndPresent : 0) |
                            (exists(board.input.path, error) ? kInputLocked | kReceives188 : 0);
    fpga.OnRead(kBoardControl,
                [this, status] { return (fpga.Stored(kBoardControl) & ~kReadOnlyControlBits) | status; });
}

// Null when the RF path is chosen on a board without a front end.
LoopedStream* BoardHardware::SelectedInput() {
    if ((fpga.Stored(kBoardControl) & kRfPath) == 0) return &tsInput;
    return demodulator ? demodulator->Stream() : nullptr;
}

std::optional<uint32_t> SoftwareBoard::Request(BoardRequest request, ByteSpan input,
                                               std::span<uint8_t> output) {
    std::unique_lock lock(mutex_);
    // An input of one byte is a pipe.
    const uint32_t offset = input.size() > 1 ? WordOf(input, 0) : 0;
    const uint8_t pipe = input.size() == 1 ? input[0] : 0;
    // Checked before the pump advances, so a refused request leaves the hardware as it was. The
    // fault hook runs with the mutex held and must not call back into this board.
    if (unplugged_ || (hardware_.fails && hardware_.fails(request, offset))) return std::nullopt;
    hardware_.pump.Advance();

    switch (request) {
        using enum BoardRequest;
        case DriverVersion: return Reply(output, kDriverVersion);
        case BridgeConfigRead: return Read(hardware_.bridgeConfig, sizeof(uint16_t), input, output);
        case BridgeConfigWrite: return Write(hardware_.bridgeConfig, input);
        case BridgeBar0Read: return Read(hardware_.bridge, sizeof(uint16_t), input, output);
        case BridgeBar0Write: return Write(hardware_.bridge, input);
        case FpgaConfigRead: return Read(hardware_.fpgaConfig, kWordSize, input, output);
        case FpgaConfigWrite: return Write(hardware_.fpgaConfig, input);
        case FpgaBar0Read: return Read(hardware_.fpga, kWordSize, input, output);
        case FpgaBar0Write: return Write(hardware_.fpga, input);
        case JtagInit:
            if (hardware_.modulator) hardware_.modulator->JtagInit();
            return 0;
        case JtagRun:
            if (hardware_.modulator) hardware_.modulator->JtagRun();
            return 0;
        case CancelDma:
            // Only the out pipe is counted, because SendOut is the transfer that waits and watches
            // this count.
            if (pipe == kDmaOutPipe) ++cancellations_;
            if (pipe == kDmaOutPipe || pipe == kDmaInPipe) return 0;
            break;
        case DmaOut:
            // For this request `output` holds the bytes to send.
            if (pipe == kDmaOutPipe) return SendOut(lock, output);
            break;
        case DmaIn:
            if (pipe == kDmaInPipe) return hardware_.pump.Read(output);
            break;
    }
    return std::nullopt;
}

// Waits for room in the FIFO as long as there is hope of any.
std::optional<uint32_t> SoftwareBoard::SendOut(std::unique_lock<std::mutex>& lock, ByteSpan bytes) {
    // While the modulator is loading, the bytes are its image: they are taken whole and do not
    // enter the FIFO.
    if (hardware_.modulator && hardware_.modulator->IsLoading()) {
        hardware_.modulator->TakeImage(bytes);
        return bytes.size();
    }
    // Comparing with a count, rather than clearing a flag, ignores earlier cancels and lets one
    // cancel end every transfer that is waiting.
    const uint64_t cancellationsAtStart = cancellations_;
    size_t done = hardware_.pump.Write(bytes);
    // A pump that is not draining will make no room, so the transfer ends short: if 600 of 1000
    // bytes fit, it returns 600.
    while (done < bytes.size() && hardware_.pump.IsDraining()) {
        lock.unlock();
        SleepFor(kFullFifoPause);
        lock.lock();
        // Anything may have changed while the mutex was free, so both conditions are tested again
        // before the hardware is touched. Bytes already in the FIFO go unreported.
        if (unplugged_ || cancellations_ != cancellationsAtStart) return std::nullopt;
        hardware_.pump.Advance();
        done += hardware_.pump.Write(bytes.subspan(done));
    }
    return done;
}

void SoftwareBoard::Unplug() {
    // With takes the mutex, so the flag changes between requests or during a pause of SendOut,
    // which then gives up.
    With([this](BoardHardware&) { unplugged_ = true; });
}

}  // namespace strevan
