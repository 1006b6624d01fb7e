// The verdicts: a conformant stream raises nothing, and each fault raises its own error and no other.
#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::Contains;
using testing::Each;
using testing::IsEmpty;
using testing::StartsWith;

// The expected error lines spell these PIDs out as text, such as "PCR PID:0x0101", so they have to
// stay those of the multiplex's first program.
constexpr uint16_t kPmtPid = 0x100;
constexpr uint16_t kVideoPid = 0x101;
constexpr uint16_t kAudioPid = 0x102;
constexpr uint16_t kPcrOnlyPid = 0x2F0;

// Pads an EIT with descriptors until the section has exactly kMaxSectionSize bytes. The filler is
// sized against a section built with the same arguments and no filler, so whatever DvbEit() itself
// adds is already counted.
Bytes LargestEit(uint8_t tableId) {
    const size_t plainSize = DvbEit({tableId, 1}, "x").size();
    Bytes filler;
    while (plainSize + filler.size() < kMaxSectionSize) {
        const size_t missing = kMaxSectionSize - plainSize - filler.size();
        // A descriptor takes 2 bytes besides its body, and the body holds at most 255, so up to
        // 257 missing bytes are filled at one go. Above that only 202 are taken, which leaves at
        // least 56. With 258 missing, a full descriptor would leave 1 byte, for which no
        // descriptor is small enough, and `missing - 2` would wrap around; taking 202 leaves 56,
        // filled by a body of 54.
        filler = Join({filler, Descriptor(0x80, Bytes(missing > 257 ? 200 : missing - 2))});
    }
    return DvbEit({tableId, 1}, "x", filler);
}

// With all that a careless analyser stumbles over.
Bytes DemandingStream(Standard standard) {
    Multiplex mux{.standard = standard, .programs = {SimpleProgram(1), SimpleProgram(2)}};
    // The second program's PCRs come on a PID of their own, apart from its tracks, so its time has
    // to be followed without any help from video or audio packets.
    mux.programs[1].pcrPid = kPcrOnlyPid;
    mux.programs[1].tracks.push_back({StreamType::Mpeg1Audio, 0x203});
    // The clock starts one and a half seconds (40,500,000 ticks of 27 MHz) before the PCR wraps,
    // so the values fall back to zero in the midst of the stream. That must not be taken for a
    // jump.
    StreamBuilder builder = mux.Builder().StartClockAt(kPcrWrap - 3 * kPcrHz / 2);
    if (standard == Standard::Dvb) {
        // A section of the greatest size and a stuffing section lie between ordinary ones on a
        // single PID. A reader that loses its place in either would miss the 0x60 section behind
        // them, which the test looks for by name.
        builder.Sections(kEitPid,
                         {DvbEit({0x51, 1}, "a"), LargestEit(0x50), ShortSection(TableId::St, Bytes(9)),
                          DvbEit({0x60, 7}, "b")},
                         {1s, 300ms}, Packing::BackToBack);
    }
    return builder.Build(mux.length);
}

// The parameters are the standard and the size of a packet in the file. Two standards and four
// sizes make eight cases.
class CleanStream : public testing::TestWithParam<std::tuple<Standard, size_t>> {};

TEST_P(CleanStream, RaisesNothingAndPassesItsChecks) {
    const auto [standard, packetSize] = GetParam();
    // The stream is built of 188-byte packets and widened only afterwards, so the transport stream
    // inside is the same for each size.
    const Bytes stream = WithPacketSize(DemandingStream(standard), packetSize);
    EngineDriver engine;
    engine.Analyse(stream, standard == Standard::Dvb ? Mode::Dvb : Mode::Atsc);

    // An empty list of errors would also come from an engine that checked nothing. The position,
    // the rates and the states below show that the stream was read to its end and judged.
    EXPECT_THAT(engine.ErrorLines(), IsEmpty());
    EXPECT_THAT(engine.LogText(), Not(testing::HasSubstr("Warnning")));
    // The rate of the file counts the extra bytes of longer packets: at 204 bytes it is 204/188,
    // about 1.085 times the default. The average measured below stays at the default, as it counts
    // 188 bytes a packet whatever the file holds.
    EXPECT_NEAR(engine.api->Get_Config()->u4_FileBitrate, double{kDefaultBitRate} * packetSize / kPacketSize,
                1);
    EXPECT_EQ(engine.api->Get_Status()->s8_FilePos, std::ssize(stream));
    EXPECT_NEAR(engine.api->get_BTR_Info()->totals.average, kDefaultBitRate, 20);
    const _TR_101290_t& tr = *engine.api->Get_TR_data();
    EXPECT_EQ(tr.overall, TrState::Ok);
    // Ok differs from NotSeen: the check has had something to judge. The items taken with at(1)
    // are those of the second program, whose PCR has its own PID. The last item depends on the
    // standard, as each has tables that the other lacks.
    for (const TrItem& item :
         {tr.syncLoss, tr.patRepetition, tr.continuity, tr.pmts.at(1).repetition, tr.crc,
          tr.pcrs.at(1).repetition, tr.pcrAccuracies.at(1).item, tr.ptsSummary, tr.unreferencedPid,
          standard == Standard::Dvb ? tr.eitActualScheduleRepetition : tr.eit0Repetition}) {
        EXPECT_EQ(item.state, TrState::Ok);
    }
    if (standard == Standard::Dvb) {
        // The largest section must come out whole, to its last byte.
        EXPECT_EQ(engine.Slot(0x50).versions.at(0).sections.at(0).bytes->size(), kMaxSectionSize);
        EXPECT_EQ(engine.Records<DvbEitRecord>(0x60).size(), 1U);
    }
}

INSTANTIATE_TEST_SUITE_P(AllPacketSizes, CleanStream,
                         testing::Combine(testing::Values(Standard::Dvb, Standard::Atsc),
                                          testing::Values(188, 192, 204, 208)));

// How a fault is made: by the multiplex, by more sections, by damage to the packets, or by lower limits.
struct Recipe {
    // The steps change this before the builder is made from it, so a change made any later would
    // not reach the stream.
    Multiplex mux;
    // These are added to what the multiplex sends by itself; they do not take the place of its own
    // tables.
    std::vector<std::tuple<uint16_t, Bytes, Repeat>> sections;
    // There is room for one function only: a second Damage step in the same fault would replace
    // the first. A fault with several kinds of damage therefore does them all in one lambda. It
    // gets the finished stream of 188-byte packets, and the helpers count in that size, so
    // widening the packets has to be its last act.
    std::function<void(Bytes&)> damage;
    // Pointers to members name the fields, so a fault can set any 32-bit setting of the checks, be
    // it a limit in milliseconds or the switch of a check.
    std::vector<std::pair<int32_t _QUELDO_TR_Config_t::*, int32_t>> limits;
};
using Step = std::function<void(Recipe&)>;
using Tr = _QUELDO_TR_Config_t;

// Changes how often the multiplex sends one of its own tables. A period of 0s ends its own
// repetition, so that a test can send the table at times of its choosing.
Step Every(uint8_t tableId, Duration period) {
    return [=](Recipe& recipe) { recipe.mux.periods[tableId] = period; };
}

