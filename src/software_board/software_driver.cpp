/*
 * Keeps one slot per software board and leads calls from paths and handles to the board behind
 * them. The driver's mutex guards the slots, while each board guards its own hardware. Unless the
 * constructor was given boards, there are none to open until Enumerate has fitted them.
 */
#include "software_board/software_driver.h"

#include <fmt/printf.h>

#include <algorithm>

#include "software_board/software_board.h"

namespace strevan {

void SoftwareDriver::Fit(const std::vector<BoardDescription>& boards) {
    for (const BoardDescription& board : boards) {
        // The number is the slot's index, counted before the slot is added, so the first path
        // starts with software#0#.
        slots_.push_back({fmt::sprintf("software#%d#%s", slots_.size(), kBoardInterfaceClass),
                          std::make_shared<SoftwareBoard>(board)});
    }
    fitted_ = true;
}

SoftwareDriver::Slot* SoftwareDriver::SlotOf(BoardHandle handle) {
    // A closed slot holds nullopt, which equals no handle value.
    const auto slot = std::ranges::find(slots_, std::optional(handle), &Slot::handle);
    return slot != slots_.end() ? &*slot : nullptr;
}

std::optional<std::vector<std::string>> SoftwareDriver::Enumerate() {
    const std::lock_guard lock(mutex_);
    try {
        if (!fitted_) {
            // A fault reported without an exception still lets the boards be fitted. A
            // DescriptionError leaves `fitted_` false, so the next call tries again.
            Fit(ConfiguredBoards(&fault_));
            if (!fault_.empty()) fmt::fprintf(stderr, "Software board: %s\n", fault_);
        }
    } catch (const DescriptionError& error) {
        fault_ = error.what();
        fmt::fprintf(stderr, "Software board: %s\n", fault_);
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const Slot& slot : slots_) {
        if (slot.present) paths.push_back(slot.path);
    }
    return paths;
}

std::string SoftwareDriver::Fault() {
    const std::lock_guard lock(mutex_);
    return fault_;
}

std::optional<BoardHandle> SoftwareDriver::Open(const std::string& path) {
    const std::lock_guard lock(mutex_);
    const auto slot = std::ranges::find(slots_, path, &Slot::path);
    if (slot == slots_.end() || !slot->present || slot->handle) return std::nullopt;
    // Counting up from 1 gives a reopened board a new handle, and its old one finds no slot.
    return slot->handle = ++lastHandle_;
}

bool SoftwareDriver::Close(BoardHandle handle) {
    const std::lock_guard lock(mutex_);
    Slot* slot = SlotOf(handle);
    if (slot == nullptr) return false;
    // The output file gets what has left the FIFO by now.
    slot->board->With([](BoardHardware&) {});
    slot->handle.reset();
    return true;
}

std::optional<uint32_t> SoftwareDriver::Request(BoardHandle handle, BoardRequest request, ByteSpan input,
                                                std::span<uint8_t> output) {
    std::unique_lock lock(mutex_);
    const Slot* slot = SlotOf(handle);
    if (slot == nullptr) return std::nullopt;
    SoftwareBoard& board = *slot->board;
    // The request may wait for a full FIFO, so the driver's lock goes first; otherwise a cancel
    // from another thread could not get through. Slots are not removed, which keeps the board
    // alive.
    lock.unlock();
    return board.Request(request, input, output);
}

SoftwareBoard& SoftwareDriver::Board(size_t index) {
    const std::lock_guard lock(mutex_);
    return *slots_.at(index).board;
}

void SoftwareDriver::Unplug(size_t index) {
    std::unique_lock lock(mutex_);
    Slot& slot = slots_.at(index);
    slot.present = false;
    slot.board->Unplug();
    // Watches run inside Announce and may call this driver, which would deadlock if the lock were
    // still held.
    lock.unlock();
    BoardRemovalWatch::Announce(slot.path);
}

}  // namespace strevan
