// From packets to versions, units and programs.
#include "queldo_control/engine_driver.h"

namespace strevan::test {
namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::SizeIs;

// One program, with the tables of `leftOut` left to the test.
StreamBuilder Without(std::initializer_list<uint8_t> leftOut, Standard standard = Standard::Mpeg2) {
    // A period of zero keeps a table out of the stream. The test can then send its own sections
    // without the regular ones mixing in.
    Multiplex mux{.standard = standard};
    for (const uint8_t tableId : leftOut) {
        mux.periods[tableId] = 0s;
    }
    return mux.Builder();
}

// Once each, 100 ms apart.
void SendInTurn(StreamBuilder& builder, uint16_t pid, const std::vector<Bytes>& sections,
                Duration start = 50ms) {
    // Only a start is given and no period, so each section goes out a single time. With the
    // default start they fall at 50, 150, 250 ms and so on.
    for (const Bytes& section : sections) {
        builder.Section(pid, section, {.start = start});
        start += 100ms;
    }
}

// Builds the shortest SDT section that names a service: the 24 zero bits after the service id
// cover its flags and an empty descriptor loop, which makes five bytes for the service.
Bytes SdtSection(const SectionHeader& header, uint16_t serviceId) {
    return LongSection(header,
                       BitWriter().Put(16, kNetworkId).Reserved(8).Put(16, serviceId).Put(24, 0).Data());
}

// Counts by p1, which holds the table id in the table events.
size_t CountTableEvents(EngineDriver& engine, EventCode code, uint8_t tableId) {
    return std::ranges::count(engine.host.Events(code), tableId, &_EventLogUnit_t::p1);
}

TEST(Sections, AreFoundWhereverTheirHeadersFall) {
    // The second section of each burst starts one byte further on, up to and across the end of the packet.
    StreamBuilder builder = Without({});
    // The filler descriptor grows from 134 to 145 bytes over the twelve bursts, and that moves the
    // start of the next section by one byte each time. Every section has its own table id and
    // extension, so one that is missed shows up as a missing record.
    for (uint16_t i = 0; i < 12; ++i) {
        const Bytes first = DvbEit({0x50, i}, "x", Descriptor(0x80, Bytes(134 + i)));
        builder.Sections(kEitPid, {first, DvbEit({0x51, i}, "y"), DvbEit({0x52, i}, "z")},
                         {.start = 100ms * i}, Packing::BackToBack);
    }
    // Two descriptors of 250 bytes make the section too long for one packet. Each copy takes three
    // packets, so a packet in its middle can be lost or repeated.
    const Bytes large =
        DvbEit({0x53, 1}, "x", Join({Descriptor(0x80, Bytes(250, 1)), Descriptor(0x80, Bytes(250, 2))}));
    Bytes stream = builder.Section(kEitPid, large, {.start = 1500ms})
                       .Section(kEitPid, WithRepairedCrc(large), {.start = 1700ms})
                       .Build(2s);
    const auto packets = FindPackets(stream, kEitPid);
    // Counted from the end, -6 to -4 carry the first copy and -3 to -1 the second. The first loses
    // its middle packet and cannot be completed; the second has its middle packet repeated, which
    // must not add bytes to it.
    LosePacket(stream, packets.end()[-5]);
    DuplicatePacket(stream, packets.end()[-2]);

    EngineDriver engine;
    engine.Analyse(stream);
    // Twelve bursts of three sections make 36 records, and the large section adds one, since only
    // its second copy arrives whole.
    EXPECT_THAT(engine.Records<DvbEitRecord>(), SizeIs(3 * 12 + 1));
    // The position is that of the packet in which the second copy begins. The CRC count below
    // stays 0 because the broken first copy is dropped without being counted as a CRC error.
    EXPECT_EQ(engine.Slot(0x53).versions.at(0).sections.at(0).position, packets.end()[-3] * kPacketSize);
    EXPECT_EQ(engine.api->Get_TR_data()->crc.count, 0);
}

TEST(Sections, PaddingOfZerosIsOneFaultAndAScrambledScheduleIsNone) {
    // Read as section headers, the 90 zeros after the SDT would be thirty sections of table 0x00,
    // three bytes each, and each would be a wrong table id on this PID. One error line is expected
    // for the whole run.
    Bytes stream = Without({})
                       .Section(kSdtPid, Join({Sdt({}), Bytes(90)}), {.start = 100ms})
                       .Section(kEitPid, LongSection({0x93, 1}, Bytes(9)), {.start = 100ms})
                       .Build(1s);
    // Table id 0x93 does not belong on the EIT PID either, but the packet is marked as scrambled,
    // so its content must not be judged.
    SetScrambling(stream, FindPackets(stream, kEitPid).at(0));
    EngineDriver engine;
    engine.Analyse(stream);
    EXPECT_THAT(engine.ErrorLines(), ElementsAre(testing::HasSubstr("SDT Actual Table ID Error")));
}

TEST(Sections, DamageToTheirExtensionIsACrcError) {
    Bytes pat = Pat({{1, 0x100}});
    Bytes pmt = Pmt(1, kNullPid, {});
    // Byte 3 is the high byte of the table id extension, so program 1 turns into 0x7701 while the
    // CRC at the end still belongs to the old bytes.
    pat[3] = pmt[3] = 0x77;
    EngineDriver engine;
    engine.Analyse(Without({TableId::Pat})
                       .Section(kPatPid, Pat({{1, 0x100}}), {})
                       .Section(kPatPid, pat, {.start = 300ms})
                       .Sections(0x100, {pmt, WithRepairedCrc(pmt)}, {.start = 350ms})
                       .Build(1s));
    // The two errors are the changed PAT and the first changed PMT. The PMT with the repaired CRC
    // passes that check, but the PAT lists no program 0x7701, so it leaves no record.
    EXPECT_EQ(engine.api->Get_TR_data()->crc.count, 2);
    EXPECT_EQ(engine.api->Get_TR_data()->transportStreamId, engine.Records<PatRecord>().at(0).extension);
    EXPECT_THAT(engine.Records<PmtRecord>(), ElementsAre(Field(&PmtRecord::extension, 1)));
}

TEST(Versions, OnlyWholeAndCurrentOnesArePublished) {
    StreamBuilder builder = Without({});
    // The header fields after the extension are version, section number and last section number,
    // with the current flag at the end. Versions 0 and 1 are complete, 2 has only section 0, 3 has
    // only section 1, and 4 is not yet current.
    SendInTurn(builder, kSdtPid,
               {SdtSection({TableId::Sdt, 1, 0, 0, 1}, 10), SdtSection({TableId::Sdt, 1, 0, 1, 1}, 11),
                // Only the number is new.
                SdtSection({TableId::Sdt, 1, 1, 0, 1}, 10), SdtSection({TableId::Sdt, 1, 1, 1, 1}, 11),
                // Halves of two versions make no table.
                SdtSection({TableId::Sdt, 1, 2, 0, 1}, 20), SdtSection({TableId::Sdt, 1, 3, 1, 1}, 31),
                SdtSection({TableId::Sdt, 1, 4, 0, 0, false}, 40),
                SdtSection({TableId::Sdt, 1, 4, 0, 0, false}, 40)});
    EngineDriver engine;
    engine.Analyse(builder.Build(1s));

    const auto units = engine.Units();
    // Version 1 stays in force: neither the halves of 2 and 3 nor the announced 4 may replace it.
    EXPECT_EQ(std::ranges::find(units, TableId::Sdt, &_TABLE_ES_Unit_t::id)->version, 1);
    const SdtRecord sdt = engine.Records<SdtRecord>().at(0);
    EXPECT_THAT(sdt.services, ElementsAre(Field(&SdtRecord::Service::serviceId, 10),
                                          Field(&SdtRecord::Service::serviceId, 11)));
    // Version 0 is reported as an update. Version 1 has the same content, so it is reported as a
    // change of version and not as a second update.
    EXPECT_EQ(CountTableEvents(engine, EV_TABLE_UPDATED, TableId::Sdt), 1U);
    EXPECT_EQ(engine.host.Count(EV_TABLE_VERSION_CHANGED), 1U);
    // The history keeps all five versions in order of arrival, the unpublished ones included, so
    // the index equals the version number here. Section 0 of version 3 never came, and its entry
    // has no bytes.
    const TableSlot slot = engine.Slot(TableId::Sdt);
    ASSERT_THAT(slot.versions, SizeIs(5));
    EXPECT_EQ(slot.versions[4].currentNext, 0);
    EXPECT_EQ(slot.versions[3].sections[0].bytes, nullptr);

    uint16_t length = 0;
    const SectionEntry& entry = slot.versions[3].sections[1];
    // Pointers are compared, not contents: the call hands out the bytes that the history itself
    // holds.
    EXPECT_EQ(engine.api->Get_TableHistory_SectionByte(TableId::Sdt, entry.bufferIndex, &length),
              entry.bytes->data());
    EXPECT_EQ(length, entry.bytes->size());
}

TEST(Versions, AScheduleNeedsEverySegmentAndATableMayHave256Sections) {
    // A schedule is divided into segments of eight section numbers, and each section names the
    // last one used in its segment. With that set to its own number, section 0 completes the first
    // segment and section 8 the second.
    const auto segment = [](uint16_t service, uint8_t number) {
        return LongSection({0x50, service, 0, number, 8},
                           BitWriter().Put(32, 0).Put(8, number).Put(8, 0x50).Data());
    };
    // Service 1 has both segments and is complete with two sections, although its last section
    // number is 8. Service 2 lacks the second segment and must not be published.
    std::vector<Bytes> sections{segment(1, 0), segment(1, 8), segment(2, 0)};
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int number = 0; number < 256; ++number) {
        sections.push_back(LongSection({0x4F, 3, 0, static_cast<uint8_t>(number), 255}, Bytes(6)));
    }
    EngineDriver engine;
    engine.Analyse(Without({}).Sections(kEitPid, sections, {}).Build(1s));
    EXPECT_THAT(engine.Records<DvbEitRecord>(0x50), ElementsAre(Field(&TableHeader::extension, 1)));
    EXPECT_EQ(engine.Records<DvbEitRecord>(0x4F).at(0).sectionCount, 256);
}