// The default start is close to the middle of the 2500 ms that SingleFault plays, so the tables of
// the multiplex are known by then. The section is captured by value: the step runs in the test,
// when the locals of Faults() that were passed in are gone.
Step Send(uint16_t pid, const Bytes& section, Repeat repeat = {.start = 1280ms}) {
    return [=](Recipe& recipe) { recipe.sections.emplace_back(pid, section, repeat); };
}

// A value of 0 for one of the s4_Chk_ fields switches that check off, as the case CheckSwitchedOff
// relies on. Faults use this to silence a check that their damage would trip on the side.
Step Limit(int32_t Tr::*limit, int32_t value) {
    return [=](Recipe& recipe) { recipe.limits.emplace_back(limit, value); };
}

Step Damage(const std::function<void(Bytes&)>& damage) {
    return [=](Recipe& recipe) { recipe.damage = damage; };
}

// The last packet that starts a section of this table.
Step Scramble(uint16_t pid, uint8_t tableId) {
    return Damage([=](Bytes& stream) {
        auto packets = FindPackets(stream, pid);
        // Byte 0 of the payload is the pointer field, so with a pointer of 0 byte 1 is the
        // table_id. At least one packet must be left, as back() needs one. After the last there is
        // no later section of the table whose interval could come out too long.
        std::erase_if(packets,
                      [&](size_t index) { return PayloadOf(PacketAt(stream, index))[1] != tableId; });
        SetScrambling(stream, packets.back());
    });
}

// Of three null packets in a row, the middle one.
size_t QuietPacket(const Bytes& stream) {
    const auto nulls = FindPackets(stream, kNullPid);
    size_t index = nulls.size() * 2 / 5;
    // The list ascends, so a difference of 3 over three places means that four null packets stand
    // in a row. The second of them is returned: even when two packets from there on are broken, as
    // for SyncLoss, a null packet stands on either side. The search begins at two fifths of the
    // null packets and needs such a run after that, since the loop has no other end.
    while (nulls[index + 3] != nulls[index] + 3) {
        ++index;
    }
    return nulls[index + 1];
}

// A packet of the video that neither starts a picture nor carries a PCR, with more of them after it.
size_t PlainVideoPacket(Bytes& stream) {
    const auto packets = FindPackets(stream, kVideoPid);
    for (size_t i = packets.size() / 2;; ++i) {
        const ByteSpan bytes = PacketAt(stream, packets[i]);
        constexpr uint8_t kUnitStart = 0x40;
        // The packet right behind must be video too, because DamagedPacketThenLostOne takes that
        // one away and expects a gap in the counters of this PID.
        if ((bytes[1] & kUnitStart) == 0 && !PcrOf(bytes) && packets[i + 1] == packets[i] + 1)
            return packets[i];
    }
}

// A file at the default rate is read 1,000 packets at a time. Moves the last packet before the end of the
// first buffer to its last place, over null packets, and returns that place.
size_t EndOfFirstBuffer(Bytes& stream) {
    constexpr size_t kLast = 999;
    size_t index = kLast;
    // Everything passed over on the way back is a null packet, so the packet that is moved
    // overtakes no other and the counters of its PID stay in order.
    while (PidOf(PacketAt(stream, index)) == kNullPid) {
        --index;
    }
    // A duplicate of the packet at 999 lands at 1000, the first place of the second buffer. The
    // comparison then has to reach across the two buffers.
    std::ranges::swap_ranges(PacketAt(stream, index), PacketAt(stream, kLast));
    return kLast;
}

// Moves the NIT's first packet to the end of the first buffer, over a null packet, and puts a copy of it in
// the third, over the first null packet there, and returns that place. None of the NIT's packets lie in
// between, so the copy is known again only if its packet outlives the buffer that it came in.
size_t AgainAfterABufferWithout(Bytes& stream) {
    constexpr size_t kBufferPackets = 1000;
    // Finds the nearest null packet from `index`, backwards with a step of -1 and forwards with 1.
    // Only null packets are overwritten or swapped away, so no other stream loses anything.
    const auto nullFrom = [&](size_t index, int step) {
        while (PidOf(PacketAt(stream, index)) != kNullPid) {
            index += step;
        }
        return index;
    };
    const std::vector<size_t> nit = FindPackets(stream, kNitPid);
    const size_t last = nullFrom(kBufferPackets - 1, -1);
    const size_t again = nullFrom(2 * kBufferPackets, 1);
    // A second NIT packet before the copy would become the one that the copy is compared with, and
    // the case would no longer test what it is for. Failing here keeps a changed multiplex from
    // passing unnoticed. The size is tested first, as nit[1] may not exist.
    if (nit.size() < 2 || nit[1] <= again) throw std::runtime_error("the NIT comes too often");
    std::ranges::swap_ranges(PacketAt(stream, nit[0]), PacketAt(stream, last));
    std::ranges::copy(PacketAt(stream, last), PacketAt(stream, again).begin());
    return again;
}

// The PCRs come 30 ms apart, as the expected text shows: a jump of 200 ms is reported as 230 ms.
// The 42nd therefore lies 41 × 30 = 1230 ms after the first, about the middle of the 2500 ms
// stream.
size_t MiddlePcr(const Bytes& stream) {
    return FindPcrPackets(stream, kVideoPid)[41];
}

// From the middle on, a null packet right after one of `packets`, whose loss costs nothing. Where none
// follows, the packets up to the next null packet move on by one, if that moves no PCR.
size_t NullAfter(Bytes& stream, const std::vector<size_t>& packets) {
    // The search begins in the middle so that the engine has already seen the tables and the
    // counters when the fault comes.
    for (size_t i = packets.size() / 2; i < packets.size(); ++i) {
        const size_t next = packets[i] + 1;
        size_t null = next;
        // Stops at a null packet or at one with a PCR, whichever comes first. A PCR must not be
        // moved, since its value would no longer fit its place in the stream; in that case the
        // next of `packets` is tried.
        while (PidOf(PacketAt(stream, null)) != kNullPid && !PcrOf(PacketAt(stream, null))) {
            ++null;
        }
        if (PidOf(PacketAt(stream, null)) != kNullPid) continue;
        // Duplicating pushes the packets up to the null one on by a place, and losing the first
        // copy leaves a null packet there. With video A, B, C, null and `next` at B, this gives A,
        // B, B, C and then A, null, B, C: nothing is lost and the order holds.
        if (null != next) {
            DuplicatePacket(stream, next);
            LosePacket(stream, next);
        }
        return next;
    }
    throw std::runtime_error("no null packet follows");
}

// Packets with a PCR are left out, as losing one would also upset the PCR checks and a fault may
// raise only its own errors. Unlike PlainVideoPacket(), this keeps those that start a picture.
std::vector<size_t> PlainVideoPackets(Bytes& stream) {
    std::vector<size_t> packets = FindPackets(stream, kVideoPid);
    std::erase_if(packets, [&](size_t index) { return PcrOf(PacketAt(stream, index)).has_value(); });
    return packets;
}

