/*
 * Moves captured packets from the board into input slots, and the board's figures into the shared
 * status. Poll tells when a Read is due; Read takes the bytes first, then the RF sample, then the
 * rate.
 */
#include "queldo_control/input/board_source.h"

namespace strevan {
namespace {

constexpr size_t kSmallestRead = 600'001;

}  // namespace

Source::State BoardSource::Poll() {
    return ticker_.IsDue() || board_.Captured() > uint64_t{board_.BufferSize()} * 2 / 3 ? State::Due
                                                                                        : State::Idle;
}

void BoardSource::Read(InputSlot& slot) {
    const size_t captured = board_.Captured();
    // With less than this captured, the bytes wait on the board and the slot is not filled, but
    // the status is still brought up to date.
    if (captured >= kSmallestRead)
        slot.SetSize(board_.Read(slot.Room(std::min(captured, InputSlot::kCapacity))));
    if (isRf_) TakeRfSample();
    const uint32_t rate = board_.ReceiveRate();
    const auto state = shared_.Lock();
    state->status.st_DeviceLastRead = LocalNow();
    state->status.u4_DeviceRxRate = rate;
}

void BoardSource::TakeRfSample() {
    const auto sample = board_.Sample();
    // Without a sample, the status keeps the values of the last one.
    if (!sample) return;
    const auto state = shared_.Lock();
    state->status.s4_Lock = sample->locked ? 1 : 0;
    state->status.f8_Mer = sample->merDb;
    state->status.s4_PowerDbm = sample->powerDbm;
    state->analysis->monitor.SetTime(LocalNow());
    state->analysis->monitor.AddRfSample(sample->powerDbm, sample->merDb);
}

}  // namespace strevan
