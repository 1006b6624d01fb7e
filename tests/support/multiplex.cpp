/*
 * Turns a list of programs into a StreamBuilder loaded with tables, PCRs and tracks. Builder()
 * first has Signalling add the PAT and PMTs and then the DVB or ATSC tables, and after that adds
 * each PCR PID and each track PID once. Every table goes through Signalling::Add, where a period
 * set in the multiplex replaces the usual one. ATSC tables are noted as they are announced, so the
 * MGT that lists them has to be built after them.
 */
#include "support/multiplex.h"

#include <set>

namespace strevan::test {
namespace {

constexpr int kEitSlots = 4;

ElementaryStream RepeatedUnit(uint8_t streamId, Bytes header, size_t size, Duration period, Duration length) {
    // The filler cannot form a start code, which needs zero bytes. A header longer than `size`
    // would be cut.
    header.resize(size, 0x55);
    ElementaryStream stream{streamId};
    // A unit is added only if its whole period fits: 100 ms with a period of 40 ms gives units at
    // 0 and 40 ms.
    for (Duration time{}; time + period <= length; time += period) {
        stream.units.push_back({header, time});
    }
    return stream;
}

ElementaryStream PlaceholderContent(uint8_t streamType, Duration length) {
    switch (streamType) {
        case StreamType::Mpeg2Video:
            // Sequence header and extension, then the header and extension of an I picture and a slice.
            return RepeatedUnit(0xE0,
                                Hex("000001B3 2D0240 33 09C42380  000001B5 148200010000  "
                                    "00000100 000FFFF8  000001B5 8FFFF38000  00000101"),
                                1000, 40ms, length);
        case StreamType::Mpeg1Audio:
        // A frame of 1,152 samples lasts 24 ms at 48 kHz, and 192 bytes in that time make 64
        // kbit/s.
        case StreamType::Mpeg2Audio: return RepeatedUnit(0xC0, Hex("FFFD4400"), 192, 24ms, length);
        // A frame of 1,536 samples lasts 32 ms at 48 kHz; 256 bytes again make 64 kbit/s.
        case StreamType::Ac3: return RepeatedUnit(0xBD, Hex("0B77 0000 08 40 43E0"), 256, 32ms, length);
        default: return {};
    }
}

uint32_t WholeSeconds(Duration time) {
    // Integer division drops the fraction: 1,999 ms gives 1.
    return time / 1s;
}

// Adds the tables of one multiplex to a builder.
class Signalling {
public:
    Signalling(const Multiplex& mux, StreamBuilder& builder) : mux_(mux), builder_(builder) {}

    void AddPsi() {
        std::vector<PatEntry> entries;
        for (const Program& program : mux_.programs) {
            entries.push_back({program.number, program.pmtPid});
            Send(program.pmtPid, {program.PmtSection()}, 100ms, 0ms);
        }
        Send(kPatPid, {Pat(entries)}, 100ms, 0ms);
    }

    void AddSi() {
        std::vector<Service> services;
        for (const Program& program : mux_.programs) {
            // EN 300 468, 5.1.4: the sections of a sub-table lie at least 25 ms apart.
            const Duration start = 40ms + 50ms * services.size();
            Send(kEitPid, {DvbEit({TableId::Eit, program.number, 0, 0, 1}, "Now")}, 1s, start);
            Send(kEitPid, {DvbEit({TableId::Eit, program.number, 0, 1, 1}, "Next")}, 1s, start + 500ms);
            // Comes last in the loop because the size of `services` serves as the program's index
            // above. The first program starts at 40 and 540 ms, the second at 90 and 590 ms.
            services.push_back({program.number, program.name});
        }
        Send(kSdtPid, {Sdt(services)}, 500ms, 10ms);
        Send(kNitPid, {Nit("Test Network")}, 1s, 20ms);
        SendTime(kTdtPid, TableId::Tdt, 60ms, [](uint32_t seconds) { return Tdt(seconds); });
        SendTime(kTdtPid, TableId::Tot, 160ms, [](uint32_t seconds) { return Tot(seconds); });
    }