std::function<void(Bytes&)> ScrambleAll(uint16_t pid) {
    return [=](Bytes& stream) {
        for (const size_t index : FindPackets(stream, pid)) {
            SetScrambling(stream, index);
        }
    };
}

// A section that is sound in itself, so that on a PID where its table_id does not belong only that
// id is wrong and no CRC error comes along.
Bytes Foreign(uint8_t tableId, uint16_t extension = 1) {
    return LongSection({tableId, extension}, Bytes(4));
}

// One case of SingleFault: the steps that make the stream and the settings, and what the engine
// must then say. An empty list of errors means that nothing may be raised at all, which is how the
// cases that only look like faults are written.
struct Fault {
    // This becomes part of the name of the test, for which GoogleTest takes only letters, digits
    // and underscores, and each name only once.
    std::string name;
    Standard standard;
    std::vector<Step> steps;
    // The first error, or its beginning. All others are of the same check.
    std::vector<std::string> errors;
    // The item whose count must equal the number of all error lines. It stays null where a fault
    // raises errors of several checks, as no single item counts them all.
    TrItem _TR_101290_t::*item = nullptr;
};

// GoogleTest finds this by the type of its argument, and PrintToStringParamName() makes the test's
// name of what it writes. Anything more than the name would make that name invalid.
void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