TEST(Versions, DamagedSectionsAreFlaggedAndNeverReplaceTheTable) {
    Bytes stream =
        Without({})
            .ChangingSections(
                kPatPid,
                [](Duration now) {
                    // The program number is the time in milliseconds, so each damaged PAT differs
                    // from the one before and cannot be passed over as a repetition.
                    return std::vector<Bytes>{WithBadCrc(Pat({{static_cast<uint16_t>(now / 1ms), 0x500}}))};
                },
                {10ms, 105ms, 900ms})
            .Build(1500ms);
    EngineDriver engine;
    engine.Analyse(stream);
    // One every 10 ms from 105 ms to 895 ms makes (895 - 105) / 10 + 1 = 80.
    EXPECT_EQ(engine.api->Get_TR_data()->crc.count, 80);
    // PID 0x100 comes from the good PAT; the damaged ones all name 0x500.
    EXPECT_EQ(engine.Records<PatRecord>().at(0).entries.at(0).pid, 0x100);
    EXPECT_THAT(engine.Records<PmtRecord>(), SizeIs(1));
    EXPECT_EQ(CountTableEvents(engine, EV_TABLE_UPDATED, TableId::Pat), 1U);
    // Damaged sections do enter the history. They are more than it can hold, so it stands at its
    // limit with a damaged version as the newest.
    const TableSlot slot = engine.Slot(TableId::Pat);
    EXPECT_THAT(slot.versions, SizeIs(TableSlot::kMaxVersions));
    EXPECT_TRUE(slot.versions.back().sections.at(0).crcError);
}

