// Writes the streams that the benchmarks read: a multiplex of many programs, and a copy of a stream with
// 192-, 204- or 208-byte packets.
//
//     bench_stream make OUT [--programs 80] [--streams 20] [--unreferenced 400] [--megabytes 1000]
//                           [--pes-bytes 16100]
//     bench_stream repack IN OUT --packet-size 192|204|208
#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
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
constexpr uint32_t kBitRate = 38'000'000;
constexpr uint32_t kDefaultPesBytes = 16'100;
// Within the limits of ETSI TR 101 290: 2.3 (40 ms), 1.3 and 1.5 (0.5 s), 3.2 (2 s).
constexpr double kPcrPeriod = 0.035;
constexpr double kPatPeriod = 0.1;
constexpr double kPmtPeriod = 0.4;
constexpr double kSdtPeriod = 1.0;
// Of each 20 packets, one goes to a PID that no table announces and 11 are null packets, as in that file.
constexpr uint64_t kShareCycle = 20;
constexpr uint64_t kNullsInCycle = 11;
constexpr uint16_t kFirstPmtPid = 0x0100;
constexpr uint16_t kFirstStreamPid = 0x1000;
constexpr uint16_t kFirstUnreferencedPid = 0x1800;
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
};

struct Pid {
    uint16_t pid = 0;
    uint8_t counter = 0;
    // What is left of the section or PES packet that this PID is sending.
    Bytes unit;
    size_t sent = 0;
};

struct Table {
    Pid pid;
    Bytes section;
    double period;
    double due = 0;
};

class Writer {
public:
    explicit Writer(const MakeOptions& options);
    void Run();

private:
    double Now() const { return double(packets_) * kPacketBits / kBitRate; }
    int64_t PcrNow() const { return int64_t(packets_) * kPacketBits * kPcrHz / kBitRate; }
    void Emit(Pid& pid, std::optional<int64_t> pcr, bool isSection);
    Pid& NextPayloadPid();

    Pid null_{.pid = kNullPid};
    MakeOptions options_;
    std::ofstream file_;
    Bytes block_;
    uint64_t packets_ = 0;
    std::vector<Table> tables_;
    std::vector<Pid> streams_;
    std::vector<Pid> unreferenced_;
    std::vector<double> pcrDue_;
    uint64_t pesHeaders_ = 0;
    size_t nextStream_ = 0;
    size_t nextUnreferenced_ = 0;
};

Writer::Writer(const MakeOptions& options) : options_(options), file_(options.out, std::ios::binary) {
    if (!file_) throw std::runtime_error("Cannot write " + options.out);
    std::vector<test::PatEntry> pat;
    std::vector<test::Service> services;
    for (uint32_t program = 0; program < options.programs; ++program) {
        const auto number = static_cast<uint16_t>(program + 1);
        const auto pmtPid = static_cast<uint16_t>(kFirstPmtPid + program);
        const auto firstPid = static_cast<uint16_t>(kFirstStreamPid + program * options.streams);
        std::vector<test::PmtEntry> entries;
        for (uint32_t stream = 0; stream < options.streams; ++stream) {
            const uint8_t type = stream == 0  ? StreamType::Mpeg2Video
                                 : stream < 4 ? StreamType::Mpeg1Audio
                                              : StreamType::PrivatePes;
            entries.push_back({type, static_cast<uint16_t>(firstPid + stream)});
            streams_.push_back({.pid = static_cast<uint16_t>(firstPid + stream)});
        }
        tables_.push_back({{.pid = pmtPid}, test::Pmt(number, firstPid, entries), kPmtPeriod});
        pat.push_back({number, pmtPid});
        services.push_back({number, fmt::format("Service {}", number), {}});
        pcrDue_.push_back(0);
    }
    tables_.insert(tables_.begin(), {{.pid = kPatPid}, test::Pat(pat), kPatPeriod});
    tables_.push_back({{.pid = kSdtPid}, test::Sdt(services), kSdtPeriod});
    for (uint32_t index = 0; index < options.unreferenced; ++index) {
        unreferenced_.push_back({.pid = static_cast<uint16_t>(kFirstUnreferencedPid + index)});
    }
    block_.reserve(kBlockPackets * kPacketSize);
}

void Writer::Run() {
    const uint64_t total = options_.megabytes * 1'000'000 / kPacketSize;
    while (packets_ < total) {
        bool sent = false;
        for (size_t program = 0; program < pcrDue_.size() && !sent; ++program) {
            if (Now() < pcrDue_[program]) continue;
            pcrDue_[program] += kPcrPeriod;
            Emit(streams_[program * options_.streams], PcrNow(), false);
            sent = true;
        }
        for (Table& table : tables_) {
            if (sent) break;
            if (table.pid.unit.empty() && Now() >= table.due) {
                table.due += table.period;
                // pointer_field
                table.pid.unit.assign(1, 0);
                table.pid.unit.insert(table.pid.unit.end(), table.section.begin(), table.section.end());
            }
            if (table.pid.unit.empty()) continue;
            Emit(table.pid, std::nullopt, true);
            sent = true;
        }
        if (!sent) Emit(NextPayloadPid(), std::nullopt, false);
        if (block_.size() == block_.capacity() || packets_ == total) {
            file_.write(reinterpret_cast<const char*>(block_.data()), std::streamsize(block_.size()));
            block_.clear();
        }
    }
    if (!file_.flush()) throw std::runtime_error("Cannot write " + options_.out);
    const double megabytes = double(packets_ * kPacketSize) / 1e6;
    fmt::print("{:.0f} MB, {} PIDs, {:.1f} PES headers a MB\n", megabytes,
               tables_.size() + streams_.size() + unreferenced_.size() + 1, double(pesHeaders_) / megabytes);
}

Pid& Writer::NextPayloadPid() {
    const uint64_t place = packets_ % kShareCycle;
    if (place == 0 && !unreferenced_.empty())
        return unreferenced_[nextUnreferenced_++ % unreferenced_.size()];
    if (place <= kNullsInCycle) return null_;
    return streams_[nextStream_++ % streams_.size()];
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
    const std::map<std::string, uint32_t*> numbers = {{"--programs", &options.programs},
                                                      {"--streams", &options.streams},
                                                      {"--unreferenced", &options.unreferenced},
                                                      {"--pes-bytes", &options.pesBytes}};
    for (size_t i = 1; i < words.size(); i += 2) {
        if (i + 1 == words.size()) return false;
        if (words[i] == "--megabytes") {
            if (!Parse(words[i + 1], options.megabytes)) return false;
            continue;
        }
        const auto number = numbers.find(words[i]);
        if (number == numbers.end() || !Parse(words[i + 1], *number->second)) return false;
    }
    const uint32_t pids = options.programs * options.streams + options.unreferenced;
    return options.programs >= 1 && options.programs <= 80 && options.streams >= 1 && options.streams <= 20 &&
           options.unreferenced <= kNullPid - kFirstUnreferencedPid && pids > 0 &&
           options.pesBytes > kPesHeaderSize && options.pesBytes <= 0xFFFF;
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
               "usage: {0} make OUT [--programs 1-80] [--streams 1-20] [--unreferenced N] [--megabytes N]"
               " [--pes-bytes N]\n"
               "       {0} repack IN OUT --packet-size 192|204|208\n",
               argv[0]);
    return strevan::kExitUsage;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