// Builds only the descriptions; the streams are made when each test runs. The steps must therefore
// own whatever they use, as nothing local to this function lives that long.
std::vector<Fault> Faults() {
    using enum Standard;
    using R = _TR_101290_t;
    const Bytes cat = LongSection({TableId::Cat, 0xFFFF}, {});
    const Bytes bat = Nit("Bouquet", 0, TableId::Bat);
    const Bytes rst = ShortSection(TableId::Rst, Bytes(9));
    // Sent at 210, 1110 and 2010 ms of the 2500 ms, which makes two intervals of 900 ms. The cases
    // that use it lower the limit of their table to 800 ms, so that each interval is too long.
    const Repeat each900ms{900ms, 210ms};
    // clang-format off
    std::vector<Fault> faults = {
        {"SyncLoss", Dvb, {Damage([](Bytes& s) { BreakSyncBytes(s, QuietPacket(s), 2); })},
         {"TR101290 \t1.2 \tTS Sync Byte Error", "TR101290 \t1.1 \tTS Sync Loss"}},
        {"SyncByte", Dvb, {Damage([](Bytes& s) { BreakSyncBytes(s, QuietPacket(s)); })},
         {"TR101290 \t1.2 \tTS Sync Byte Error [Correct:0x47/Read:0x48]"}, &R::syncByte},
        // Bytes lost from a packet move the next sync byte away from where it is expected.
        {"SyncSlip", Dvb, {Damage([](Bytes& s) {
             const auto start = s.begin() + static_cast<std::ptrdiff_t>(QuietPacket(s) * kPacketSize);
             // The packet loses 188 - 134 = 54 bytes, so the next sync byte comes 54 bytes early.
             // All PCRs behind it are early by as much, which is why the check of their accuracy
             // is off.
             s.erase(start + 134, start + kPacketSize); }), Limit(&Tr::s4_Chk_2_4, 0)},
         {"TR101290 \t1.2 \tTS Sync Byte Error [Correct:0x47/Read:0x", "TR101290 \t1.1 \tTS Sync Loss"}},
        {"SyncByteIn204", Dvb, {Damage([](Bytes& s) { BreakSyncBytes(s, QuietPacket(s)); s = WithPacketSize(s, 204); })},
         {"TR101290 \t1.2 \tTS Sync Byte Error [Correct:0x47/Read:0x48]"}, &R::syncByte},
        // The packet that lost bytes is dropped; the one that begins inside it is whole.
        {"VideoPacketCutShort", Dvb, {Damage([](Bytes& s) {
             // NullAfter() returns the place of the null packet, so the video packet to cut is the
             // one before it.
             const auto start = s.begin() + static_cast<std::ptrdiff_t>((NullAfter(s, PlainVideoPackets(s)) - 1) * kPacketSize);
             s.erase(start + 134, start + kPacketSize); }), Limit(&Tr::s4_Chk_2_4, 0)},
         {"TR101290 \t1.2 \tTS Sync Byte Error", "TR101290 \t1.1 \tTS Sync Loss", "TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x0101"}},
        // Bytes put in between packets cost none of them.
        {"BytesAfterAVideoPacket", Dvb, {Damage([](Bytes& s) {
             // The inserted zeros begin exactly where the next sync byte is expected, hence
             // "Read:0x00" in the error. The packet pushed back by them is a null packet.
             s.insert(s.begin() + static_cast<std::ptrdiff_t>(NullAfter(s, PlainVideoPackets(s)) * kPacketSize), 20, 0); }),
             Limit(&Tr::s4_Chk_2_4, 0)},
         {"TR101290 \t1.2 \tTS Sync Byte Error [Correct:0x47/Read:0x00]", "TR101290 \t1.1 \tTS Sync Loss"}},
        {"PatRepetition", Dvb, {Every(TableId::Pat, 600ms)},
         {"TR101290 \t1.3 \tPAT Repetition Error [600 ms]"}, &R::patRepetition},
        {"PatTableId", Dvb, {Send(kPatPid, Foreign(5))},
         {"TR101290 \t1.3 \tPAT Table ID Error [Correct:0x00/Read:0x05]"}, &R::patTableId},
        {"PatScrambled", Dvb, {Scramble(kPatPid, TableId::Pat)},
         {"TR101290 \t1.3 \tPAT Scramble Control Error [Correct:00/Read:02]"}, &R::patScramble},
        {"PatTrulyScrambled", Dvb, {Damage([](Bytes& s) {
             const size_t index = FindPackets(s, kPatPid)[12];
             // Only the payload is overwritten, pointer field included, so no section can be read
             // from the packet. The header keeps its PID and counter, and continuity is not in
             // question.
             std::ranges::fill(PacketAt(s, index).subspan(kPacketHeaderSize), 0x5A);
             SetScrambling(s, index); })},
         {"TR101290 \t1.3 \tPAT Scramble Control Error"}, &R::patSummary},
        {"LostPacket", Dvb, {Damage([](Bytes& s) { LosePacket(s, FindPackets(s, kPmtPid)[18]); })},
         {"TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x0100 (0x01)->(0x03)]"}, &R::continuity},
        {"PacketThrice", Dvb, {Damage([](Bytes& s) {
             const size_t index = FindPackets(s, 0x14)[2];
             // One repetition of a packet is allowed, two are not. The copies also bring the same
             // section again at once, and they push other packets on, so the checks of the TDT
             // interval and of the PCR accuracy are off.
             DuplicatePacket(s, index);
             DuplicatePacket(s, index); }), Limit(&Tr::s4_Chk_3_8_1, 0), Limit(&Tr::s4_Chk_2_4, 0)},
         {"TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x0014 (0x02)->(0x02)]"}, &R::continuity},
        // ISO/IEC 13818-1, 2.4.3.3: a duplicate repeats every byte.
        {"ChangedPacketInTheMiddle", Dvb, {Damage([](Bytes& s) {
             const size_t index = FindPackets(s, 0x14)[2];
             DuplicatePacket(s, index);
             // A single bit is changed at byte 94, far from both ends, so that comparing only the
             // header or the last bytes would still take the packet for a duplicate.
             PacketAt(s, index + 1)[kPacketSize / 2] ^= 1; }), Limit(&Tr::s4_Chk_3_8_1, 0), Limit(&Tr::s4_Chk_2_4, 0)},
         {"TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x0014 (0x02)->(0x02)]"}, &R::continuity},
        {"ChangedPacketInTheNextBuffer", Dvb, {Damage([](Bytes& s) {
             DuplicatePacket(s, EndOfFirstBuffer(s));
             // The copy is now the first packet of the second buffer, and only its very last byte
             // differs from the original at the end of the first.
             PacketAt(s, 1000).back() ^= 1; }), Limit(&Tr::s4_Chk_3_8_1, 0), Limit(&Tr::s4_Chk_2_4, 0)},
         {"TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x"}, &R::continuity},
        {"ChangedPacketAfterABufferWithout", Dvb, {Damage([](Bytes& s) { PacketAt(s, AgainAfterABufferWithout(s)).back() ^= 1; }), Limit(&Tr::s4_Chk_3_1_1, 0)},
         {"TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x0010"}, &R::continuity},
        {"PmtRepetition", Dvb, {Every(TableId::Pmt, 600ms), Limit(&Tr::s4_Ms_1_5_1, 590)},
         {"TR101290 \t1.5 \tPMT Repetition Error [Program:0x0001, "}, &R::pmtSummary},
        {"PmtTableId", Dvb, {Send(kPmtPid, Foreign(5))},
         {"TR101290 \t1.5 \tPMT Table ID Error [Program:0x0001, Correct:0x02/Read:0x05]"}, &R::pmtSummary},
        {"PmtScrambled", Dvb, {Scramble(kPmtPid, TableId::Pmt)},
         {"TR101290 \t1.5 \tPMT Scramble Control Error [Program:0x0001, Correct:00/Read:02]"}, &R::pmtSummary},
        {"TransportError", Dvb, {Damage([](Bytes& s) { SetTransportError(s, QuietPacket(s)); })},
         {"TR101290 \t2.1 \tTS Error Indicator Error [PID:0x1FFF]"}, &R::transportError},
        // The next packet follows the counter of the damaged one.
        {"DamagedPacket", Dvb, {Damage([](Bytes& s) { SetTransportError(s, PlainVideoPacket(s)); })},
         {"TR101290 \t2.1 \tTS Error Indicator Error [PID:0x0101]"}, &R::transportError},
        {"DamagedPacketThenLostOne", Dvb, {Damage([](Bytes& s) {
             const size_t index = PlainVideoPacket(s);
             SetTransportError(s, index);
             // Say the last good counter is 4: 5 is damaged, 6 is lost and 7 arrives. The damaged
             // packet accounts for one step only, so the missing 6 must still be reported.
             LosePacket(s, index + 1); })},
         {"TR101290 \t2.1 \tTS Error Indicator Error [PID:0x0101]", "TR101290 \t1.4 \tTS Continuity Counter Error [PID:0x0101"}},
        {"PatCrc", Dvb, {Send(kPatPid, WithBadCrc(Pat({{1, kPmtPid}})))},
         {"TR101290 \t2.2 \tCRC Error [PID:0x0000, PAT, Section:0][Correct:0x"}, &R::crc},
        {"TotCrc", Dvb, {Send(kTdtPid, WithBadCrc(Tot()))},
         {"TR101290 \t2.2 \tCRC Error [PID:0x0014, TOT][Correct:0x"}, &R::crc},
        {"PcrRepetition", Dvb, {[](Recipe& r) { r.mux.pcrPeriod = 60ms; }},
         {"TR101290 \t2.3 \tPCR Repetition Error [Program:0x0001, PCR PID:0x0101, 60 ms]"}, &R::pcrSummary},
        {"SmallPcrJump", Dvb, {Damage([](Bytes& s) { ShiftTimeBase(s, MiddlePcr(s), kPcrHz / 5); })},
         {"TR101290 \t2.3 \tPCR Discontinuity Indicator Error [Program:0x0001, PCR PID:0x0101, 230 ms without"}, &R::pcrSummary},
        {"HugePcrJump", Dvb, {Damage([](Bytes& s) { ShiftTimeBase(s, MiddlePcr(s), 3600 * kPcrHz); })},
         {"TR101290 \t2.3 \tPCR Discontinuity Indicator Error [Program:0x0001, PCR PID:0x0101, 3600030 ms"}, &R::pcrSummary},
        {"BackwardPcrJump", Dvb, {Damage([](Bytes& s) { ShiftTimeBase(s, MiddlePcr(s), -kPcrHz / 2); })},
         {"TR101290 \t2.3 \tPCR Discontinuity Indicator Error"}, &R::pcrSummary},
        {"PcrAccuracy", Dvb, {Damage([](Bytes& s) { ShiftPcr(s, MiddlePcr(s), 27); })},
         {"TR101290 \t2.4 \tPCR Accuracy Error [Program:0x0001, PCR PID:0x0101, 1000 ns]"}, &R::pcrAccuracySummary},
        {"PtsRepetition", Dvb, {[](Recipe& r) { r.mux.programs[0].tracks[1].content = {0xC0, {{Bytes(9), 10ms}, {Bytes(9), 810ms}}}; }},
         {"TR101290 \t2.5 \tPTS Repetition Error [Program:0x0001, PID:0x0102, "}, &R::ptsSummary},
        {"CatTableId", Dvb, {Send(kCatPid, Foreign(5))},
         {"TR101290 \t2.6 \tCAT Table ID Error [Correct:0x01/Read:0x05]"}, &R::catTableId},
        {"CatScrambled", Dvb, {Send(kCatPid, cat), Scramble(kCatPid, TableId::Cat)},
         {"TR101290 \t2.6 \tCAT Scramble Control Error [Correct:00/Read:02]"}, &R::catScramble},
        // ETSI TR 101 290, 5.2.2: scrambled packets need a CAT.
        {"ScrambledWithoutCat", Dvb, {Damage(ScrambleAll(kAudioPid))},
         {"TR101290 \t2.6 \tCAT Missing Error [PID:0x0102 scrambled, 20"}, &R::catSummary},
        {"NitTooOften", Dvb, {Every(TableId::Nit, 20ms)},
         {"TR101290 \t3.1 \tNIT Actual Repetition Error"}, &R::nitActualRepetition},
        {"NitTooSeldom", Dvb, {Limit(&Tr::s4_MaxMs_3_1_1, 800)},
         {"TR101290 \t3.1 \tNIT Actual Repetition Error"}, &R::nitSummary},
        {"NitOther", Dvb, {Send(kNitPid, Nit("N", 0, TableId::NitOther), each900ms), Limit(&Tr::s4_Ms_3_1_2, 800)},
         {"TR101290 \t3.1 \tNIT Other Repetition Error"}, &R::nitOtherRepetition},
        {"NitTableId", Dvb, {Send(kNitPid, Sdt({}))},
         {"TR101290 \t3.1 \tNIT Actual Table ID Error [Correct:0x40/Read:0x42]"}, &R::nitTableId},
        {"Bat", Dvb, {Send(kSdtPid, bat, each900ms), Limit(&Tr::s4_Ms_3_2_1, 800)},
         {"TR101290 \t3.2 \tBAT Repetition Error"}, &R::batRepetition},
        {"Tot", Dvb, {Limit(&Tr::s4_Ms_3_2_2, 800)}, {"TR101290 \t3.2 \tTOT Repetition Error"}, &R::totRepetition},
        {"ScheduleFirstDay", Dvb, {Send(kEitPid, DvbEit({0x51, 1}, "x"), each900ms), Limit(&Tr::s4_Ms_3_2_3_FirstDay, 800)},
         {"TR101290 \t3.2 \tEIT Actual Schedule Repetition Error [TableID:0x51, "}, &R::eitActualScheduleRepetition},
        {"ScheduleLater", Dvb, {Send(kEitPid, DvbEit({0x52, 1}, "x"), each900ms), Limit(&Tr::s4_Ms_3_2_3_All, 800)},
         {"TR101290 \t3.2 \tEIT Actual Schedule Repetition Error [TableID:0x52, "}, &R::siSummary},
        {"OtherScheduleFirstDay", Dvb, {Send(kEitPid, DvbEit({0x60, 1}, "x"), each900ms), Limit(&Tr::s4_Ms_3_2_4_FirstDay, 800)},
         {"TR101290 \t3.2 \tEIT Other Schedule Repetition Error [TableID:0x60, "}, &R::eitOtherScheduleRepetition},
        {"OtherScheduleLater", Dvb, {Send(kEitPid, DvbEit({0x6F, 1}, "x"), each900ms), Limit(&Tr::s4_Ms_3_2_4_All, 800)},
         {"TR101290 \t3.2 \tEIT Other Schedule Repetition Error [TableID:0x6F, "}, &R::siSummary},
        {"UnreferencedPid", Dvb, {Send(0x777, Foreign(5))},
         {"TR101290 \t3.4 \tUnreferenced PID Error [PID:0x0777]"}, &R::unreferencedPid},
        {"SdtRepetition", Dvb, {Every(TableId::Sdt, 2100ms)},
         {"TR101290 \t3.5 \tSDT Actual Repetition Error"}, &R::sdtActualRepetition},
        {"SdtOther", Dvb, {Send(kSdtPid, Sdt({}, 0, TableId::SdtOther), each900ms), Limit(&Tr::s4_Ms_3_5_2, 800)},
         {"TR101290 \t3.5 \tSDT Other Repetition Error"}, &R::sdtOtherRepetition},
        {"SdtTableId", Dvb, {Send(kSdtPid, Nit("N"))},
         {"TR101290 \t3.5 \tSDT Actual Table ID Error [Correct:0x42/Read:0x40]"}, &R::sdtTableId},
        {"EitRepetition", Dvb, {Every(TableId::Eit, 0s), Send(kEitPid, DvbEit({TableId::Eit, 1}, "x"), {2100ms, 10ms})},
         {"TR101290 \t3.6 \tEIT Actual P/F Repetition Error"}, &R::eitActualPfRepetition},
        // EN 300 468, 5.1.4: the least interval is that between sections of one sub-table.
        {"EitSubTableTooSoon", Dvb, {Send(kEitPid, DvbEit({TableId::Eit, 1, 0, 0, 1}, "Now"), {.start = 1050ms})},
         {"TR101290 \t3.6 \tEIT Actual P/F Repetition Error [10 ms]"}, &R::eitActualPfRepetition},
        {"EitOther", Dvb, {Send(kEitPid, DvbEit({TableId::EitOther, 1}, "x"), each900ms), Limit(&Tr::s4_Ms_3_6_2, 800)},
         {"TR101290 \t3.6 \tEIT Other P/F Repetition Error"}, &R::eitOtherPfRepetition},
        {"EitTableId", Dvb, {Send(kEitPid, Nit("N"))},
         {"TR101290 \t3.6 \tEIT Actual P/F Table ID Error [Correct:0x4E/Read:0x40]"}, &R::eitPfTableId},
        {"RstRepetition", Dvb, {Send(kRstPid, rst, {25ms, 1210ms, 1240ms})},
         {"TR101290 \t3.7 \tRST Repetition Error [25 ms]"}, &R::rstRepetition},
        {"RstTableId", Dvb, {Send(kRstPid, Tdt())},
         {"TR101290 \t3.7 \tRST Table ID Error [Correct:0x71/Read:0x70]"}, &R::rstTableId},
        {"TdtRepetition", Dvb, {Every(TableId::Tdt, 20ms)}, {"TR101290 \t3.8 \tTDT Repetition Error"}, &R::tdtRepetition},
        {"TdtTableId", Dvb, {Send(kTdtPid, rst)},
         {"TR101290 \t3.8 \tTDT Table ID Error [Correct:0x70/Read:0x71]"}, &R::tdtTableId},
        {"MgtRepetition", Atsc, {Every(TableId::Mgt, 400ms)}, {"ATSC A78 \t1 \tMGT Repetition Error"}, &R::mgtRepetition},
        {"MgtScrambled", Atsc, {Scramble(kPsipBasePid, TableId::Mgt)},
         {"ATSC A78 \t1 \tMGT Scramble Control Error [Correct:00/Read:02]"}, &R::mgtScramble},
        {"VctRepetition", Atsc, {Every(TableId::Tvct, 900ms)}, {"ATSC A78 \t2 \tVCT Repetition Error"}, &R::vctRepetition},
        {"VctScrambled", Atsc, {Scramble(kPsipBasePid, TableId::Tvct)}, {"ATSC A78 \t2 \tVCT Scramble Control Error"}, &R::vctScramble},
        {"RrtRepetition", Atsc, {Limit(&Tr::s4_Ms_4_3_1, 1500)}, {"ATSC A78 \t3 \tRRT Repetition Error"}, &R::rrtRepetition},
        {"RrtScrambled", Atsc, {Scramble(kPsipBasePid, TableId::Rrt)}, {"ATSC A78 \t3 \tRRT Scramble Control Error"}, &R::rrtScramble},
        {"Eit0", Atsc, {Every(TableId::AtscEit, 1100ms)}, {"ATSC A78 \t4 \tEIT-0 Repetition Error"}, &R::eit0Repetition},
        {"Eit1", Atsc, {Limit(&Tr::s4_Ms_4_4_2, 1500)}, {"ATSC A78 \t4 \tEIT-1 Repetition Error"}, &R::eit1Repetition},
        {"Eit2", Atsc, {Limit(&Tr::s4_Ms_4_4_3, 1500)}, {"ATSC A78 \t4 \tEIT-2 Repetition Error"}, &R::eit2Repetition},
        {"Eit3", Atsc, {Limit(&Tr::s4_Ms_4_4_4, 1500)}, {"ATSC A78 \t4 \tEIT-3 Repetition Error"}, &R::eit3Repetition},
        {"AtscEitTableId", Atsc, {Send(kFirstEitPid, Foreign(0xCC))},
         {"TR101290 \t4.4 \tEIT Table ID Error [PID:0x1D00, Correct:0xCB/Read:0xCC]"}, &R::atscEitTableId},
        {"AtscEitScrambled", Atsc, {Scramble(kFirstEitPid, TableId::AtscEit)},
         {"TR101290 \t4.4 \tEIT Scramble Control Error [PID:0x1D00, Correct:00/Read:02]"}, &R::atscEitScramble},
        {"EttTableId", Atsc, {Send(kEventEttPid, Foreign(0xCB))},
         {"TR101290 \t4.5 \tETT Table ID Error [PID:0x1E00, Correct:0xCC/Read:0xCB]"}, &R::ettTableId},
        {"EttScrambled", Atsc, {Scramble(kEventEttPid, TableId::Ett)},
         {"TR101290 \t4.5 \tETT Scramble Control Error [PID:0x1E00, Correct:00/Read:02]"}, &R::ettScramble},
        {"SttRepetition", Atsc, {Every(TableId::Stt, 2100ms)}, {"ATSC A78 \t6 \tSTT Repetition Error"}, &R::sttRepetition},
        // A stream of one unit stays away for long after it.
        {"PtsTooEarly", Dvb, {[](Recipe& r) { r.mux.programs[0].tracks[1].content = {0xC0, {{Bytes(9), 1210ms}}, 1500ms}; }, Limit(&Tr::s4_Chk_2_5, 0)},
         {"Etc \t3 \tPTS-PCR Error [1"}},
        {"DtsTooLate", Dvb, {[](Recipe& r) { r.mux.programs[0].tracks[1].content = {0xC0, {{Bytes(9), 1410ms, 1210ms}}, -50ms}; }, Limit(&Tr::s4_Chk_2_5, 0)},
         {"Etc \t3 \tDTS-PCR Error [-"}},

        // What only looks like a fault.
        {"DuplicatePacket", Dvb, {Damage([](Bytes& s) { DuplicatePacket(s, FindPackets(s, 0x14)[2]); }), Limit(&Tr::s4_Chk_2_4, 0)}, {}},
        {"DuplicateInTheNextBuffer", Dvb, {Damage([](Bytes& s) { DuplicatePacket(s, EndOfFirstBuffer(s)); }), Limit(&Tr::s4_Chk_2_4, 0)}, {}},
        {"DuplicateAfterABufferWithout", Dvb, {Damage([](Bytes& s) { AgainAfterABufferWithout(s); })}, {}},
        // A duplicate's PCR holds its own time.
        {"DuplicateWithItsOwnPcr", Dvb, {Damage([](Bytes& s) {
             const size_t index = FindPcrPackets(s, kVideoPid)[40];
             DuplicatePacket(s, index);
             // The copy stands one packet later, so its PCR is raised by the time that one packet
             // takes at the default rate. It then differs from the original in its PCR alone,
             // which the standard allows of a duplicate.
             ShiftPcr(s, index + 1, kPacketBits * kPcrHz / kDefaultBitRate); }), Limit(&Tr::s4_Chk_2_4, 0)}, {}},
        // ISO/IEC 13818-1, 2.4.3.3: adaptation_field_control '00' is reserved, and a decoder discards the packet.
        {"NeitherAdaptationFieldNorPayload", Dvb, {Damage([](Bytes& s) {
             const size_t index = NullAfter(s, PlainVideoPackets(s));
             // The packet carries the counter that the next video packet has as well. With 5
             // before it, both this one and the next have 6. An analyser that counted it would
             // take the real packet for a repeated counter with different bytes and report an
             // error.
             const auto counter = static_cast<uint8_t>((PacketAt(s, index - 1)[3] + 1) & 0x0F);
             // The high half of the fourth byte is zero, which sets adaptation_field_control to
             // '00' and leaves the packet unscrambled. The rest of the null packet stays as it
             // was.
             std::ranges::copy(Bytes{kSyncByte, kVideoPid >> 8, kVideoPid & 0xFF, counter}, PacketAt(s, index).begin()); })}, {}},
        {"ScrambledWithACat", Dvb, {Send(kCatPid, cat, {500ms, 100ms}), Damage(ScrambleAll(kAudioPid))}, {}},
        {"SignalledJump", Dvb, {Damage([](Bytes& s) {
             ShiftTimeBase(s, MiddlePcr(s), 2 * kPcrHz);
             ShiftCounters(s, MiddlePcr(s), 5);
             // The indicator has to be on the very packet where the clock jumps by 2 s and the
             // counters by 5, since it announces both from there on. MiddlePcr() gives the same
             // packet each time, as none of these changes moves a PCR.
             SetDiscontinuityIndicator(s, MiddlePcr(s)); })}, {}},
        {"NoTimeLine", Dvb, {[](Recipe& r) { r.mux.programs[0].pcrPid = kNullPid; }}, {}},
        {"EitOfAnotherServiceSoonAfter", Dvb, {Send(kEitPid, DvbEit({TableId::Eit, 2}, "x"), {1s, 50ms})}, {}},
        {"CheckSwitchedOff", Dvb, {Every(TableId::Pat, 600ms), Limit(&Tr::s4_Chk_1_3, 0)}, {}},
    };
    // clang-format on
    // A damaged sync byte costs only its own packet, not the one before it.
    const std::pair<std::string, std::function<std::vector<size_t>(Bytes&)>> before[] = {
        {"Pat", [](Bytes& s) { return FindPackets(s, kPatPid); }},
        {"Pcr", [](Bytes& s) { return FindPcrPackets(s, kVideoPid); }},
        {"Video", PlainVideoPackets},
    };
    for (const auto& [name, packets] : before) {
        // Three kinds of packet and four sizes add twelve cases, with names such as
        // SyncByteAfterPat188.
        for (const size_t packetSize : {188, 192, 204, 208}) {
            faults.push_back({"SyncByteAfter" + name + std::to_string(packetSize),
                              Dvb,
                              {Damage([=](Bytes& s) {
                                  // `packets` is captured by value, as the array that it comes
                                  // from ends with this function. The sync byte is broken before
                                  // the packets are widened, while they can still be found by
                                  // their 188 bytes.
                                  BreakSyncBytes(s, NullAfter(s, packets(s)));
                                  s = WithPacketSize(s, packetSize);
                              })},
                              {"TR101290 \t1.2 \tTS Sync Byte Error [Correct:0x47/Read:0x48]"},
                              &R::syncByte});
        }
    }
    return faults;
}