TEST(Versions, TextsOfPastEventsLeaveWithTheirHistory) {
    std::vector<Bytes> texts;
    // Events 2 to 71 make 70 texts, six more than the 64 that are kept. Events 2 to 7 drop out,
    // and event 8 becomes the oldest.
    for (uint16_t event = 2; event < 72; ++event) {
        texts.push_back(Ett(1, event, "text"));
    }
    EngineDriver engine;
    engine.Analyse(
        Without({TableId::Ett}, Standard::Atsc).Sections(kEventEttPid, texts, {.start = 300ms}).Build(1s),
        Mode::Atsc);
    const auto kept = engine.Records<EttRecord>();
    ASSERT_THAT(kept, SizeIs(64));
    // An ETM id holds the source id in its upper 16 bits, then 14 bits of event id, and ends in
    // binary 10 for the text of an event.
    EXPECT_EQ(kept.front().etmId, 1U << 16 | 8 << 2 | 2);
}

TEST(Programs, FollowThePatAndThePmts) {
    // The upper three bits of the PID field are reserved, so E555 names PID 0x555, and E666 in the
    // CAT below names 0x666.
    const Bytes ca = Descriptor(0x09, Hex("0B00 E555"));
    StreamBuilder builder;
    // The second PAT, at 100 ms, drops program 3, whose PMT came at 10 ms. Its PMT PID 0x300 must
    // then be unknown again.
    SendInTurn(builder, kPatPid,
               {Pat({{3, 0x300}, {2, 0x100}, {1, 0x100}}), Pat({{2, 0x100}, {1, 0x100}}, 1)}, 0ms);
    SendInTurn(builder, 0x300, {Pmt(3, 0x301, {{StreamType::H264, 0x301}})}, 10ms);
    // These go out at 50, 150, 250 and 350 ms on the PID that programs 1 and 2 share. Program 9 is
    // not in the PAT and is ignored. The last PMT turns 0x101 from MPEG-2 into H.264 and no longer
    // lists 0x102.
    SendInTurn(builder, 0x100,
               {Pmt(1, 0x101, {{StreamType::Mpeg2Video, 0x101}, {StreamType::Ac3, 0x102}}), Pmt(9, 0x901, {}),
                Pmt(2, 0x201,
                    {{StreamType::PrivatePes, 0x201, Join({ca, Descriptor(0x6A, {0})})},
                     {StreamType::Scte35, 0x202}}),
                Pmt(1, 0x101, {{StreamType::H264, 0x101}}, 1)});
    SendInTurn(builder, kCatPid, {LongSection({TableId::Cat, 0xFFFF}, Descriptor(0x09, Hex("0B00 E666")))});
    Bytes stream = builder.Payload(0x101, Bytes(9), {.start = 600ms}).Build(1s);
    // 0x101 is both the only stream of program 1 and its PCR PID, so this one packet marks the
    // program, the stream and the PCR as scrambled.
    SetScrambling(stream, FindPackets(stream, 0x101).at(0));

    EngineDriver engine;
    // 0x1AA is in no PMT. It comes from the configuration and is expected as a stream of type 0 in
    // the group of program 1.
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.pids = {0, {1}, {0x1AA}, 1}; });
    engine.Analyse(stream);

    std::vector<std::pair<int, int>> streams;
    for (const EsHeaderRecord& record : engine.Records<EsHeaderRecord>()) {
        streams.emplace_back(record.pid, record.streamType);
    }
    // 0x201 is sent as private PES but listed as 0x81, because its descriptor 0x6A declares it to
    // be AC-3.
    EXPECT_THAT(streams, testing::UnorderedElementsAre(std::pair(0x101, 0x1B), std::pair(0x1AA, 0),
                                                       std::pair(0x201, 0x81)));
    const auto pmts = engine.Records<PmtRecord>();
    ASSERT_THAT(pmts, ElementsAre(Field(&PmtRecord::extension, 1), Field(&PmtRecord::extension, 2)));
    EXPECT_TRUE(pmts[0].scrambled && pmts[0].pcrScrambled && pmts[0].streams[0].scrambled);
    // No packet of program 2 is marked as scrambled. It counts as such for the CA descriptor of
    // its first stream, while its PCR and its second stream do not.
    EXPECT_TRUE(pmts[1].scrambled && !pmts[1].pcrScrambled && !pmts[1].streams[1].scrambled);

    using enum PidKind;
    // For a PID that carries sections the id is the table id: 2 for a PMT, 0xFC for SCTE 35, 0x80
    // for an ECM, 0x82 for an EMM. For a stream it is the stream type, and 255 stands where there
    // is neither.
    for (const auto& [pid, kind, id] :
         std::initializer_list<std::tuple<uint16_t, PidKind, int>>{{0x100, Table, 2},
                                                                   {0x101, Stream, 0x1B},
                                                                   {0x102, Unknown, 255},
                                                                   {0x202, Table, 0xFC},
                                                                   {0x300, Unknown, 255},
                                                                   {0x555, ConditionalAccess, 0x80},
                                                                   {0x666, ConditionalAccess, 0x82},
                                                                   {kNullPid, Null, 255}}) {
        const _PID_Property_t_ property = engine.api->Get_PID_Property_By_TotalInfo(pid);
        EXPECT_EQ(std::tuple(property.kind, property.id, property.carriesPcr),
                  std::tuple(kind, id, pid == 0x101))
            << pid;
    }
    const auto& groups = engine.api->get_BTR_Info()->groups;
    ASSERT_THAT(groups, SizeIs(4));
    EXPECT_THAT(groups[0].pids, ElementsAre(0x101, 0x1AA));
    EXPECT_THAT(groups[1].pids, ElementsAre(0x201));
}

