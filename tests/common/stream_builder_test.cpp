/*
 * Builds whole transport streams and takes them apart again to check their clock, continuity
 * counters and section packing.
 */
#include <gtest/gtest.h>

#include "common/bit_reader.h"
#include "common/crc32.h"
#include "support/faults.h"
#include "support/multiplex.h"

namespace strevan::test {
namespace {

TEST(StreamBuilder, PcrsAreExactAcrossTheWrapAndCountersContinuous) {
    const Multiplex mux{.standard = Standard::Atsc, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    // Starting one second before the wrap puts it in the middle of the two seconds built.
    const int64_t start = kPcrWrap - kPcrHz;
    Bytes stream = mux.Builder().StartClockAt(start).Build(2s);
    ASSERT_EQ(stream.size(), 4000 * kPacketSize);

    const std::vector<size_t> pcrs = FindPcrPackets(stream, 0x201);
    EXPECT_EQ(pcrs.size(), 67);
    for (const size_t index : pcrs) {
        // At 2000 packets a second the index gives the time: packet 2000 comes one second in,
        // where the clock is back at 0.
        EXPECT_EQ(PcrOf(PacketAt(stream, index)), (start + index * kPcrHz / 2000) % kPcrWrap);
    }
    std::map<uint16_t, int> payloads;
    for (size_t index = 0; index < 4000; ++index) {
        const Packet packet = PacketAt(stream, index);
        if (PidOf(packet) == kNullPid) continue;
        // Only packets with a payload advance the counter; one without repeats the last value. The
        // 17th payload has counter 16 & 0x0F = 0.
        const int count = payloads[PidOf(packet)] += PayloadOf(packet).empty() ? 0 : 1;
        ASSERT_EQ(packet[3] & 0x0F, (count - 1) & 0x0F) << index;
    }
}

TEST(StreamBuilder, PackedSectionsFollowTheirPointerFields) {
    std::vector<Bytes> sections;
    // Sizes from 0 to 399 move the section borders through the packets and make some sections span
    // several.
    for (size_t size = 0; size < 400; ++size) {
        sections.push_back(LongSection({TableId::Eit}, Bytes(size)));
    }
    Bytes stream = StreamBuilder().Sections(kEitPid, sections, {}, Packing::BackToBack).Build(1s);

    Bytes joined;
    std::vector<size_t> pointedAt;
    for (const size_t index : FindPackets(stream, kEitPid)) {
        BitReader payload(PayloadOf(PacketAt(stream, index)));
        // The pointer counts from the byte after itself, so the target is found before this
        // payload is appended: 500 bytes joined and a pointer of 20 give 520.
        if (PacketAt(stream, index)[1] & 0x40) pointedAt.push_back(joined.size() + payload.ReadBits(8));
        joined.insert(joined.end(), payload.Rest().begin(), payload.Rest().end());
    }
    joined.resize(Join(sections).size());
    EXPECT_EQ(SplitSections(joined), sections);
    EXPECT_GT(pointedAt.size(), 300);
    for (const size_t offset : pointedAt) {
        // A CRC of 0 over a section with its own CRC shows that the pointer hit a real section
        // start.
        EXPECT_EQ(Crc32Mpeg2(SplitSections(ByteSpan(joined).subspan(offset))[0]), 0);
    }
}

}  // namespace
}  // namespace strevan::test
