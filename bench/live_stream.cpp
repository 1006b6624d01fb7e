#include "live_stream.h"

#include "common/table_id.h"
#include "common/transport_stream.h"
#include "support/faults.h"
#include "support/media.h"
#include "support/multiplex.h"

namespace strevan {
namespace {

using namespace std::chrono_literals;
using test::Program;

// A version that steps on every `period`, and what is in force then.
uint8_t VersionAt(Duration now, Duration period) {
    return static_cast<uint8_t>(now / period % 32);
}

test::StreamBuilder::SectionSource Changing(const std::function<Bytes(uint8_t version)>& section,
                                            Duration period) {
    return [=](Duration now) { return std::vector<Bytes>{section(VersionAt(now, period))}; };
}

// Each fault at `start` and then every `period`, on the first packet of the PID from then on.
void Damage(Bytes& stream, const std::vector<size_t>& packets, Duration start, Duration period,
            const std::function<void(Bytes&, size_t)>& fault) {
    const size_t count = stream.size() / kPacketSize;
    const size_t packetsPerPeriod = count * (period / 1ms) / (kLiveStreamLength / 1ms);
    size_t next = count * (start / 1ms) / (kLiveStreamLength / 1ms);
    for (const size_t index : packets) {
        if (index < next) continue;
        fault(stream, index);
        next += packetsPerPeriod;
    }
}

}  // namespace

Bytes LiveStream(const LiveStreamOptions& options) {
    const test::VideoOptions video{.width = options.width,
                                   .height = options.height,
                                   .frameRate = {25, 1},
                                   .constantBitRate = options.videoBitRate};
    Program first{1,
                  "Live Video",
                  0x100,
                  0x101,
                  {test::VideoTrack(0x101, kLiveStreamLength, video),
                   test::AudioTrack(0x102, kLiveStreamLength, {test::AudioCodec::Mp2})}};
    first.tracks[1].descriptors = test::LanguageDescriptor("eng");
    const Program second = test::SimpleProgram(2);

    test::Multiplex mux{.standard = test::Standard::Dvb,
                        .length = kLiveStreamLength,
                        .bitRate = options.bitRate,
                        .programs = {first, second}};
    for (const uint8_t table : {TableId::Pat, TableId::Pmt, TableId::Sdt}) {
        mux.periods[table] = Duration::zero();
    }
    test::StreamBuilder builder = mux.Builder();
    builder.ChangingSections(kPatPid,
                             Changing(
                                 [&](uint8_t version) {
                                     std::vector<test::PatEntry> entries{{first.number, first.pmtPid}};
                                     if (version % 2 == 1) entries.push_back({second.number, second.pmtPid});
                                     return test::Pat(entries, version);
                                 },
                                 10s),
                             {100ms});
    builder.ChangingSections(
        first.pmtPid,
        Changing(
            [first](uint8_t version) {
                // A new version that changes nothing but its number is not an update.
                Program changed = first;
                changed.version = version;
                if (version % 2 == 1) changed.descriptors = test::Descriptor(0x05, Bytes{'L', 'I', 'V', 'E'});
                return changed.PmtSection();
            },
            15s),
        {100ms, 3ms});
    builder.Section(second.pmtPid, second.PmtSection(), {100ms, 6ms});
    builder.ChangingSections(
        kSdtPid,
        Changing(
            [&](uint8_t version) {
                const std::string name = version % 2 == 1 ? "Live Video Renamed" : "Live Video";
                return test::Sdt({{first.number, name}, {second.number, second.name}}, version);
            },
            12s),
        {500ms, 10ms});
    Bytes stream = builder.Build(kLiveStreamLength);

    Damage(stream, test::FindPackets(stream, 0x101), 2500ms, 5s, test::LosePacket);
    Damage(stream, test::FindPcrPackets(stream, 0x101), 4s, 10s,
           [](Bytes& bytes, size_t index) { test::ShiftPcr(bytes, index, 27'000); });
    Damage(stream, test::FindPackets(stream, 0x102), 7s, 17s, test::SetTransportError);
    return stream;
}

}  // namespace strevan