class SingleFault : public testing::TestWithParam<Fault> {};

// Each case makes its recipe, builds and damages the stream, plays it with its settings, and
// compares the lines of the log with the state and the count of the item.
TEST_P(SingleFault, RaisesItsOwnErrorAndNoOther) {
    const Fault& fault = GetParam();
    Recipe recipe{{.standard = fault.standard, .length = 2500ms}};
    // The steps run in the order listed, so a later one sees, and may override, what an earlier
    // one has set.
    for (const Step& step : fault.steps) {
        step(recipe);
    }
    StreamBuilder builder = recipe.mux.Builder();
    for (const auto& [pid, section, repeat] : recipe.sections) {
        builder.Section(pid, section, repeat);
    }
    Bytes stream = builder.Build(recipe.mux.length);
    // Most faults need no damage and leave the function empty, and calling an empty std::function
    // would throw.
    if (recipe.damage) recipe.damage(stream);

    EngineDriver engine;
    engine.SetMode(fault.standard == Standard::Dvb ? Mode::Dvb : Mode::Atsc);
    engine.Configure([&](_QUELDO_CONFIG_t& config) {
        for (const auto& [limit, value] : recipe.limits) {
            config.tr.*limit = value;
        }
    });
    // The rate is typed in after the file is chosen and before it is played, in place of the one
    // that the engine finds by itself. It is the size in bits over the length, which holds for
    // streams that lost or gained bytes too.
    engine.Choose(stream);
    // A jump of the PCR misleads the probe.
    engine.api->Set_File_AverageBitrate(stream.size() * 8 * 1s / recipe.mux.length);
    engine.PlayToEnd();

    const auto lines = engine.ErrorLines();
    std::vector<testing::Matcher<const std::string&>> checks;
    for (const std::string& error : fault.errors) {
        EXPECT_THAT(lines, Contains(StartsWith(error)));
        // The text up to the '[' names the check without its details: of "PAT Repetition Error
        // [600 ms]" the first three words remain. Further errors of the same check may then differ
        // in their numbers. Without a '[' the whole text is kept.
        checks.push_back(StartsWith(error.substr(0, error.find('['))));
    }
    // With no errors expected, `checks` is empty and matches nothing, so this passes only if there
    // are no lines at all.
    EXPECT_THAT(lines, Each(AnyOfArray(checks)));
    const _TR_101290_t& tr = *engine.api->Get_TR_data();
    EXPECT_EQ(tr.overall, lines.empty() ? TrState::Ok : TrState::Error);
    if (fault.item != nullptr) {
        EXPECT_EQ((tr.*fault.item).state, TrState::Error);
        // Each line in the log must have been counted once, and on this item.
        EXPECT_EQ((tr.*fault.item).count, std::ssize(lines));
    }
}

