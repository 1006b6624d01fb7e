/*
 * Builds the receiver side of a board from its type and hooks it to the FPGA registers and the I2C
 * bus. FitFrontEnd() makes the tuner first, because the demodulator is built on it, and returns
 * the demodulator so that the board can ask it for its stream. One bit of the board control
 * register holds both in reset.
 */
#include "software_board/receiver/front_end_model.h"

#include "software_board/receiver/si2164_model.h"
#include "software_board/receiver/vsb_qam_model.h"

namespace strevan {
namespace {

constexpr uint32_t kBoardControl = 0x04;
constexpr uint32_t kFrontEndRuns = 1u << 5;
constexpr uint32_t kFrontEndId = 0x50;
constexpr uint32_t kCaptureStatus = 0x58;
constexpr uint32_t kCaptureCommand = 0x5C;
constexpr uint32_t kCaptureData = 0x60;
constexpr uint32_t kCaptureIdle = 2;
constexpr uint32_t kCaptureAcknowledged = 1u << 31;

constexpr uint8_t kVsbQamAddress = 0x1C;
constexpr uint8_t kSensorAddress = 0x9A;
constexpr uint8_t kSynthesiserAddress = 0xB0;
constexpr uint8_t kSi2176Address = 0xC0;
constexpr uint8_t kSi2177Address = 0xC6;
constexpr uint8_t kSi2164Address = 0xC8;

constexpr uint8_t kDegreesCelsius = 41;

// By board type, from 6 on.
constexpr uint32_t kFrontEndIds[] = {0x011F3305, 0x21773305, 0x21772164};

// Takes every write, and always reads the same.
class PlainChip final : public I2cChip {
public:
    explicit PlainChip(uint8_t value) : value_(value) {}

    bool Answers() const override { return true; }
    void Receive(ByteSpan) override {}
    uint8_t Send(size_t) override { return value_; }

private:
    uint8_t value_;
};

std::shared_ptr<DemodulatorModel> FitVsbQam(TunerModel& tuner, RegisterFile& fpga, I2cBus& bus) {
    auto demodulator = std::make_shared<VsbQamModel>(tuner);
    bus.Attach(kVsbQamAddress, demodulator);
    // Each read of the register takes another point from the demodulator, which the hook keeps
    // alive.
    fpga.OnRead(kCaptureData, [demodulator] { return demodulator->NextPoint(); });
    return demodulator;
}

std::shared_ptr<DemodulatorModel> FitSi2164(TunerModel& tuner, I2cBus& bus) {
    auto demodulator = std::make_shared<Si2164Model>(tuner);
    bus.Attach(kSi2164Address, demodulator);
    return demodulator;
}

}  // namespace

std::shared_ptr<DemodulatorModel> FitFrontEnd(const BoardDescription& board, RegisterFile& fpga,
                                              I2cBus& bus) {
    if (!board.hasFrontEnd) return nullptr;
    // The type is the index into the table, so a board with a front end must be of type 6, 7 or 8.
    // Type 8 reads 0x21772164.
    fpga.OnRead(kFrontEndId, [id = kFrontEndIds[board.type - 6]] { return id; });
    fpga.OnWrite(kCaptureCommand, [&fpga](uint32_t command) {
        // A command is acknowledged at once, and the idle command takes the acknowledgement back,
        // so the host can tell the next one apart.
        fpga.Store(kCaptureStatus, command == kCaptureIdle ? 0 : kCaptureAcknowledged);
    });
    bus.Attach(kSensorAddress, std::make_shared<PlainChip>(kDegreesCelsius));
    if (board.type == 7) bus.Attach(kSynthesiserAddress, std::make_shared<PlainChip>(0));

    const bool older = board.type == 6;
    auto tuner = std::make_shared<TunerModel>(older ? TunerModel::Part::Si2176 : TunerModel::Part::Si2177,
                                              board.carriers);
    bus.Attach(older ? kSi2176Address : kSi2177Address, tuner);
    // Type 8 gets the Si2164, and types 6 and 7 the VSB and QAM model.
    auto demodulator = board.type == 8 ? FitSi2164(*tuner, bus) : FitVsbQam(*tuner, fpga, bus);

    // Holds both models by shared pointer, so they live as long as the register hook does. A write
    // with the run bit set leaves their state alone, and each write without it resets them again.
    const auto resetUnlessRunning = [tuner, demodulator](uint32_t control) {
        if (control & kFrontEndRuns) return;
        tuner->Reset();
        demodulator->Reset();
    };
    // Puts both models in reset before the host has written anything.
    resetUnlessRunning(0);
    fpga.OnWrite(kBoardControl, resetUnlessRunning);
    return demodulator;
}

}  // namespace strevan
