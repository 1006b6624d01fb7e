#include "queldo_control/input/file_source.h"

#include <fmt/format.h>

#include "common/number_text.h"

namespace strevan {
namespace {

constexpr size_t kPrefillChunks = 4;
constexpr size_t kChunksInBoard = 3;
// The device library keeps small writes on the host until more than 512 KiB have gathered, and sends them
// with a later write only. So the last packets of a file are held back until there are more than that, for
// one write that goes out at once and takes the gathered bytes with it.
constexpr size_t kHeldBack = ((512 << 10) / kPacketSize + 1) * kPacketSize;
// A board whose output stands still for so long plays no more of what it holds.
constexpr Duration kPlayOutStall = std::chrono::seconds(2);

Bytes NullPackets(size_t count) {
    Bytes packets(count * kPacketSize, 0xFF);
    for (size_t at = 0; at < packets.size(); at += kPacketSize) {
        // ISO/IEC 13818-1, 2.4.3.3: payload only; the counter of a null packet is undefined.
        const std::array<uint8_t, 4> header{kSyncByte, kNullPid >> 8, kNullPid & 0xFF, 0x10};
        std::ranges::copy(header, packets.begin() + static_cast<ptrdiff_t>(at));
    }
    return packets;
}

size_t OutputChunk(uint32_t packetRate, _QUELDO_INPUT_HW_TS_OUTPUT_e port, uint32_t boardBuffer) {
    constexpr size_t kSmpteChunk = 1'212'040;
    // Three of them outweigh what the device library holds back before it writes.
    constexpr size_t kSmallestChunk = 178'176;
    if (port == _QUELDO_INPUT_HW_TS_OUTPUT_e::Smpte310M) return kSmpteChunk;
    return std::max<size_t>(std::min(packetRate / kBitsPerSecondPerTickByte, boardBuffer / 4) & ~3U,
                            kSmallestChunk);
}

}  // namespace

FileSource::FileSource(InputFile file, FileFormat format, int64_t position, SharedState& shared)
    : shared_(shared),
      file_(std::move(file)),
      format_(format),
      position_(std::max<int64_t>(position, 0)),
      end_(file_.Length()) {
    // Whole packets, so that a buffer in sync leaves no piece of one to the next, and its packets found
    // ahead of time are all of them.
    SetAmount(format.bitRate / kBitsPerSecondPerTickByte / format.packetSize * format.packetSize);
}

void FileSource::SetAmount(size_t fileBytes) {
    const size_t most = InputSlot::kCapacity / format_.packetSize * format_.packetSize;
    amount_ = std::clamp(fileBytes, 2 * format_.packetSize, most);
}

void FileSource::Rewind() {
    position_ = 0;
    aligned_ = false;
    restarts_ = true;
    if (format_.packetSize == kPacketSize) return;
    // The extra bytes before the first packet would cost the sync on every lap.
    Bytes start(kPacketsForLock * format_.packetSize);
    position_ = static_cast<int64_t>(FindSync(file_.ReadAt(0, start), format_.packetSize).value_or(0));
}

void FileSource::Read(InputSlot& slot) {
    // A short rest goes with the buffer before it: on its own it might hold no PCR.
    const auto rest = static_cast<size_t>(end_ - position_);
    const size_t amount = rest < amount_ + amount_ / 2 ? rest : amount_;
    const bool isPlain = format_.packetSize == kPacketSize;
    const size_t lookAhead = isPlain ? 0 : kPacketsForLock * format_.packetSize;
    const std::span<uint8_t> room = slot.Room(std::min(amount + lookAhead, rest));
    size_t inStep = 0;
    std::span<uint8_t> bytes;
    if (isPlain && slot.findsPackets) {
        bytes = ReadFinding(room, slot);
    } else {
        bytes = !isPlain && leavesCloseUp_ && aligned_ ? ReadInStep(room, amount, inStep)
                                                       : file_.ReadAt(position_, room);
    }
    if (bytes.size() < room.size()) EndEarly(position_ + std::ssize(bytes));

    slot.SetSize(inStep > 0 ? inStep : bytes.size());
    slot.stride = inStep > 0 ? format_.packetSize : kPacketSize;
    const size_t used = isPlain || inStep > 0 ? slot.Size() : StripPackets(bytes, amount, slot);
    slot.origin = {.position = position_,
                   .filePacketSize = static_cast<int64_t>(format_.packetSize),
                   .nominalTicks = static_cast<int64_t>(used) * 8 * kPcrHz / format_.bitRate,
                   .bitRate = format_.bitRate,
                   .restarts = std::exchange(restarts_, false)};
    slot.endPosition = position_ += static_cast<int64_t>(used);
}

// A read ended before the end that the file had: it cannot be read any further, or has been cut meanwhile.
// A file that loops goes on from what it still holds; otherwise the run ends, and says why.
void FileSource::EndEarly(int64_t end) {
    end_ = end;
    const std::string path = file_.Path().string();
    if (const std::error_code error = file_.ReadError()) {
        mustEnd_ = true;
        shared_.Lock()->log.Tell(fmt::format("Cannot read {}: {}. The run ends.", path, error.message()));
        return;
    }
    const int64_t length = file_.CurrentLength();
    end_ = std::min(end_, length);
    const auto state = shared_.Lock();
    state->status.s8_FileLength = length;
    const std::string cut = fmt::format("{} has been cut to {} bytes", path, WithThousands(length));
    if (!loops_) {
        state->log.Tell(cut + " while it was read. The run ends there.");
    } else if (length < ShortestFile(format_.packetSize)) {
        mustEnd_ = true;
        state->log.Tell(cut + ", fewer than five packets. The run ends.");
    }
}

// Reads `room` in pieces of `piece` bytes, and hands `look` the bytes read so far after each, while the last
// piece is still in the cache.
std::span<uint8_t> FileSource::ReadInPieces(std::span<uint8_t> room, size_t piece,
                                            const std::function<void(size_t filled)>& look) const {
    size_t filled = 0;
    while (filled < room.size()) {
        const size_t asked = std::min(piece, room.size() - filled);
        const size_t got =
            file_.ReadAt(position_ + static_cast<int64_t>(filled), room.subspan(filled, asked)).size();
        filled += got;
        look(filled);
        if (got < asked) break;
    }
    return room.first(filled);
}

// Looks at the sync bytes of the packets that reach `amount` as they are read. `inStep` is the bytes of
// those packets when all are whole and in sync, else 0.
std::span<uint8_t> FileSource::ReadInStep(std::span<uint8_t> room, size_t amount, size_t& inStep) const {
    constexpr size_t kPiece = 512 << 10;
    const size_t stride = format_.packetSize;
    const size_t count = (std::min(amount, room.size()) + stride - 1) / stride;
    bool isInStep = count * stride <= room.size();
    size_t checked = 0;
    const std::span<uint8_t> bytes = ReadInPieces(room, kPiece, [&](size_t filled) {
        for (; isInStep && checked < count && checked * stride < filled; ++checked) {
            isInStep = room[checked * stride] == kSyncByte;
        }
    });
    inStep = isInStep && checked == count && count * stride <= bytes.size() ? count * stride : 0;
    return bytes;
}

// Finds the packets of each piece as it is read.
std::span<uint8_t> FileSource::ReadFinding(std::span<uint8_t> room, InputSlot& slot) const {
    constexpr size_t kPiece = 128 << 10;
    return ReadInPieces(room, kPiece, [&slot](size_t filled) { slot.FindPackets(filled); });
}

// Keeps 188 bytes of each packet, in place, and returns how many bytes that used up. What lies between two
// stretches of packets is passed on too, so that the checks see the loss of sync.
size_t FileSource::StripPackets(std::span<uint8_t> bytes, size_t amount, InputSlot& slot) {
    size_t from = 0;
    size_t to = 0;
    while (from < std::min(amount, bytes.size())) {
        size_t step = format_.packetSize;
        if (!aligned_ || bytes[from] != kSyncByte) {
            const auto found = FindSync(bytes.subspan(from), step);
            aligned_ = found.has_value();
            if (found > 0U) step = *found;
        }
        step = std::min(step, bytes.size() - from);
        const size_t kept = std::min(step, kPacketSize);
        InputSlot::MovePacketDown(bytes, to, from, kept);
        to += kept;
        from += step;
    }
    slot.SetSize(to);
    return from;
}

PacedFileSource::PacedFileSource(InputFile file, FileFormat format, int64_t position, SharedState& shared,
                                 const _QUELDO_CONFIG_t& config, FrontEnd& board)
    : FileSource(std::move(file), format, position, shared),
      board_(board),
      chunk_(OutputChunk(PacketRate(format), config.s4_HW_TSOut_Port, board.BufferSize())),
      // The reads that start within so many bytes of the end hold more than kHeldBack of packets; the
      // read before them goes out, so that the reads of the tail are due one by one as the board drains.
      tailBytes_(static_cast<int64_t>((kHeldBack + kPacketSize + chunk_) * format.packetSize / kPacketSize)) {
    SetLoops(config.s4_FileLoopback == 1);
    CloseUpAtOnce();
    SetAmount(chunk_ * format.packetSize / kPacketSize);
}

// The fill before the file is whole null packets, so that the output keeps to its packets from its first
// byte on. It follows every pause, also one after the file has been read to its end, while the board may
// still be playing it out.
void PacedFileSource::Begin() {
    const Bytes fill = NullPackets((kPrefillChunks * chunk_ + kPacketSize / 2) / kPacketSize);
    held_.insert(held_.end(), fill.begin(), fill.end());
    if (!InTail()) Send();
}

Source::State PacedFileSource::Poll() {
    if (AtEnd() && Loops() && !MustEnd()) {
        Rewind();
        // The last packet of a lap is whole if it is long enough; what is left of it belongs to no packet.
        const ByteSpan last = output_.Finish();
        held_.insert(held_.end(), last.begin(), last.end());
    }
    if (AtEnd()) return AwaitPlayedOut();
    const auto queued = board_.QueuedForOutput();
    return queued && *queued < kChunksInBoard * chunk_ ? State::Due : State::Idle;
}

void PacedFileSource::Read(InputSlot& slot) {
    const bool inTail = InTail();
    FileSource::Read(slot);
    // The slot keeps what lies between packets, for the checks; the output gets whole packets only.
    const ByteSpan packets = output_.Take(slot.Data());
    held_.insert(held_.end(), packets.begin(), packets.end());
    if (AtEnd() && (!Loops() || MustEnd())) {
        const ByteSpan last = output_.Finish();
        held_.insert(held_.end(), last.begin(), last.end());
    }
    if (!inTail) Send();
}

void PacedFileSource::Send() {
    if (held_.empty()) return;
    board_.Write(held_);
    held_.clear();
}

// The run ends when the board has played out the file's last packet, or can play no more.
Source::State PacedFileSource::AwaitPlayedOut() {
    Send();
    const auto queued = board_.QueuedForOutput();
    if (!queued || *queued == 0) return State::Ended;
    if (queued != lastQueued_) {
        lastQueued_ = queued;
        queuedSince_ = Now();
    }
    return Now() - queuedSince_ < kPlayOutStall ? State::Idle : State::Ended;
}

}  // namespace strevan
