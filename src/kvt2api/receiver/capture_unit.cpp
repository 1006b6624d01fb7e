#include "kvt2api/receiver/capture_unit.h"

#include "kvt2api/driver/registers.h"
#include "kvt2api/driver/result.h"
#include "kvt2api/include/korvat_pci.h"

namespace strevan {
namespace {

enum class Command : uint32_t { Probe = 1, Idle = 2, Reset = 3, OnePoint = 8, Block = 9 };

constexpr uint32_t kAcknowledged = Bit(31);
constexpr int kPolls = 3000;

uint32_t Send(Command command) {
    return gc_KorvatPCI.KorvatBar0Write(Register::CaptureCommand, static_cast<uint32_t>(command));
}

// Going idle clears the acknowledge; every other command sets it.
uint32_t Run(Command command) {
    KVT_TRY(Send(command));
    for (int poll = 0; poll < kPolls; ++poll) {
        uint32_t status = 0;
        KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::CaptureStatus, &status));
        if (((status & kAcknowledged) == 0) == (command == Command::Idle)) return KVT_OK;
    }
    return KVT_TIMEOUT;
}

uint32_t MakeIdle() {
    KVT_TRY(Send(Command::Probe));
    uint32_t status = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::CaptureStatus, &status));
    return status & kAcknowledged ? Run(Command::Idle) : KVT_OK;
}

uint32_t ReadPoint(int16_t* i, int16_t* q) {
    uint32_t point = 0;
    KVT_TRY(gc_KorvatPCI.KorvatBar0Read(Register::CaptureData, &point));
    *i = WidenPoint(point);
    *q = WidenPoint(point >> 16);
    return KVT_OK;
}

}  // namespace

void ResetCaptureUnit() {
    Run(Command::Reset);
    Send(Command::Idle);
}

uint32_t CapturePoint(int16_t* i, int16_t* q) {
    KVT_TRY(MakeIdle());
    KVT_TRY(Run(Command::OnePoint));
    KVT_TRY(Run(Command::Idle));
    return ReadPoint(i, q);
}

uint32_t CapturePoints(std::span<int16_t> i, std::span<int16_t> q) {
    KVT_TRY(MakeIdle());
    KVT_TRY(Run(Command::Block));
    for (size_t n = 0; n < i.size(); ++n) {
        KVT_TRY(ReadPoint(&i[n], &q[n]));
    }
    KVT_TRY(Run(Command::Reset));
    return Run(Command::Idle);
}

}  // namespace strevan
