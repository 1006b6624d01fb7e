// Writes the streams that the benchmarks read: a multiplex of many programs, with an EIT schedule if asked,
// and a copy of a stream with 192-, 204- or 208-byte packets.
//
//     bench_stream make OUT [--programs 80] [--streams 20] [--unreferenced 400] [--megabytes 1000]
//                           [--pes-bytes 16100] [--eit-services 0] [--eit-tables 1] [--eit-sections 8]
//                           [--eit-bytes 0] [--eit-packets 4] [--shared-pcr 0] [--bit-rate 38000000]
//     bench_stream repack IN OUT --packet-size 192|204|208
//
// Beyond 2,048 streams the programs share their PIDs, and beyond 3,840 programs their PMT PIDs; the PCRs,
// PMTs, PAT and SDT then come less often, so that they leave room for the rest.
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <string>
#include <vector>

#include "common/stream_type.h"
#include "common/transport_stream.h"
#include "support/packets.h"
#include "support/sections.h"

namespace strevan {
namespace {

constexpr int kExitUsage = 2;
// As in the four-program file: 38 Mbit/s, and 28 PES headers a MB on the elementary PIDs.
constexpr uint32_t kDefaultBitRate = 38'000'000;
constexpr uint32_t kDefaultPesBytes = 16'100;
// Within the limits of ETSI TR 101 290: 2.3 (40 ms), 1.3 and 1.5 (0.5 s), 3.2 (2 s).
constexpr double kPcrPeriod = 0.035;
constexpr double kPatPeriod = 0.1;
constexpr double kPmtPeriod = 0.4;
constexpr double kSdtPeriod = 1.0;
// EN 300 468, 5.1.4: the sections of an SDT at least 25 ms apart.
constexpr double kSdtGap = 0.03;
// Of each 20 packets, one goes to a PID that no table announces and 11 are null packets, as in that file.
constexpr uint64_t kShareCycle = 20;
constexpr uint64_t kNullsInCycle = 11;
constexpr uint16_t kFirstPmtPid = 0x0100;
constexpr uint16_t kFirstStreamPid = 0x1000;
constexpr uint16_t kFirstUnreferencedPid = 0x1800;
constexpr uint32_t kPmtPids = kFirstStreamPid - kFirstPmtPid;
constexpr uint32_t kStreamPids = kFirstUnreferencedPid - kFirstStreamPid;
constexpr uint32_t kMaxPrograms = 20'000;
// The packets a second that the PCRs and the PMTs of many programs may take, of about 25,000 at the
// default rate; at another rate, in proportion.
constexpr double kPcrPacketsPerSecond = 6'000;
constexpr double kPmtPacketsPerSecond = 5'000;
// PSI sections of ISO/IEC 13818-1 hold at most 1,021 bytes after their length.
constexpr size_t kPsiBodyRoom = 1021 - 5 - 4;
constexpr size_t kMaxSectionsInTable = 256;
constexpr uint16_t kEitPid = 0x0012;
constexpr uint16_t kFirstEitServiceId = 0x4000;
constexpr uint8_t kExtendedEventTag = 0x4E;
constexpr size_t kPesHeaderSize = 14;  // with a PTS
constexpr int64_t kPtsDelay = kPtsHz / 2;
constexpr uint8_t kFiller = 0x5A;  // neither a start code nor an audio sync word
constexpr size_t kBlockPackets = 1 << 14;

struct MakeOptions {
    std::string out;
    uint32_t programs = 80;
    uint32_t streams = 20;
    uint32_t unreferenced = 400;
    uint64_t megabytes = 1000;
    uint32_t pesBytes = kDefaultPesBytes;
    // An EIT schedule: services, table_ids from 0x50 for each, sections of each sub-table, and the size of
    // each section (0: as short as it comes). It takes this many of every 20 packets, from the null packets.
    uint32_t eitServices = 0;
    uint32_t eitTables = 1;
    uint32_t eitSections = 8;
    uint32_t eitBytes = 0;
    uint32_t eitPackets = 4;
    // Not 0: every program has its PCRs on the first stream of the first program.
    uint32_t sharedPcr = 0;
    uint32_t bitRate = kDefaultBitRate;

