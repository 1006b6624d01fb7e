// The board driver for boards that exist only in this process.
#pragma once

#include <memory>
#include <mutex>

#include "platform/board_driver.h"
#include "software_board/board_description.h"

namespace strevan {

class SoftwareBoard;

class SoftwareDriver final : public BoardDriver {
public:
    // Fits the configured boards when it is first asked for them.
    SoftwareDriver() = default;
    explicit SoftwareDriver(const std::vector<BoardDescription>& boards) { Fit(boards); }

    std::optional<std::vector<std::string>> Enumerate() override;
    std::string Fault() override;
    std::optional<BoardHandle> Open(const std::string& path) override;
    bool Close(BoardHandle handle) override;
    std::optional<uint32_t> Request(BoardHandle handle, BoardRequest request, ByteSpan input,
                                    std::span<uint8_t> output) override;

    // In the order of the description, whether they are still plugged in or not.
    SoftwareBoard& Board(size_t index);
    // Removal watches hear of it on the calling thread.
    void Unplug(size_t index);

private:
    struct Slot {
        std::string path;
        std::shared_ptr<SoftwareBoard> board;
        bool present = true;
        std::optional<BoardHandle> handle;
    };

    void Fit(const std::vector<BoardDescription>& boards);
    Slot* SlotOf(BoardHandle handle);

    std::mutex mutex_;
    bool fitted_ = false;
    std::string fault_;
    std::vector<Slot> slots_;
    BoardHandle lastHandle_ = 0;
};

}  // namespace strevan