INSTANTIATE_TEST_SUITE_P(Checks, SingleFault, testing::ValuesIn(Faults()), testing::PrintToStringParamName());

TEST(Checks, ASummaryHoldsTheLastErrorAndCountsAllUntilTheAlarmsAreCleared) {
    Multiplex mux{.periods = {{TableId::Pat, 600ms}}};
    // The PAT comes too late each time, and the foreign section at 2700 ms is the last thing on
    // its PID. The order matters: the summary is expected to hold the later of two different
    // errors.
    Bytes stream = mux.Builder()
                       .Section(kPatPid, Foreign(5), {.start = 2700ms})
                       .Section(0x777, Foreign(5), {1s})
                       .Build(2850ms);
    BreakSyncBytes(stream, QuietPacket(stream), 2);
    LosePacket(stream, FindPackets(stream, kAudioPid)[50]);
    EngineDriver engine;
    engine.Analyse(stream);

    const _TR_101290_t& tr = *engine.api->Get_TR_data();
    EXPECT_EQ(tr.patSummary.code, TR_PAT_TABLE_ID);
    // Five PATs fit into the 2850 ms, which makes four intervals of 600 ms, each over the limit.
    // The foreign section adds one more.
    EXPECT_EQ(tr.patSummary.count, 4 + 1);
    EXPECT_EQ(tr.patSummary.when.fileSeconds, 2U);
    EXPECT_EQ(tr.patSummary.when.filePosition, FindPackets(stream, kPatPid).back() * kPacketSize);
    // The state tells how things stand now and the count what has happened: the synchronisation
    // was lost once and has been found again.
    EXPECT_EQ(std::pair(tr.syncLoss.state, tr.syncLoss.count), std::pair(TrState::Ok, 1));
    EXPECT_EQ(engine.api->get_BTR_Info()->FindPid(kAudioPid)->continuityErrors, 1U);
    EXPECT_NE(engine.api->get_BTR_Info()->FindPid(0x777), nullptr);

    engine.api->ClearAlarms();
    // Called for its effect alone. `tr` still refers to what the first call returned, and the
    // lines below read it after this call has brought it up to date.
    engine.api->Get_TR_data();
    EXPECT_EQ(tr.overall, TrState::NotSeen);
    EXPECT_EQ(std::pair(tr.patSummary.state, tr.patSummary.count), std::pair(TrState::NotSeen, 0));
    EXPECT_EQ(tr.unreferencedPid.state, TrState::Ok);
    // The audio PID stays in the list with its count back at zero, while the PID that no table
    // announces is gone from it altogether.
    EXPECT_EQ(engine.api->get_BTR_Info()->FindPid(kAudioPid)->continuityErrors, 0U);
    EXPECT_EQ(engine.api->get_BTR_Info()->FindPid(0x777), nullptr);
    EXPECT_FALSE(engine.api->Get_SectionRepetition(kPatPid, TableId::Pat)->HasExtremes());
    // Clearing the alarms forgets the extremes of the section intervals, but the history of the
    // table keeps its maximum.
    EXPECT_EQ(engine.api->Get_TableRepetition(kPatPid, TableId::Pat)->maximum, 600U);
}

