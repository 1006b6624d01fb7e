// The timing stage between passes: what a pass left waiting is judged by what the next one brings.
#include <gmock/gmock.h>

#include "queldo_control/analysis.h"
#include "queldo_control/config/defaults.h"
#include "queldo_control/pcr_reader.h"
#include "support/multiplex.h"
#include "support/packets.h"

namespace strevan::test {
namespace {

constexpr uint16_t kVideoPid = 0x101;

// A time stamp that waits for the next PCR of its program is judged when a PAT without the program comes
// first: what was due then is not taken back by what followed.
TEST(PtsPcr, AVerdictDueStaysWhenItsProgramGoes) {
    constexpr uint16_t kOtherVideo = 0x201;
    const Multiplex mux{.length = 2s, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    Bytes stream = mux.Build();
    const std::vector<int64_t> times = PacketTimes(stream, kOtherVideo);
    const std::vector<size_t> starts = Starts(stream, kOtherVideo, std::nullopt);
    const std::vector<size_t> own = FindPcrPackets(stream, kOtherVideo);
    const std::vector<size_t> line = FindPcrPackets(stream, kVideoPid);
    // A PES header of the second program, a PCR of the first, then a PAT, before the second's next PCR.
    size_t pes = 0;
    size_t pcr = 0;
    size_t next = 0;
    for (size_t i = starts.size() / 2; next == 0 && i < starts.size(); ++i) {
        const auto after = std::ranges::upper_bound(own, starts[i]);
        const auto between = std::ranges::upper_bound(line, starts[i]);
        if (after == own.end() || between == line.end() || *between >= *after) continue;
        pes = starts[i];
        pcr = *between;
        next = *after;
    }
    ASSERT_NE(next, 0U);
    // 1.5 s ahead of its clock.
    const std::span<uint8_t> header =
        PacketAt(stream, pes).subspan(kPacketSize - PayloadOf(PacketAt(stream, pes)).size());
    std::ranges::copy(TimeStampField((header[7] >> 6) == 3 ? 3 : 2, (times[pes] + 1500 * kTicksPerMs) / 300),
                      header.begin() + 9);
    Bytes pat(kPacketSize, 0xFF);
    std::ranges::copy(Bytes{kSyncByte, 0x40, 0x00, 0x10, 0x00}, pat.begin());
    std::ranges::copy(Pat({{1, 0x100}}, 1), pat.begin() + 5);
    stream.insert(stream.begin() + static_cast<ptrdiff_t>(next * kPacketSize), pat.begin(), pat.end());

    // The pass ends after the PCR that times the PES header: it is timed, and waits for its program's PCR.
    _QUELDO_CONFIG_t config = DefaultConfig();
    _QUELDO_STATUS_t status;
    EventLogger log(config, status);
    const auto analysis = std::make_unique<Analysis>(config, log);
    std::array<InputSlot, 2> slots;
    const size_t cut = (pcr + 1) * kPacketSize;
    for (size_t i = 0; i < slots.size(); ++i) {
        const ByteSpan bytes = i == 0 ? ByteSpan(stream).first(cut) : ByteSpan(stream).subspan(cut);
        std::ranges::copy(bytes, slots[i].Room(bytes.size()).begin());
        slots[i].SetSize(bytes.size());
        slots[i].origin.position = i == 0 ? 0 : static_cast<int64_t>(cut);
        analysis->Examine(analysis->Packetize(slots[i]));
    }
    const _TR_101290_ETC_t& etc = analysis->monitor.EtcRecords();
    EXPECT_EQ(etc.ptsPcrSummary.count, 1);
    EXPECT_EQ(etc.ptsPcrSummary.p1, 1500);
}

}  // namespace
}  // namespace strevan::test