    // Of the packets a second at the default rate, the share at this one.
    double Scaled(double packetsPerSecond) const { return packetsPerSecond * bitRate / kDefaultBitRate; }
};

struct Pid {
    uint16_t pid = 0;
    uint8_t counter = 0;
    // What is left of the section or PES packet that this PID is sending.
    Bytes unit;
    size_t sent = 0;
};

// The sections of one PID, sent in turn, each once a period: they share its counter, and lie a share
// of the period apart, as a table's sections must.
struct Table {
    Pid pid;
    std::vector<Bytes> sections;
    double period;
    // The least time from one section to the next, which the schedule keeps even when it falls behind.
    double gap = 0;
    double due = 0;
    size_t next = 0;
};

// Of several things that fall due, the first in their order goes first.
class Schedule {
public:
    void Add(size_t index, double due) { waiting_.push({due, index}); }
    // The first of those that are due by `now`, if any; it stays ready until Done.
    std::optional<size_t> Next(double now) {
        while (!waiting_.empty() && waiting_.top().first <= now) {
            ready_.insert(waiting_.top().second);
            waiting_.pop();
        }
        return ready_.empty() ? std::nullopt : std::optional(*ready_.begin());
    }
    void Done(size_t index, double due) {
        ready_.erase(index);
        Add(index, due);
    }

private:
    using Item = std::pair<double, size_t>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> waiting_;
    std::set<size_t> ready_;
};

class Writer {
public:
    explicit Writer(const MakeOptions& options);
    void Run();

private:
    double Now() const { return double(packets_) * kPacketBits / options_.bitRate; }
    int64_t PcrNow() const { return int64_t(packets_) * kPacketBits * kPcrHz / options_.bitRate; }
    void AddTables(uint16_t pid, const std::vector<Bytes>& sections, double period, double gap = 0);
    void Emit(Pid& pid, std::optional<int64_t> pcr, bool isSection);
    void EmitPayload();
    Bytes NextEitSection();