// While the packets of a longer file keep step they are read where they stand, and around a fault they are
// closed up first: either way each keeps its place in the file and its time.
TEST(Checks, LongerPacketsKeepTheirPlacesAndTimes) {
    Multiplex mux{.length = 5s, .periods = {{TableId::Pat, 600ms}}};
    Bytes stream = mux.Builder().Section(kPatPid, Foreign(5), {.start = 4200ms}).Build(mux.length);
    BreakSyncBytes(stream, QuietPacket(stream), 2);
    LosePacket(stream, FindPackets(stream, kAudioPid)[50]);
    const std::vector<size_t> patPackets = FindPackets(stream, kPatPid);
    // Each foreign section fills one packet: its table_id follows the pointer field.
    const auto foreign = std::ranges::count_if(patPackets, [&](size_t index) {
        // The place is worked out in the stream of 188-byte packets, before it is widened.
        return stream[index * kPacketSize + kPacketHeaderSize + 1] != TableId::Pat;
    });

    // The same stream in plain packets serves as the measure: the longer ones must give the same
    // PCR and PTS figures. This engine has to outlive the loop, as `pcrs` refers to its data.
    EngineDriver plain;
    plain.Analyse(stream);
    const _PCR_HISTORY_REPETITION_t_& pcrs = *plain.api->Get_PCR_Repetition(1, 0x101);
    for (const int64_t packetSize : {192, 204, 208}) {
        SCOPED_TRACE(packetSize);
        EngineDriver engine;
        engine.Analyse(WithPacketSize(stream, packetSize));
        CQueldoAPI& api = *engine.api;
        const _TR_101290_t& tr = *api.Get_TR_data();
        // Each PAT comes 600 ms after the one before, over the limit of 500 ms; the foreign section is wrong.
        EXPECT_EQ(tr.patSummary.count, std::ssize(patPackets) - foreign - 1 + foreign);
        EXPECT_EQ(tr.patSummary.when.fileSeconds, 4U);
        // The position is that of the sync byte. Packets of 192 bytes have 4 bytes in front of it,
        // those of 204 and 208 carry their extra bytes at the end. Packet 1000 thus stands at
        // 192,004 or at 204,000.
        EXPECT_EQ(tr.patSummary.when.filePosition,
                  static_cast<int64_t>(patPackets.back()) * packetSize + (packetSize == 192 ? 4 : 0));
        EXPECT_EQ(tr.syncLoss.count, 1);
        EXPECT_EQ(api.get_BTR_Info()->FindPid(kAudioPid)->continuityErrors, 1U);

        const _PCR_HISTORY_REPETITION_t_& longer = *api.Get_PCR_Repetition(1, 0x101);
        EXPECT_EQ(std::tuple(longer.count, longer.Newest(), longer.maximum),
                  std::tuple(pcrs.count, pcrs.Newest(), pcrs.maximum));
        EXPECT_EQ(api.Get_PCR_Accuracy(1, 0x101)->maximum, plain.api->Get_PCR_Accuracy(1, 0x101)->maximum);
        EXPECT_EQ(api.Get_PTS_Repetition(1, 0x102)->maximum,
                  plain.api->Get_PTS_Repetition(1, 0x102)->maximum);
    }
}