// A PID that two programs list takes its type from the first; when that one goes, from the other, and it
// still carries the PCRs of the one that stays.
TEST(Programs, APidListedTwiceFollowsTheProgramsThatStay) {
    StreamBuilder builder;
    // The PAT at 100 ms drops program 1. The PMT of program 2 is sent only once, at 30 ms, so the
    // new type of 0x500 has to come from what the engine already holds.
    SendInTurn(builder, kPatPid, {Pat({{1, 0x100}, {2, 0x200}}), Pat({{2, 0x200}}, 1)}, 0ms);
    builder.Section(0x100, Pmt(1, 0x500, {{StreamType::H264, 0x500}}), {.start = 20ms});
    builder.Section(0x200, Pmt(2, 0x500, {{StreamType::Mpeg2Video, 0x500}, {StreamType::Ac3, 0x501}}),
                    {.start = 30ms});
    EngineDriver engine;
    engine.Analyse(builder.Build(1s));

    const _PID_Property_t_ shared = engine.api->Get_PID_Property_By_TotalInfo(0x500);
    EXPECT_EQ(std::tuple(shared.kind, shared.id, shared.carriesPcr),
              std::tuple(PidKind::Stream, StreamType::Mpeg2Video, true));
    EXPECT_EQ(engine.api->Get_PID_Property_By_TotalInfo(0x100).kind, PidKind::Unknown);
    std::vector<std::pair<int, int>> streams;
    for (const EsHeaderRecord& record : engine.Records<EsHeaderRecord>()) {
        streams.emplace_back(record.pid, record.streamType);
    }
    EXPECT_THAT(streams, testing::UnorderedElementsAre(std::pair(0x500, StreamType::Mpeg2Video),
                                                       std::pair(0x501, StreamType::Ac3)));
}

// A PID remembers the slot that its last section went to: one that closes and opens again is a new one,
// and the same PMT on it is taken afresh.
TEST(Programs, APmtThatLeavesThePatAndComesBackIsTakenAfresh) {
    StreamBuilder builder;
    // The PATs come at 0, 100 and 200 ms, and the PMT falls 50 ms after each of them.
    SendInTurn(builder, kPatPid, {Pat({{1, 0x100}}), Pat({{2, 0x200}}, 1), Pat({{1, 0x100}}, 2)}, 0ms);
    const Bytes pmt = Pmt(1, 0x101, {{StreamType::H264, 0x101}});
    builder.Section(0x100, pmt, {.start = 50ms}).Section(0x100, pmt, {.start = 150ms});
    builder.Section(0x100, pmt, {.start = 250ms});
    EngineDriver engine;
    engine.Analyse(builder.Build(1s));
    // The PMT at 50 ms is the first update. The one at 150 ms finds its program gone, and the one
    // at 250 ms counts again, although its bytes are the same as the first time.
    EXPECT_EQ(CountTableEvents(engine, EV_TABLE_UPDATED, TableId::Pmt), 2);
    EXPECT_THAT(engine.Records<PmtRecord>(), ElementsAre(Field(&PmtRecord::extension, 1)));
}