    Pid null_{.pid = kNullPid};
    MakeOptions options_;
    std::ofstream file_;
    Bytes block_;
    uint64_t packets_ = 0;
    std::vector<Table> tables_;
    Schedule tableSchedule_;
    std::vector<Pid> streams_;
    std::vector<Pid> unreferenced_;
    // The first stream of each program that has a PID of its own carries its PCRs.
    std::vector<size_t> pcrStreams_;
    std::vector<double> pcrDue_;
    Schedule pcrSchedule_;
    double pcrPeriod_ = kPcrPeriod;
    Pid eit_{.pid = kEitPid};
    uint64_t eitSections_ = 0;
    uint64_t pesHeaders_ = 0;
    size_t nextStream_ = 0;
    size_t nextUnreferenced_ = 0;
};

// Sections of at most `room` bytes of entries each, numbered; `make` turns the entries of one into it.
template <class Entry, class Make>
std::vector<Bytes> Split(const std::vector<Entry>& entries, size_t entrySize, size_t room, Make make) {
    const size_t perSection = std::max<size_t>(1, room / entrySize);
    const size_t count =
        std::min(kMaxSectionsInTable, std::max<size_t>(1, (entries.size() + perSection - 1) / perSection));
    std::vector<Bytes> sections;
    for (size_t number = 0; number < count; ++number) {
        const auto first = entries.begin() + std::ptrdiff_t(std::min(entries.size(), number * perSection));
        const auto last =
            entries.begin() + std::ptrdiff_t(std::min(entries.size(), (number + 1) * perSection));
        sections.push_back(make(std::vector<Entry>(first, last), uint8_t(number), uint8_t(count - 1)));
    }
    return sections;
}

Bytes ServiceEntry(uint16_t number) {
    // EIT p/f flag set, running, free to air.
    constexpr uint8_t kFlags = 0xFD;
    constexpr uint8_t kRunningFreeToAir = 4 << 1;
    const Bytes descriptor = test::ServiceDescriptor("Strevan", fmt::format("Service {}", number));
    return BitWriter().Put(16, number).Put(8, kFlags).Put(4, kRunningFreeToAir).Sized(12, descriptor).Data();
}

Writer::Writer(const MakeOptions& options) : options_(options), file_(options.out, std::ios::binary) {
    if (!file_) throw std::runtime_error("Cannot write " + options.out);
    std::vector<uint16_t> numbers;
    const uint32_t streamCount = std::min(options.programs * options.streams, kStreamPids);
    for (uint32_t index = 0; index < streamCount; ++index) {
        streams_.push_back({.pid = static_cast<uint16_t>(kFirstStreamPid + index)});
    }
    const double pmtPeriod =
        std::max(kPmtPeriod, double(options.programs) / options.Scaled(kPmtPacketsPerSecond));
    std::vector<std::pair<uint16_t, Bytes>> pmts;
    for (uint32_t program = 0; program < options.programs; ++program) {
        const auto number = static_cast<uint16_t>(program + 1);
        const auto pmtPid = static_cast<uint16_t>(kFirstPmtPid + program % kPmtPids);
        const uint32_t first = program * options.streams % kStreamPids;
        std::vector<test::PmtEntry> entries;
        for (uint32_t stream = 0; stream < options.streams; ++stream) {
            const uint8_t type = stream == 0  ? StreamType::Mpeg2Video
                                 : stream < 4 ? StreamType::Mpeg1Audio
                                              : StreamType::PrivatePes;
            entries.push_back({type, streams_[(first + stream) % streamCount].pid});
        }
        const bool hasPcrs = options.sharedPcr != 0 ? program == 0 : program * options.streams < kStreamPids;
        if (hasPcrs) pcrStreams_.push_back(first);
        const uint16_t pcrPid = streams_[options.sharedPcr != 0 ? 0 : first].pid;
        pmts.emplace_back(pmtPid, test::Pmt(number, pcrPid, entries));
        numbers.push_back(number);
    }
    const auto pat =
        Split(numbers, 4, kPsiBodyRoom, [](const std::vector<uint16_t>& part, uint8_t number, uint8_t last) {
            BitWriter out;
            for (const uint16_t program : part) {
                out.Put(16, program).Reserved(3).Put(13, kFirstPmtPid + (program - 1) % kPmtPids);
            }
            return test::LongSection({TableId::Pat, test::kTransportStreamId, 0, number, last}, out.Data());
        });
    // Each entry of the SDT takes as much as the longest.
    const size_t serviceSize = ServiceEntry(uint16_t(options.programs)).size();
    const auto sdt = Split(
        numbers, serviceSize, kPsiBodyRoom - 3,
        [](const std::vector<uint16_t>& part, uint8_t number, uint8_t last) {
            BitWriter out;
            out.Put(16, test::kNetworkId).Reserved(8);
            for (const uint16_t program : part) {
                out.Append(ServiceEntry(program));
            }
            return test::LongSection({TableId::Sdt, test::kTransportStreamId, 0, number, last}, out.Data());
        });
    const double sectionsPerSecond = double(pat.size()) / kPatPeriod + double(sdt.size()) / kSdtPeriod;
    const double psiSlowdown = std::max(1.0, sectionsPerSecond / options.Scaled(kPmtPacketsPerSecond));
    AddTables(kPatPid, pat, kPatPeriod * psiSlowdown);
    std::map<uint16_t, std::vector<Bytes>> pmtsOn;
    for (auto& [pid, section] : pmts) {
        pmtsOn[pid].push_back(std::move(section));
    }
    for (const auto& [pid, sections] : pmtsOn) {
        AddTables(pid, sections, pmtPeriod);
    }
    AddTables(kSdtPid, sdt, kSdtPeriod * psiSlowdown, kSdtGap);
    for (uint32_t index = 0; index < options.unreferenced; ++index) {
        unreferenced_.push_back({.pid = static_cast<uint16_t>(kFirstUnreferencedPid + index)});
    }
    pcrPeriod_ = std::max(kPcrPeriod, double(pcrStreams_.size()) / options_.Scaled(kPcrPacketsPerSecond));
    for (size_t index = 0; index < pcrStreams_.size(); ++index) {
        pcrSchedule_.Add(index, 0);
    }
    pcrDue_.assign(pcrStreams_.size(), 0);
    block_.reserve(kBlockPackets * kPacketSize);
}

// Due from the start.
void Writer::AddTables(uint16_t pid, const std::vector<Bytes>& sections, double period, double gap) {
    tableSchedule_.Add(tables_.size(), 0);
    tables_.push_back({{.pid = pid}, sections, period / double(sections.size()), gap});
}

// Sub-table after sub-table, each of its sections in turn.
Bytes Writer::NextEitSection() {
    const uint64_t sections = options_.eitSections;
    const uint64_t subTable = eitSections_ / sections % (uint64_t{options_.eitServices} * options_.eitTables);
    const auto number = static_cast<uint8_t>(eitSections_++ % sections);
    const auto serviceId = static_cast<uint16_t>(kFirstEitServiceId + subTable / options_.eitTables);
    const auto tableId = static_cast<uint8_t>(TableId::EitScheduleFirst + subTable % options_.eitTables);
    const auto last = static_cast<uint8_t>(sections - 1);
    const auto lastTableId = static_cast<uint8_t>(TableId::EitScheduleFirst + options_.eitTables - 1);
    // The EIT names its last table_id where the builder puts the header's.
    const test::SectionHeader header{lastTableId, serviceId, 0, number, last};
    Bytes section = test::DvbEit(header, "Programme");
    Bytes extended;
    for (uint8_t descriptor = 0;; ++descriptor) {
        constexpr size_t kText = 249;
        const Bytes more = test::Descriptor(kExtendedEventTag, BitWriter()
                                                                   .Put(4, descriptor & 0x0F)
                                                                   .Put(4, 0x0F)
                                                                   .Append("eng")
                                                                   .Put(8, 0)
                                                                   .Sized(8, std::string(kText, 'x'))
                                                                   .Data());
        if (section.size() + extended.size() + more.size() > options_.eitBytes) break;
        extended.insert(extended.end(), more.begin(), more.end());
    }
    section = test::DvbEit(header, "Programme", extended);
    section[0] = tableId;
    return test::WithRepairedCrc(section);
}
void Writer::Run() {
    const uint64_t total = options_.megabytes * 1'000'000 / kPacketSize;
    while (packets_ < total) {
        if (const auto program = pcrSchedule_.Next(Now())) {
            pcrDue_[*program] += pcrPeriod_;
            Emit(streams_[pcrStreams_[*program]], PcrNow(), false);
            pcrSchedule_.Done(*program, pcrDue_[*program]);
        } else if (const auto index = tableSchedule_.Next(Now())) {
            Table& table = tables_[*index];
            if (table.pid.unit.empty()) {
                table.due = std::max(table.due + table.period, Now() + table.gap);
                const Bytes& section = table.sections[table.next++ % table.sections.size()];
                // pointer_field
                table.pid.unit.assign(1, 0);
                table.pid.unit.insert(table.pid.unit.end(), section.begin(), section.end());
            }
            Emit(table.pid, std::nullopt, true);
            if (table.pid.unit.empty()) tableSchedule_.Done(*index, table.due);
        } else {
            EmitPayload();
        }
        if (block_.size() == block_.capacity() || packets_ == total) {
            file_.write(reinterpret_cast<const char*>(block_.data()), std::streamsize(block_.size()));
            block_.clear();
        }
    }
    if (!file_.flush()) throw std::runtime_error("Cannot write " + options_.out);
    const double megabytes = double(packets_ * kPacketSize) / 1e6;
    const size_t pmtPids = std::min<size_t>(options_.programs, kPmtPids);
    fmt::print("{:.0f} MB, {} PIDs, {:.1f} PES headers a MB", megabytes,
               3 + pmtPids + streams_.size() + unreferenced_.size() + (options_.eitServices > 0 ? 1 : 0),
               double(pesHeaders_) / megabytes);
    if (eitSections_ > 0) fmt::print(", {:.0f} EIT sections a second", double(eitSections_) / Now());
    fmt::print("\n");
}

void Writer::EmitPayload() {
    const uint64_t place = packets_ % kShareCycle;
    if (place == 0 && !unreferenced_.empty())
        return Emit(unreferenced_[nextUnreferenced_++ % unreferenced_.size()], std::nullopt, false);
    if (place <= kNullsInCycle) {
        if (options_.eitServices == 0 || place > options_.eitPackets) return Emit(null_, std::nullopt, false);
        if (eit_.unit.empty()) {
            const Bytes section = NextEitSection();
            eit_.unit.assign(1, 0);
            eit_.unit.insert(eit_.unit.end(), section.begin(), section.end());
        }
        return Emit(eit_, std::nullopt, true);
    }
    Emit(streams_[nextStream_++ % streams_.size()], std::nullopt, false);
}

// A packet of the unit that `pid` is sending; a PES packet of the streams, or filler on an unreferenced
// PID, starts when the last one is done. The last packet of a unit is stuffed to its end.
void Writer::Emit(Pid& pid, std::optional<int64_t> pcr, bool isSection) {
    const bool isStream = pid.pid >= kFirstStreamPid && pid.pid < kFirstUnreferencedPid;
    if (pid.pid == kNullPid) pid.counter = 0;
    const bool starts = pid.sent == 0;
    if (!isSection && pid.unit.empty()) {
        pid.unit.assign(isStream ? size_t{options_.pesBytes} : kPacketSize - kPacketHeaderSize, kFiller);
        if (isStream) {
            ++pesHeaders_;
            const int64_t pts = (PcrNow() / kPcrTicksPerPtsTick + kPtsDelay) % kPtsWrap;
            const Bytes field = test::TimeStampField(0x2, pts);
            const size_t length = options_.pesBytes - 6;
            const uint8_t streamId = pid.pid % options_.streams == 0 ? 0xE0 : 0xC0;
            const uint8_t header[] = {0,    0,    1, streamId, uint8_t(length >> 8), uint8_t(length),
                                      0x80, 0x80, 5};
            std::ranges::copy(header, pid.unit.begin());
            std::ranges::copy(field, pid.unit.begin() + sizeof header);
        }
    }
    const size_t adaptation = pcr ? 8 : 0;
    const size_t room = kPacketSize - kPacketHeaderSize - adaptation;
    const size_t payload = std::min(room, pid.unit.size() - pid.sent);
    // Sections end in stuffing bytes; PES packets in an adaptation field.
    const size_t stuffing = isSection ? 0 : room - payload;
    const size_t fieldLength = adaptation + stuffing;

    const size_t at = block_.size();
    block_.resize(at + kPacketSize, 0xFF);
    uint8_t* packet = &block_[at];
    const bool unitStart = starts && (isSection || isStream);
    packet[0] = kSyncByte;
    packet[1] = uint8_t((unitStart ? 0x40 : 0) | (pid.pid >> 8));
    packet[2] = uint8_t(pid.pid);
    packet[3] = uint8_t((fieldLength > 0 ? 0x30 : 0x10) | pid.counter);
    pid.counter = (pid.counter + 1) & 0x0F;
    uint8_t* cursor = packet + kPacketHeaderSize;
    if (fieldLength > 0) {
        *cursor++ = uint8_t(fieldLength - 1);
        if (fieldLength > 1) {
            *cursor = pcr ? 0x10 : 0x00;
            if (pcr) {
                const int64_t base = (*pcr / kPcrTicksPerPtsTick) % kPtsWrap;
                const int64_t extension = *pcr % kPcrTicksPerPtsTick;
                cursor[1] = uint8_t(base >> 25);
                cursor[2] = uint8_t(base >> 17);
                cursor[3] = uint8_t(base >> 9);
                cursor[4] = uint8_t(base >> 1);
                cursor[5] = uint8_t(((base & 1) << 7) | 0x7E | (extension >> 8));
                cursor[6] = uint8_t(extension);
            }
        }
        cursor = packet + kPacketHeaderSize + fieldLength;
    }
    std::memcpy(cursor, &pid.unit[pid.sent], payload);
    pid.sent += payload;
    if (pid.sent == pid.unit.size()) {
        pid.unit.clear();
        pid.sent = 0;
    }
    ++packets_;
}

// A 188-byte stream as 192-byte packets behind a time stamp, or 204- and 208-byte ones before parity bytes.
void Repack(const std::string& in, const std::string& out, size_t packetSize) {
    std::ifstream source(in, std::ios::binary);
    std::ofstream target(out, std::ios::binary);
    if (!source || !target) throw std::runtime_error("Cannot open " + (source ? out : in));
    const size_t lead = packetSize == 192 ? 4 : 0;
    Bytes from(kBlockPackets * kPacketSize);
    Bytes to(kBlockPackets * packetSize, 0);
    uint32_t stamp = 0;
    while (source.read(reinterpret_cast<char*>(from.data()), std::streamsize(from.size())) ||
           source.gcount()) {
        const size_t count = size_t(source.gcount()) / kPacketSize;
        for (size_t index = 0; index < count; ++index) {
            uint8_t* packet = &to[index * packetSize];
            if (lead > 0) {
                stamp += kPacketBits;
                const uint8_t bytes[] = {uint8_t(stamp >> 24 & 0x3F), uint8_t(stamp >> 16),
                                         uint8_t(stamp >> 8), uint8_t(stamp)};
                std::memcpy(packet, bytes, sizeof bytes);
            }
            std::memcpy(packet + lead, &from[index * kPacketSize], kPacketSize);
        }
        target.write(reinterpret_cast<const char*>(to.data()), std::streamsize(count * packetSize));
    }
    if (!target.flush()) throw std::runtime_error("Cannot write " + out);
}

template <class Number>
bool Parse(const std::string& text, Number& number) {
    const char* end = text.data() + text.size();
    return std::from_chars(text.data(), end, number).ptr == end;
}

bool ParseMake(const std::vector<std::string>& words, MakeOptions& options) {
    if (words.empty() || words[0].starts_with("--")) return false;
    options.out = words[0];
    const std::map<std::string, uint32_t*> numbers = {
        {"--programs", &options.programs},         {"--streams", &options.streams},
        {"--unreferenced", &options.unreferenced}, {"--pes-bytes", &options.pesBytes},
        {"--eit-services", &options.eitServices},  {"--eit-tables", &options.eitTables},
        {"--eit-sections", &options.eitSections},  {"--eit-bytes", &options.eitBytes},
        {"--eit-packets", &options.eitPackets},    {"--shared-pcr", &options.sharedPcr},
        {"--bit-rate", &options.bitRate}};
    for (size_t i = 1; i < words.size(); i += 2) {
        if (i + 1 == words.size()) return false;
        if (words[i] == "--megabytes") {
            if (!Parse(words[i + 1], options.megabytes)) return false;
            continue;
        }
        const auto number = numbers.find(words[i]);
        if (number == numbers.end() || !Parse(words[i + 1], *number->second)) return false;
    }
    const bool eitFits = options.eitServices <= 0xFFFF - kFirstEitServiceId && options.eitTables >= 1 &&
                         options.eitTables <= 16 && options.eitSections >= 1 && options.eitSections <= 8 &&
                         options.eitBytes <= kMaxSectionSize && options.eitPackets <= kNullsInCycle;
    return options.programs >= 1 && options.programs <= kMaxPrograms && options.streams >= 1 &&
           options.streams <= 20 && options.unreferenced <= kNullPid - kFirstUnreferencedPid &&
           options.pesBytes > kPesHeaderSize && options.pesBytes <= 0xFFFF && eitFits &&
           options.bitRate >= 1'000'000 && options.bitRate <= 1'000'000'000;
}

}  // namespace
}  // namespace strevan

int main(int argc, char** argv) try {
    const std::vector<std::string> words(argv + std::min(argc, 2), argv + argc);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make") {
        strevan::MakeOptions options;
        if (strevan::ParseMake(words, options)) {
            strevan::Writer(options).Run();
            return 0;
        }
    }
    size_t packetSize = 0;
    if (command == "repack" && words.size() == 4 && words[2] == "--packet-size" &&
        strevan::Parse(words[3], packetSize) &&
        (packetSize == 192 || packetSize == 204 || packetSize == 208)) {
        strevan::Repack(words[0], words[1], packetSize);
        return 0;
    }
    fmt::print(stderr,
               "usage: {0} make OUT [--programs 1-20000] [--streams 1-20] [--unreferenced N] [--megabytes N]"
               " [--pes-bytes N]\n"
               "            [--eit-services N] [--eit-tables 1-16] [--eit-sections 1-8] [--eit-bytes 0-4096]"
               " [--eit-packets 0-11] [--shared-pcr 0|1]\n"
               "            [--bit-rate 1000000-1000000000]\n"
               "       {0} repack IN OUT --packet-size 192|204|208\n",
               argv[0]);
    return strevan::kExitUsage;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
