// A file as the input: as fast as the analysis goes, or paced by playing it out through the board. Either
// way nothing is lost when the analysis falls behind: the reading waits for it.
#pragma once

#include <functional>

#include "queldo_control/input/file_probe.h"
#include "queldo_control/input/front_end.h"
#include "queldo_control/input/source.h"
#include "queldo_control/input/whole_packets.h"
#include "queldo_control/shared_state.h"

namespace strevan {

// The analysis finds packets by five in a row: a file of fewer never shows one.
constexpr int64_t ShortestFile(size_t packetSize) {
    return static_cast<int64_t>(kPacketsForLock * packetSize);
}

class FileSource : public Source {
public:
    // What goes wrong with the file while it is read is told through `shared`.
    FileSource(InputFile file, FileFormat format, int64_t position, SharedState& shared);

    State Poll() override { return AtEnd() ? State::Ended : State::Due; }
    void Read(InputSlot& slot) override;
    bool CanWait() const override { return true; }

protected:
    // About so many bytes of the file make a slot.
    void SetAmount(size_t fileBytes);
    bool AtEnd() const { return position_ >= end_; }
    // At its end the file cannot start again: it cannot be read, or has been cut to too few packets.
    bool MustEnd() const { return mustEnd_; }
    int64_t Remaining() const { return end_ - position_; }
    void Rewind();
    // Whether the file starts again at its end.
    bool Loops() const { return loops_; }
    void SetLoops(bool loops) { loops_ = loops; }
    // The packets of a 192-, 204- or 208-byte file are closed up on the analysis thread; one that
    // passes on the slot's bytes itself needs them closed up at once.
    void CloseUpAtOnce() { leavesCloseUp_ = false; }

private:
    std::span<uint8_t> ReadInPieces(std::span<uint8_t> room, size_t piece,
                                    const std::function<void(size_t filled)>& look) const;
    std::span<uint8_t> ReadFinding(std::span<uint8_t> room, InputSlot& slot) const;
    std::span<uint8_t> ReadInStep(std::span<uint8_t> room, size_t amount, size_t& inStep) const;
    size_t StripPackets(std::span<uint8_t> bytes, size_t amount, InputSlot& slot);
    void EndEarly(int64_t end);

    SharedState& shared_;
    InputFile file_;
    FileFormat format_;
    int64_t position_;
    int64_t end_;
    size_t amount_ = 0;
    bool aligned_ = false;
    bool restarts_ = false;
    bool leavesCloseUp_ = true;
    bool loops_ = false;
    bool mustEnd_ = false;
};

class PacedFileSource final : public FileSource {
public:
    // The board's pump is running.
    PacedFileSource(InputFile file, FileFormat format, int64_t position, SharedState& shared,
                    const _QUELDO_CONFIG_t& config, FrontEnd& board);
    ~PacedFileSource() override { board_.StopPump(); }

    State Poll() override;
    void Read(InputSlot& slot) override;
    void Begin() override;

private:
    bool InTail() const { return !Loops() && Remaining() < tailBytes_; }
    void Send();
    State AwaitPlayedOut();

    FrontEnd& board_;
    size_t chunk_;
    int64_t tailBytes_;
    WholePackets output_;
    // Whole packets that the board has not been given yet.
    Bytes held_;
    // While the board plays out what it holds at the end of the file.
    std::optional<uint32_t> lastQueued_;
    TimePoint queuedSince_;
};

// The rate of the 188-byte packets alone.
inline uint32_t PacketRate(const FileFormat& format) {
    return uint64_t{format.bitRate} * kPacketSize / format.packetSize;
}

}  // namespace strevan