// Three programs send their PMTs in turn on one PID, and the PAT may drop the first of them. Each PMT is
// taken by its own table and awaited by its own program, whatever the others do: the one that stays away
// raises its own absence alone, the same whether the first was dropped or not.
TEST(Programs, PmtsThatShareAPidAreEachTakenAndAwaitedByTheirOwn) {
    constexpr uint16_t kSharedPid = 0x100;
    const auto run = [](bool dropsFirst) {
        Multiplex mux{.programs = {SimpleProgram(1), SimpleProgram(2), SimpleProgram(3)}};
        // The multiplex sends neither PAT nor PMTs itself. Both are added below, where their PIDs
        // and end times can be set.
        mux.periods[TableId::Pat] = 0s;
        mux.periods[TableId::Pmt] = 0s;
        const std::vector<PatEntry> all{{1, kSharedPid}, {2, kSharedPid}, {3, kSharedPid}};
        const std::vector<PatEntry> staying(all.begin() + 1, all.end());
        StreamBuilder builder = mux.Builder();
        builder.ChangingSections(
            kPatPid,
            [&](Duration now) {
                // The shorter PAT carries version 1, so that it is taken as a new table from 1 s
                // on.
                return std::vector<Bytes>{dropsFirst && now >= 1s ? Pat(staying, 1) : Pat(all)};
            },
            {100ms});
        // The index counts from zero, so it is program 2 that ends at 1500 ms. Starts 30 ms apart
        // let the PMTs take turns within each period of 100 ms.
        for (const auto& [program, start, end] :
             std::initializer_list<std::tuple<size_t, Duration, Duration>>{
                 {0, 10ms, 3s}, {1, 40ms, 1500ms}, {2, 70ms, 3s}}) {
            Program shared = mux.programs[program];
            shared.pmtPid = kSharedPid;
            builder.Section(kSharedPid, shared.PmtSection(), {100ms, start, end});
        }
        EngineDriver engine;
        engine.Analyse(builder.Build(mux.length));
        std::vector<std::string> pmtLines;
        std::ranges::copy_if(engine.ErrorLines(), std::back_inserter(pmtLines),
                             [](const std::string& line) { return line.find("PMT") != std::string::npos; });
        return std::pair(pmtLines, CountTableEvents(engine, EV_TABLE_UPDATED, TableId::Pmt));
    };
    const auto [kept, keptUpdates] = run(false);
    const auto [dropped, droppedUpdates] = run(true);
    EXPECT_THAT(kept, ElementsAre(HasSubstr("PMT Repetition Error [Program:0x0002"),
                                  HasSubstr("PMT Repetition Error [Program:0x0002"),
                                  HasSubstr("PMT Repetition Error [Program:0x0002")));
    // Whole lines are compared, so dropping program 1 must not change the text or the number of
    // the reports about program 2.
    EXPECT_EQ(dropped, kept);
    EXPECT_EQ(keptUpdates, 3);
    EXPECT_EQ(droppedUpdates, 3);
}

// A PAT of 10,000 programs, two to a PMT PID, gives way to one of ten of them: the slots, units and
// histories of the others go, and those that stay keep their order.
TEST(Programs, APatThatDropsThousandsKeepsWhatStays) {
    constexpr uint16_t kPrograms = 10'000;
    constexpr uint16_t kEntriesInSection = 250;
    constexpr uint16_t kPmtPids = 5000;
    // Numbers 5000 apart share a PID: 1 and 5001 are both on 0x21. The highest PID is 0x20 + 4999
    // = 5031, which still fits into 13 bits.
    const auto pmtPidOf = [](uint16_t number) { return static_cast<uint16_t>(0x20 + number % kPmtPids); };
    std::vector<PatEntry> all;
    for (uint16_t number = 1; number <= kPrograms; ++number) {
        all.push_back({number, pmtPidOf(number)});
    }
    const std::vector<Bytes> pat = PatSections(all, 0, kEntriesInSection);
    std::vector<PatEntry> staying;
    // Programs 1000, 2000 and so on to 10,000 stay. They lie in pairs on five PIDs, such as 1000
    // and 6000 on 1032.
    for (uint16_t number = 1000; number <= kPrograms; number += 1000) {
        staying.push_back({number, pmtPidOf(number)});
    }
    // The PMTs all start at 20 ms and have to be through before the PAT at 600 ms. They fill up to
    // 10,000 packets, some 15 million bits, which calls for a raised bit rate.
    StreamBuilder builder(20 * kDefaultBitRate);
    builder.Sections(kPatPid, pat, {.start = 0ms});
    for (uint16_t number = 1; number <= kPrograms; ++number) {
        builder.Section(pmtPidOf(number), Pmt(number, kNullPid, {}), {.start = 20ms});
    }
    builder.Section(kPatPid, Pat(staying, 1), {.start = 600ms});
    EngineDriver engine;
    engine.Analyse(builder.Build(1s), Mode::Mpeg2);

    // Before the drop every PMT had its table.
    EXPECT_EQ(CountTableEvents(engine, EV_TABLE_UPDATED, TableId::Pmt), kPrograms);
    // In the order in which their slots were opened: by PID and number.
    std::vector<std::pair<uint16_t, uint16_t>> expected(staying.size());
    std::ranges::transform(staying, expected.begin(),
                           [](const PatEntry& entry) { return std::pair(entry.pid, entry.program); });
    // By PID first, so 5000 and 10,000 on 0x20 come before 1000 and 6000. The list of those that
    // stay runs by number and has to be sorted.
    std::ranges::sort(expected);
    std::vector<std::pair<uint16_t, uint16_t>> slots;
    for (const auto& slot : engine.api->Get_TableHistory_TableInfo(TableId::Pmt)->slots) {
        // The history returned for a PMT can hold slots of other tables as well. The order of the
        // PMT slots is part of the check, so they are not sorted here as the units are below.
        if (slot->tableId != TableId::Pmt) continue;
        slots.emplace_back(slot->pid, slot->extension);
        EXPECT_THAT(slot->versions, SizeIs(1)) << slot->extension;
    }
    EXPECT_EQ(slots, expected);
    std::vector<std::pair<uint16_t, uint16_t>> units;
    for (const PmtRecord& pmt : engine.Records<PmtRecord>()) {
        units.emplace_back(pmt.pid, pmt.extension);
    }
    std::ranges::sort(units);
    EXPECT_EQ(units, expected);
    // One unit is the PAT, the others are the ten PMTs.
    EXPECT_THAT(engine.Units(), SizeIs(1 + staying.size()));
    EXPECT_THAT(engine.api->Get_TR_data()->pmts, SizeIs(staying.size()));
}