// Whichever tables are analysed, the PIDs that the standards assign or reserve are no one's to announce.
TEST(Checks, AnAssignedPidIsNeverUnreferenced) {
    Multiplex mux;
    // 0x001F is the last PID that the standards keep for themselves and 0x0020 the first that is
    // free, so the two stand on either side of the border. The RST's PID is assigned by DVB, and
    // must not be reported in the MPEG-2 mode either.
    const Bytes stream = mux.Builder()
                             .Section(kRstPid, ShortSection(TableId::Rst, Bytes(9)), {500ms})
                             .Payload(0x0005, Bytes(1), {500ms})
                             .Payload(0x001F, Bytes(1), {500ms})
                             .Payload(0x0020, Bytes(1), {500ms})
                             .Build(mux.length);
    EngineDriver engine;
    engine.Analyse(stream, Mode::Mpeg2);

    const auto lines = engine.ErrorLines();
    const auto unannounced = StartsWith("TR101290 \t3.4 \tUnreferenced PID Error [PID:0x0020]");
    // Each() also passes on an empty list, so the error itself has to be asked for as well.
    EXPECT_THAT(lines, Contains(unannounced));
    EXPECT_THAT(lines, Each(unannounced));
    EXPECT_EQ(engine.api->Get_TR_data()->unreferencedPid.state, TrState::Error);
}

// A stream that a new version of its PMT leaves out is unreferenced from then on.
TEST(Checks, APidIsUnreferencedOnceItsPmtDropsIt) {
    Multiplex mux;
    // The multiplex must not go on repeating its own PMT, or that would contradict the ones sent
    // below.
    mux.periods[TableId::Pmt] = 0s;
    Program announcing = mux.programs[0];
    announcing.tracks.push_back({StreamType::PrivatePes, 0x1A0});
    Program dropping = mux.programs[0];
    // The version has to change along with the content, since a PMT with the same version counts
    // as a repetition of the one before.
    dropping.version = 1;
    const auto pmt = [&](Duration now) {
        return std::vector<Bytes>{(now < 1500ms ? announcing : dropping).PmtSection()};
    };
    // The PMT switches at 1500 ms, but the packets on 0x1A0 go on every 100 ms, so there are some
    // left to report after the change.
    const Bytes stream = mux.Builder()
                             .ChangingSections(kPmtPid, pmt, {100ms})
                             .Payload(0x1A0, Bytes(1), {100ms})
                             .Build(mux.length);
    EngineDriver engine;
    engine.Analyse(stream);

    EXPECT_THAT(engine.ErrorLines(),
                Contains(StartsWith("TR101290 \t3.4 \tUnreferenced PID Error [PID:0x01A0]")));
    EXPECT_EQ(engine.api->Get_TR_data()->unreferencedPid.state, TrState::Error);
}

// The items of a program follow its PMT: new content starts them anew, a repetition leaves them be, and the
// other programs and the summaries go on.
TEST(Checks, AProgramsItemsStartAnewWithNewContentOfItsPmt) {
    // PCRs 60 ms apart raise an error again and again in both programs, which makes the counts a
    // gauge of when each item was started anew.
    Multiplex mux{.programs = {SimpleProgram(1), SimpleProgram(2)}, .pcrPeriod = 60ms};
    mux.periods[TableId::Pmt] = 0s;
    Program changed = mux.programs[0];
    changed.version = 1;
    changed.tracks.push_back({StreamType::PrivatePes, 0x1A0});
    const Bytes stream =
        mux.Builder()
            .ChangingSections(
                kPmtPid,
                [&](Duration now) {
                    return std::vector<Bytes>{(now < 1500ms ? mux.programs[0] : changed).PmtSection()};
                },
                {100ms})
            .Section(mux.programs[1].pmtPid, mux.programs[1].PmtSection(), {100ms})
            .Build(mux.length);
    EngineDriver engine;
    engine.Analyse(stream);

    const auto lines = engine.ErrorLines();
    EXPECT_THAT(lines, Each(StartsWith("TR101290 \t2.3 \tPCR Repetition Error")));
    const auto linesOf = [&](const std::string& program) {
        return std::ranges::count_if(
            lines, [&](const std::string& line) { return line.find(program) != std::string::npos; });
    };
    const _TR_101290_t& tr = *engine.api->Get_TR_data();
    // Program 1 has three streams after the change, the two it had and the new one, and program 2
    // has two.
    ASSERT_EQ(tr.ptsStreams.size(), 5U);
    ASSERT_EQ(tr.pcrs.size(), 2U);
    EXPECT_EQ(tr.pcrs[0].repetition.state, TrState::Error);
    EXPECT_GT(tr.pcrs[0].repetition.count, 0);
    // Had the item gone on through the change, its count would equal all lines of the program.
    // Started anew, it holds only the errors since then: of 50 lines, fewer than 27 may be
    // counted. The 2 allows for the errors around the change.
    EXPECT_LT(tr.pcrs[0].repetition.count, linesOf("Program:0x0001") / 2 + 2);
    // This program's PMT was repeated every 100 ms. If a repetition started the items anew, only
    // the last few errors would be left here.
    EXPECT_EQ(tr.pcrs[1].repetition.count, linesOf("Program:0x0002"));
    EXPECT_EQ(tr.pcrSummary.count, std::ssize(lines));
    // Index 2 is the stream that the new PMT added, for which no packet is ever sent. Index 3 is
    // the first stream of program 2, which the change must leave alone.
    EXPECT_EQ(tr.ptsStreams[2].item.state, TrState::NotSeen);
    EXPECT_EQ(tr.ptsStreams[3].item.state, TrState::Ok);
}

}  // namespace
}  // namespace strevan::test