    void AddPsip() {
        std::vector<Service> channels;
        std::vector<Bytes> channelTexts;
        std::vector<Bytes> eventTexts;
        for (const Program& program : mux_.programs) {
            const Bytes longName = Descriptor(0xA0, MultipleString("Strevan " + program.name));
            channels.push_back({program.number, program.name, Join({longName, ServiceLocation(program)})});
            channelTexts.push_back(Ett(program.number, 0, "A generated test channel"));
            eventTexts.push_back(Ett(program.number, 1, "Colour bars, a tone and captions"));
        }
        Announce(0x0000, kPsipBasePid, {Vct(channels)}, 400ms);
        Announce(0x0004, kChannelEttPid, channelTexts, 1s);
        for (int slot = 0; slot < kEitSlots; ++slot) {
            std::vector<Bytes> events;
            events.reserve(mux_.programs.size());
            for (const Program& program : mux_.programs) {
                events.push_back(AtscEit(program.number, slot, "Test Pattern"));
            }
            // Each slot has its own table type and PID: slot 3 is 0x0103 on PID 0x1D03. Its
            // sections are one for each program.
            Announce(0x0100 + slot, kFirstEitPid + slot, events, slot == 0 ? 500ms : 2s);
        }
        Announce(0x0200, kEventEttPid, eventTexts, 1s);
        Announce(0x0301, kPsipBasePid, {Rrt()}, 2s);
        // Must follow the last Announce, or the MGT would lack the tables that come after it.
        Send(kPsipBasePid, {Mgt(announced_)}, 140ms, 5ms);
        SendTime(kPsipBasePid, TableId::Stt, 70ms,
                 [](uint32_t seconds) { return Stt(kStartGpsTime + seconds); });
    }

private:
    static Bytes ServiceLocation(const Program& program) {
        BitWriter out;
        // The PCR PID and track count fill three bytes and each track six, so two tracks make 15
        // bytes.
        out.Reserved(3).Put(13, program.pcrPid).Put(8, program.tracks.size());
        for (const Track& track : program.tracks) {
            out.Put(8, track.streamType).Reserved(3).Put(13, track.pid).Append("eng");
        }
        return Descriptor(0xA1, out.Data());
    }

    void Add(uint16_t pid, uint8_t tableId, StreamBuilder::SectionSource source, Duration usual,
             Duration start) {
        // Overrides go by table_id alone, so one entry changes all tables with that id, such as
        // the PMTs of all programs. A zero period leaves them out.
        const Duration period = mux_.periods.contains(tableId) ? mux_.periods.at(tableId) : usual;
        if (period != Duration::zero()) builder_.ChangingSections(pid, std::move(source), {period, start});
    }

    void Send(uint16_t pid, const std::vector<Bytes>& sections, Duration usual, Duration start) {
        // The first byte of a section is its table_id, so the sections of one call must share it.
        // An empty list, as from a multiplex without programs, sends nothing. The lambda holds a
        // copy because the builder uses it after the caller's vector is gone.
        if (!sections.empty())
            Add(
                pid, sections[0][0], [sections](Duration) { return sections; }, usual, start);
    }

    void SendTime(uint16_t pid, uint8_t tableId, Duration start, Bytes (*section)(uint32_t)) {
        // The section is built anew for the time at which it is sent, whereas Send repeats fixed
        // bytes.
        Add(
            pid, tableId, [section](Duration now) { return std::vector<Bytes>{section(WholeSeconds(now))}; },
            1s, start);
    }

    // Sends a table and lists it for the MGT.
    void Announce(uint16_t tableType, uint16_t pid, const std::vector<Bytes>& sections, Duration usual) {
        announced_.push_back({tableType, pid, static_cast<uint32_t>(Join(sections).size())});
        // The entry is already in the list, so the first table starts at 15 ms, the second at 25
        // ms and the eighth at 85 ms.
        Send(pid, sections, usual, 5ms + 10ms * announced_.size());
    }

    // Both are references, used only while Multiplex::Builder() runs. The section sources given to
    // the builder must not capture them.
    const Multiplex& mux_;
    StreamBuilder& builder_;
    std::vector<MgtEntry> announced_;
};

}  // namespace

Bytes Program::PmtSection() const {
    std::vector<PmtEntry> entries;
    entries.reserve(tracks.size());
    for (const Track& track : tracks) {
        entries.push_back({track.streamType, track.pid, track.descriptors});
    }
    return Pmt(number, pcrPid, entries, version, descriptors);
}

Program SimpleProgram(uint16_t number) {
    // Program 2 has its PMT on 0x200, video and PCR on 0x201 and audio on 0x202.
    const auto pid = [number](int offset) { return static_cast<uint16_t>(number * 0x100 + offset); };
    return {number,
            "Test " + std::to_string(number),
            pid(0),
            pid(1),
            {{StreamType::Mpeg2Video, pid(1)}, {StreamType::Mpeg1Audio, pid(2), LanguageDescriptor("eng")}}};
}

StreamBuilder Multiplex::Builder() const {
    StreamBuilder builder(bitRate);
    Signalling signalling(*this, builder);
    signalling.AddPsi();
    if (standard == Standard::Dvb) signalling.AddSi();
    if (standard == Standard::Atsc) signalling.AddPsip();

    // Programs may share a PCR or a track.
    std::set<uint16_t> pcrPids{kNullPid};
    std::set<uint16_t> trackPids;
    for (const Program& program : programs) {
        // The set starts with the null PID, so a program that names it as its PCR PID, meaning
        // that it has none, gets no PCR packets.
        if (pcrPids.insert(program.pcrPid).second) builder.Pcr(program.pcrPid, {pcrPeriod, 2ms});
        for (const Track& track : program.tracks) {
            // The first track on a PID supplies the content; later ones still appear in their own
            // PMTs.
            if (!trackPids.insert(track.pid).second) continue;
            builder.Pes(track.pid,
                        track.content ? *track.content : PlaceholderContent(track.streamType, length));
        }
    }
    return builder;
}

}  // namespace strevan::test