TEST(Programs, EachModeReadsItsOwnTables) {
    // This PAT also has an entry for program 0, which names the PID of the NIT.
    const Bytes stream = Without({TableId::Pat}, Standard::Dvb)
                             .Section(kPatPid, Pat({{0, kNitPid}, {1, 0x100}}), {100ms})
                             .Section(kSdtPid, Sdt({}, 0, TableId::SdtOther), {.start = 300ms})
                             .Section(kPsipBasePid, Stt(), {.start = 300ms})
                             .Build(500ms);
    EngineDriver engine;
    const auto tablesIn = [&](Mode mode) {
        // Each call analyses the same stream from the beginning, so the set shows what this mode
        // reads and nothing left over from the mode before.
        engine.Analyse(stream, mode);
        std::set<int> ids;
        for (const _TABLE_ES_Unit_t& unit : engine.Units()) {
            if (unit.kind == UnitKind::Table) ids.insert(unit.id);
        }
        return ids;
    };
    EXPECT_THAT(tablesIn(Mode::Mpeg2), ElementsAre(0, 2, 0x40));
    EXPECT_THAT(tablesIn(Mode::Atsc), ElementsAre(0, 2, 0xCD));
    EXPECT_THAT(tablesIn(Mode::Isdb), ElementsAre(0, 2));
    // Belongs to the ISDB run just above. The DVB run before the configuration changes does read
    // an SDT, so the check has to stay between the two.
    EXPECT_EQ(engine.api->Get_TableHistory_TableInfo(TableId::Sdt), nullptr);
    EXPECT_THAT(tablesIn(Mode::Dvb), ElementsAre(0, 2, 0x40, 0x42, 0x46, 0x70, 0x73));
    // Of the tables read in DVB mode only 0x46, the SDT of another transport stream, disappears.
    engine.Configure([](_QUELDO_CONFIG_t& config) { config.display.s4_AnalyzeOtherSI = 0; });
    EXPECT_THAT(tablesIn(Mode::Dvb), ElementsAre(0, 2, 0x40, 0x42, 0x70, 0x73));
}

TEST(Programs, ANewMgtWithdrawsWhatItNoLongerLists) {
    StreamBuilder builder = Without({});
    // Table type 0x100 is EIT-0 and 0x101 is EIT-1. The first MGT, at 50 ms, puts them on 0x1D00
    // and 0x1D01. The second, at 150 ms, lists EIT-0 alone and moves it to 0x1D01.
    SendInTurn(builder, kPsipBasePid, {Mgt({{0x100, 0x1D00}, {0x101, 0x1D01}}), Mgt({{0x100, 0x1D01}}, 1)});
    SendInTurn(builder, 0x1D00, {AtscEit(1, 0, "gone")}, 60ms);
    // The first of these arrives at 70 ms, under the old MGT, and the second at 170 ms, under the
    // new one. PID 0x1D01 is listed by both, so what came on it earlier is kept, while the table
    // from 0x1D00 goes.
    SendInTurn(builder, 0x1D01, {AtscEit(1, 1, "stays"), AtscEit(2, 1, "comes")}, 70ms);
    EngineDriver engine;
    engine.Analyse(builder.Build(1s), Mode::Atsc);
    EXPECT_THAT(engine.Records<AtscEitRecord>(),
                ElementsAre(Field(&TableHeader::extension, 1),
                            AllOf(Field(&TableHeader::extension, 2), Field(&TableHeader::pid, 0x1D01))));
    EXPECT_THAT(engine.api->Get_TR_data()->eitPids, ElementsAre(0x1D01, 0, 0, 0));
    EXPECT_EQ(engine.api->get_BTR_Info()->FindPid(0x1D01)->property.mgtTableType, 0);
}

