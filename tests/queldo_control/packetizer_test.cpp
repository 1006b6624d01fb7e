// The packets that a reader finds ahead of the analysis, and those that wait for a PCR: a pass that takes
// them is the pass that would have been, whatever the bytes and however the buffers are cut.
#include <gmock/gmock.h>

#include <deque>

#include "queldo_control/analysis.h"
#include "queldo_control/config/defaults.h"
#include "queldo_control/input/input_slot.h"
#include "support/faults.h"
#include "support/multiplex.h"
#include "support/packets.h"

namespace strevan::test {
namespace {

// What a pass shows, with the bytes of each packet as their offset in the stream.
struct PassFacts {
    std::vector<std::array<int64_t, 8>> packets;
    std::vector<std::array<int64_t, 4>> tallies;
    std::vector<int64_t> landmarks;
    std::vector<int64_t> errors;
    std::vector<std::array<int64_t, 4>> pcrs;
    int64_t length = 0;

    bool operator==(const PassFacts&) const = default;
};

PassFacts FactsOf(const Pass& pass) {
    PassFacts facts{.length = pass.length};
    const auto at = [&](const PacketRecord& packet) { return pass.StreamOffsetOf(packet); };
    for (const PacketRecord& packet : pass.packets) {
        facts.packets.push_back({at(packet), packet.pid, packet.flags, packet.control, packet.adaptationFlags,
                                 packet.payloadOffset, static_cast<int64_t>(packet.continuity),
                                 packet.previousCounter});
    }
    for (const PidTally& tally : pass.tallies) {
        facts.tallies.push_back({at(*tally.first), at(*tally.last), tally.count, tally.scrambling});
    }
    for (const PacketRecord& packet : pass.landmarks) {
        facts.landmarks.push_back(at(packet));
    }
    for (const PacketRecord& packet : pass.errors) {
        facts.errors.push_back(at(packet));
    }
    for (const PcrSample& pcr : pass.pcrs) {
        facts.pcrs.push_back({pcr.offset, pcr.value, pcr.pid, pcr.discontinuity});
    }
    return facts;
}

constexpr size_t kPieceSize = 1'000;

// How many times each group of checks failed.
using ErrorCounts = std::vector<int32_t>;

// Cuts `stream` into slots of `slotSize` bytes and packetizes each, with the packets found ahead or
// without them; `alter` may change what was found. The slots take turns, as the reader keeps only the one
// before as it stands; with `freshSlots` each buffer has a slot of its own.
std::vector<PassFacts> Packetize(ByteSpan stream, size_t slotSize, bool findsAhead,
                                 const std::function<void(InputSlot&)>& alter = {}, bool freshSlots = false,
                                 ErrorCounts* errors = nullptr) {
    _QUELDO_CONFIG_t config = DefaultConfig();
    _QUELDO_STATUS_t status;
    EventLogger log(config, status);
    const auto analysis = std::make_unique<Analysis>(config, log);
    std::deque<InputSlot> slots(freshSlots ? 0 : 2);
    std::vector<PassFacts> passes;
    for (size_t from = 0; from < stream.size(); from += slotSize) {
        if (freshSlots) slots.emplace_back();
        InputSlot& slot = freshSlots ? slots.back() : slots[passes.size() % slots.size()];
        const ByteSpan bytes = stream.subspan(from, std::min(slotSize, stream.size() - from));
        std::ranges::copy(bytes, slot.Room(bytes.size()).begin());
        slot.SetSize(bytes.size());
        slot.origin.position = static_cast<int64_t>(from);
        slot.ForgetFound();
        // Piece by piece, as a file is read.
        for (size_t size = kPieceSize; findsAhead && size < bytes.size() + kPieceSize; size += kPieceSize) {
            slot.FindPackets(std::min(size, bytes.size()));
        }
        if (alter) alter(slot);
        const Pass& pass = analysis->Packetize(slot);
        passes.push_back(FactsOf(pass));
        analysis->Examine(pass);
    }
    if (errors != nullptr) {
        const _TR_101290_t& tr = analysis->monitor.Records();
        *errors = {tr.continuity.count, tr.patSummary.count,     tr.pmtSummary.count, tr.crc.count,
                   tr.pcrSummary.count, tr.ptsSummary.count,     tr.sdtSummary.count, tr.eitPfSummary.count,
                   tr.siSummary.count,  tr.unreferencedPid.count};
    }
    return passes;
}

Bytes CleanStream() {
    return Multiplex{.length = 2s}.Build();
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class FoundAhead : public testing::TestWithParam<Damage> {};

TEST_P(FoundAhead, GivesThePassesOfTheSearch) {
    Bytes stream = CleanStream();
    GetParam().apply(stream);
    // Whole packets, a rest carried into the next slot, and slots shorter than two packets.
    for (const size_t slotSize : {100 * kPacketSize, 20'000UL, 4'001UL, 300UL}) {
        SCOPED_TRACE(slotSize);
        const std::vector<PassFacts> searched = Packetize(stream, slotSize, false);
        EXPECT_EQ(Packetize(stream, slotSize, true), searched);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Packets, FoundAhead,
    testing::Values(Damage{"Clean", [](Bytes&) {}},
                    Damage{"BadSyncByte", [](Bytes& stream) { BreakSyncBytes(stream, 150); }},
                    Damage{"SyncLost", [](Bytes& stream) { BreakSyncBytes(stream, 400, 6); }},
                    Damage{"PacketCutShort",
                           [](Bytes& stream) {
                               stream.erase(stream.begin() + 700 * kPacketSize + 10,
                                            stream.begin() + 700 * kPacketSize + 30);
                           }},
                    Damage{"JunkBetweenPackets",
                           [](Bytes& stream) {
                               // Sync bytes a packet apart in the junk, where no packet stands.
                               Bytes junk(2 * kPacketSize + 5, 0x33);
                               junk[3] = junk[3 + kPacketSize] = kSyncByte;
                               stream.insert(stream.begin() + 900 * kPacketSize, junk.begin(), junk.end());
                           }},
                    Damage{"StartsInsideAPacket",
                           [](Bytes& stream) { stream.erase(stream.begin(), stream.begin() + 77); }},
                    Damage{"TransportErrors",
                           [](Bytes& stream) {
                               SetTransportError(stream, 120);
                               DuplicatePacket(stream, 260);
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

// The search takes what was found as it stands once it reaches it, and only there.
TEST(FoundAhead, IsTakenWhereTheSearchReachesIt) {
    const Bytes stream = CleanStream();
    constexpr size_t kSlotSize = 20'000;
    constexpr uint16_t kMarked = 0x1ABC;
    const auto mark = [](InputSlot& slot) {
        for (PacketRecord& packet : slot.found) {
            packet.pid = kMarked;
        }
    };
    const std::vector<PassFacts> passes = Packetize(stream, kSlotSize, true, mark);
    ASSERT_GT(passes.size(), 2U);
    for (const PassFacts& pass : std::span(passes).subspan(1)) {
        // The packet that begins in the bytes carried over is the search's own.
        ASSERT_FALSE(pass.packets.empty());
        EXPECT_NE(pass.packets.front()[1], kMarked);
        EXPECT_TRUE(std::ranges::all_of(std::span(pass.packets).subspan(1),
                                        [](const auto& packet) { return packet[1] == kMarked; }));
    }
    // Found at bytes where the search finds no packet, they are left alone.
    const auto shift = [](InputSlot& slot) {
        for (PacketRecord& packet : slot.found) {
            packet.bytes += 1;
        }
    };
    EXPECT_EQ(Packetize(stream, kSlotSize, true, shift), Packetize(stream, kSlotSize, false));
}

// Packets wait for the next PCR in the buffer that brought them, and go with the verdicts of a later pass:
// however many buffers come meanwhile, their bytes are what the stream held.
TEST(WaitingPackets, KeepTheirBytesWhileTheBuffersMoveOn) {
    Bytes stream = Multiplex{.length = 4s}.Build();
    const std::vector<size_t> pcrPackets = FindPcrPackets(stream, 0x101);
    ASSERT_GT(pcrPackets.size(), 40U);
    // The PCRs stay away for most of a second, which the time line waits for.
    for (const size_t index : std::span(pcrPackets).subspan(20, 18)) {
        const Packet packet = PacketAt(stream, index);
        if ((packet[3] & 0x10) != 0) {
            packet[5] &= ~0x10;
        } else {
            MakeNull(packet);
        }
    }
    constexpr size_t kSlotSize = 30 * kPacketSize;
    ErrorCounts kept;
    ErrorCounts fresh;
    Packetize(stream, kSlotSize, false, {}, false, &kept);
    Packetize(stream, kSlotSize, false, {}, true, &fresh);
    EXPECT_EQ(kept, fresh);
    EXPECT_EQ(fresh[3], 0) << "CRC errors";
}

}  // namespace
}  // namespace strevan::test