// Entries of 4, 5 and 6 bytes fill a section of 1,024 bytes with some 250, 200 and 150 of them.
TEST(Capacities, NoLegalTableIsRefusedForItsSize) {
    constexpr uint16_t kPrograms = 300;
    constexpr uint16_t kStreams = 150;
    constexpr uint16_t kServices = 200;
    constexpr uint16_t kTransportStreams = 150;
    // The 300 programs alternate between two sections, 150 entries and thus 600 bytes in each.
    std::vector<Bytes> pat(2);
    BitWriter streams;
    BitWriter services;
    BitWriter transportStreams;
    for (uint16_t i = 0; i < kPrograms; ++i) {
        pat[i % 2] = Join({pat[i % 2], BitWriter().Put(16, i + 1).Reserved(3).Put(13, 0x100 + i).Data()});
    }
    for (uint16_t i = 0; i < kStreams; ++i) {
        streams.Put(8, StreamType::PrivatePes).Reserved(3).Put(13, 0x1000 + i).Reserved(4).Put(12, 0);
    }
    // The fullest section of the test: 200 services of 5 bytes are 1000, and with 3 bytes for the
    // network id and the reserved byte, 8 of header and 4 of CRC it comes to 1015 of the 1,024
    // allowed.
    for (uint16_t i = 0; i < kServices; ++i) {
        services.Put(16, i + 1).Reserved(6).Put(2, 0).Put(3, 4).Put(1, 0).Put(12, 0);
    }
    for (uint16_t i = 0; i < kTransportStreams; ++i) {
        transportStreams.Put(16, i + 1).Put(16, kNetworkId).Reserved(4).Put(12, 0);
    }
    const Bytes pmt = LongSection(
        {TableId::Pmt, 1},
        Join({BitWriter().Reserved(3).Put(13, kNullPid).Reserved(4).Put(12, 0).Data(), streams.Data()}));
    const Bytes sdt =
        LongSection({TableId::Sdt, kTransportStreamId},
                    Join({BitWriter().Put(16, kNetworkId).Reserved(8).Data(), services.Data()}));
    // Two lengths precede the entries: that of the network descriptors, zero here, and that of the
    // loop in bytes, 150 * 6 = 900.
    const Bytes nit = LongSection(
        {TableId::Nit, kNetworkId},
        Join({BitWriter().Reserved(4).Put(12, 0).Reserved(4).Put(12, transportStreams.Data().size()).Data(),
              transportStreams.Data()}));
    // An EIT schedule of 250 services.
    std::vector<Bytes> schedule;
    // Each service gets the sixteen schedule tables up to 0x5F and one present/following table,
    // which makes 250 * 17 = 4250 sub-tables. The six zero bytes are the fixed part of an EIT
    // without events.
    for (uint16_t service = 1; service <= 250; ++service) {
        for (uint8_t tableId = TableId::EitScheduleFirst; tableId <= 0x5F; ++tableId) {
            schedule.push_back(LongSection({tableId, service}, Bytes(6)));
        }
        schedule.push_back(LongSection({TableId::Eit, service}, Bytes(6)));
    }

    // The tables left out here are the ones sent below in their full size, so a small regular
    // version cannot take their place.
    StreamBuilder builder = Without({TableId::Pat, TableId::Sdt, TableId::Nit, TableId::Eit}, Standard::Dvb);
    builder.Section(kPatPid, LongSection({TableId::Pat, kTransportStreamId, 0, 0, 1}, pat[0]), {100ms});
    builder.Section(kPatPid, LongSection({TableId::Pat, kTransportStreamId, 0, 1, 1}, pat[1]), {100ms, 10ms});
    builder.Section(0x100, pmt, {100ms, 20ms});
    builder.Section(kSdtPid, sdt, {500ms, 30ms});
    builder.Section(kNitPid, nit, {500ms, 40ms});
    builder.Sections(kEitPid, schedule, {.start = 300ms}, Packing::BackToBack);
    EngineDriver engine;
    engine.Analyse(builder.Build(2s), Mode::Dvb);

    EXPECT_THAT(engine.Records<PatRecord>().at(0).entries, SizeIs(kPrograms));
    EXPECT_THAT(engine.api->Get_TR_data()->pmts, SizeIs(kPrograms));
    EXPECT_THAT(engine.Records<PmtRecord>().at(0).streams, SizeIs(kStreams));
    // The last of the 150 streams, to show that the end of the PMT was read as well.
    EXPECT_EQ(engine.api->Get_PID_Property_By_TotalInfo(0x1000 + kStreams - 1).kind, PidKind::Stream);
    EXPECT_THAT(engine.Records<SdtRecord>().at(0).services, SizeIs(kServices));
    EXPECT_THAT(engine.Records<NitRecord>().at(0).transportStreams, SizeIs(kTransportStreams));
    EXPECT_THAT(engine.Records<DvbEitRecord>(), SizeIs(schedule.size()));
    EXPECT_EQ(engine.host.Count(EV_TABLE_UPDATE_FAILED), 0U);
    EXPECT_EQ(engine.host.Count(EV_TOTAL_INFO_FAILED), 0U);
    EXPECT_TRUE(std::ranges::none_of(engine.host.Events(), IsFatal, &_EventLogUnit_t::code));
}

// Endless new sub-tables fill the pool of sections, which bounds the slots and units too. The tables
// that are there live on their own history, and past versions make room for new tables. A table that the
// standards require, such as an SDT that comes after the flood, takes the place of EIT sub-tables; each
// table turned away is logged once.
TEST(Capacities, AFloodOfNewTablesIsBoundedByThePool) {
    constexpr size_t kPool = 65'536;
    // Each pair of table id and service is used once, so every section opens a new sub-table. The
    // first table id takes all 65,536 services, and the next one takes the remaining 5000.
    std::vector<Bytes> flood;
    for (uint8_t tableId = TableId::EitScheduleFirst; flood.size() < kPool + 5000; ++tableId) {
        // The counter is wider than a service id, as a 16-bit one would never go past 0xFFFF.
        for (uint32_t service = 0; service <= 0xFFFF && flood.size() < kPool + 5000; ++service) {
            flood.push_back(LongSection({tableId, static_cast<uint16_t>(service)}, Bytes(6)));
        }
    }
    // Twelve seconds at four times the usual rate give the 70,536 sections time to pass before the
    // tables that follow at 11 s.
    Multiplex mux{.standard = Standard::Dvb, .length = 12s, .bitRate = 4 * kDefaultBitRate};
    mux.periods[TableId::Sdt] = 0s;
    StreamBuilder builder = mux.Builder();
    // Versions that pass into history before the flood, and a new one after it.
    for (uint8_t version = 0; version < 30; ++version) {
        // Versions 0 to 29 run from 100 to 825 ms. By the time the flood starts at 1200 ms, all
        // but the last are history that can give up its room.
        builder.Section(kSdtPid, Sdt({{1, "Test 1"}}, version), {.start = 100ms + version * 25ms});
    }
    builder.Section(kSdtPid, Sdt({{1, "Test 1"}}, 30), {.start = 11s});
    builder.Section(kSdtPid, Sdt({{7, "Other 7"}}, 0, TableId::SdtOther), {.start = 11500ms});
    builder.Sections(kEitPid, flood, {.start = 1200ms}, Packing::BackToBack);
    // Once more, the first of them: those that were turned away are not logged again.
    builder.Sections(kEitPid, {flood.end() - 100, flood.end()}, {.start = 11700ms}, Packing::BackToBack);
    EngineDriver engine;
    engine.Analyse(builder.Build(mux.length), Mode::Dvb);

    const auto eits = engine.Records<DvbEitRecord>();
    // Nearly the whole pool goes to EITs; fewer than 1000 places are left to the other tables and
    // their versions.
    EXPECT_GT(eits.size(), kPool - 1000);
    EXPECT_LE(eits.size(), kPool);
    // Beside the EITs: the SDT, NIT, EIT p/f, TDT and TOT.
    EXPECT_LE(engine.api->Get_TableHistory_TableInfo(TableId::EitScheduleFirst)->slots.size(),
              eits.size() + 5);
    EXPECT_THAT(engine.Records<SdtRecord>(), SizeIs(2));
    EXPECT_THAT(engine.Slot(TableId::SdtOther).versions, SizeIs(1));
    // Version 30 came at 11 s with the pool full, and must still have been taken in.
    EXPECT_EQ(engine.Slot(TableId::Sdt).versions.back().version, 30);
    std::set<std::pair<uint8_t, int32_t>> refused;
    // Here p1 is the table id, p2 the PID and p3 the extension. A pair that the set already holds
    // means that the same sub-table was logged twice.
    for (const _EventLogUnit_t& event : engine.host.Events(EV_TABLE_UPDATE_FAILED)) {
        EXPECT_EQ(event.p2, kEitPid);
        EXPECT_TRUE(refused.emplace(event.p1, event.p3).second) << event.p1 << " " << event.p3;
    }
    // Those that found no room, and no more than a table's worth that gave way to the SDT.
    EXPECT_LE(refused.size(), flood.size() - eits.size());
    // If 65,500 EITs were kept, 5036 would be missing, and between 4780 and 5036 of them would
    // have to be logged as refused. The gap of up to 256 allows for those that were taken in first
    // and gave way later.
    EXPECT_GE(refused.size() + 256, flood.size() - eits.size());
    EXPECT_TRUE(std::ranges::none_of(engine.host.Events(), IsFatal, &_EventLogUnit_t::code));
}

TEST(Units, EachFlagIsHandedOutOnce) {
    EngineDriver engine;
    engine.Analyse(Without({}).Build(1s));
    engine.api->Update_Table_ES_GUIAccess();
    // Reading the units takes their flags, so the same flag is true in this call and false in the
    // last one, with no update in between.
    EXPECT_THAT(engine.Units(), AllOf(SizeIs(4), Each(Field(&_TABLE_ES_Unit_t::updated, true))));
    EXPECT_THAT(engine.Units(), Each(Field(&_TABLE_ES_Unit_t::changed, false)));
    // The four units have the indices 0 to 3. Index 4 still returns an object that can be asked
    // for a record, but it holds none.
    EXPECT_EQ(engine.api->Get_Table_ES_Unit_Data(4)->As<PatRecord>(), nullptr);
    EXPECT_THAT(engine.Units(), Each(Field(&_TABLE_ES_Unit_t::updated, false)));
}

TEST(Units, AFlagWaitsForItsReaderAcrossUpdates) {
    EngineDriver engine;
    engine.Analyse(Without({}).Build(1s));
    engine.api->Update_Table_ES_GUIAccess();
    // The second update finds nothing new, yet it must not clear flags that nobody has read since
    // the first. The first reading below takes them.
    engine.api->Update_Table_ES_GUIAccess();
    EXPECT_THAT(engine.Units(), AllOf(SizeIs(4), Each(Field(&_TABLE_ES_Unit_t::updated, true))));
    EXPECT_THAT(engine.Units(), Each(Field(&_TABLE_ES_Unit_t::updated, false)));
}

}  // namespace
}  // namespace strevan::test
