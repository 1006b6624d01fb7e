// The tables of EN 300 468, and the mega-frame initialization packet of TS 101 191.
#include "queldo_control/tables/syntax_reader.h"

namespace strevan {
namespace {

void ReadTransportStream(SyntaxReader& in, NitRecord::TransportStream& stream) {
    in.Get(stream.transportStreamId);
    in.Get(stream.originalNetworkId);
    // After whole bytes, Sized skips the 4 reserved bits before a 12-bit length.
    stream.descriptors = in.Sized(12);
}

void ReadSdtService(SyntaxReader& in, SdtRecord::Service& service) {
    in.Get(service.serviceId);
    in.SkipBits(6);
    in.Get(service.eitScheduleFlag, 1);
    in.Get(service.eitPresentFollowingFlag, 1);
    // 3 + 1 bits and the 12 of the length make two bytes, so Sized has nothing to skip here.
    in.Get(service.runningStatus, 3);
    in.Get(service.freeCaMode, 1);
    service.descriptors = in.Sized(12);
}

void ReadEvent(SyntaxReader& in, DvbEitRecord::Event& event) {
    in.Get(event.eventId);
    in.Get(event.startMjd);
    // Time and duration are kept as the raw BCD digits: 12:45:00 is 0x124500, not a count of
    // seconds.
    in.Get(event.startTime, 24);
    in.Get(event.duration, 24);
    in.Get(event.runningStatus, 3);
    in.Get(event.freeCaMode, 1);
    event.descriptors = in.Sized(12);
}

// Also fills the TOT's record, which is passed as a TdtRecord.
void ReadUtcTime(SyntaxReader& in, TdtRecord& record) {
    in.Get(record.mjd);
    in.Get(record.utcTime, 24);
}

void ReadRunningState(SyntaxReader& in, RstRecord::Entry& entry) {
    in.Get(entry.transportStreamId);
    in.Get(entry.originalNetworkId);
    in.Get(entry.serviceId);
    in.Get(entry.eventId);
    in.SkipBits(5);
    in.Get(entry.runningStatus, 3);
}

void ReadSitService(SyntaxReader& in, SitRecord::Service& service) {
    in.Get(service.serviceId);
    // 1 + 3 + 12 bits make two bytes, so again Sized skips nothing.
    in.SkipBits(1);
    in.Get(service.runningStatus, 3);
    service.descriptors = in.Sized(12);
}

void ReadTransmitter(SyntaxReader& in, MipRecord::Transmitter& transmitter) {
    in.Get(transmitter.txIdentifier);
    transmitter.functions = in.Sized(8);
}

}  // namespace

ParsedTable ParseNit(const TableBodies& table) {
    return ParseSections<NitRecord>(table, [](SyntaxReader& in, NitRecord& nit) {
        // One loop is added per section, whereas the transport streams of all sections end up in
        // one list.
        nit.descriptors.push_back(in.Sized(12));
        // The loop is read within its own length; Loop reports an entry that runs past it to the
        // outer reader, and the table is dropped.
        in.Loop(in.Sized(12), nit.transportStreams, ReadTransportStream);
    });
}

ParsedTable ParseSdt(const TableBodies& table) {
    return ParseSections<SdtRecord>(table, [](SyntaxReader& in, SdtRecord& sdt) {
        in.Get(sdt.originalNetworkId);
        in.SkipBits(8);
        // No length precedes the services: they fill the body, whose end is where the CRC starts.
        in.Loop(in.TakeRest(), sdt.services, ReadSdtService);
    });
}

ParsedTable ParseDvbEit(const TableBodies& table) {
    return ParseSections<DvbEitRecord>(table, [](SyntaxReader& in, DvbEitRecord& eit) {
        // These four are overwritten by each section, so the record ends with the last one's
        // values, while the events add up.
        in.Get(eit.transportStreamId);
        in.Get(eit.originalNetworkId);
        in.Get(eit.segmentLastSectionNumber);
        in.Get(eit.lastTableId);
        in.Loop(in.TakeRest(), eit.events, ReadEvent);
    });
}

ParsedTable ParseTdt(const TableBodies& table) {
    return ParseSections<TdtRecord>(table, ReadUtcTime);
}

ParsedTable ParseTot(const TableBodies& table) {
    return ParseSections<TotRecord>(table, [](SyntaxReader& in, TotRecord& tot) {
        ReadUtcTime(in, tot);
        tot.descriptors = in.Sized(12);
    });
}

ParsedTable ParseRst(const TableBodies& table) {
    return ParseSections<RstRecord>(table, [](SyntaxReader& in, RstRecord& rst) {
        in.Loop(in.TakeRest(), rst.entries, ReadRunningState);
    });
}

ParsedTable ParseSt(const TableBodies& table) {
    // What is stuffed is not kept, only the number of bytes, and of several sections the last
    // one's.
    return ParseSections<StRecord>(table,
                                   [](SyntaxReader& in, StRecord& st) { st.dataLength = in.BytesLeft(); });
}

ParsedTable ParseDit(const TableBodies& table) {
    // The other 7 bits stay unread, which is allowed: ParseSections refuses a body that is too
    // short, not one with bits left over.
    return ParseSections<DitRecord>(table,
                                    [](SyntaxReader& in, DitRecord& dit) { in.Get(dit.transitionFlag, 1); });
}

ParsedTable ParseSit(const TableBodies& table) {
    return ParseSections<SitRecord>(table, [](SyntaxReader& in, SitRecord& sit) {
        sit.transmissionInfo.push_back(in.Sized(12));
        in.Loop(in.TakeRest(), sit.services, ReadSitService);
    });
}

ParsedTable ParseMip(const TableBodies& table) {
    return ParseSections<MipRecord>(table, [](SyntaxReader& in, MipRecord& mip) {
        in.Get(mip.synchronizationId);
        // Any other value means a different syntax from here on. Fail marks the reader as overrun,
        // which makes ParseSections return nothing.
        if (mip.synchronizationId != 0) return in.Fail();
        // The length byte, which TakeMip has already used to size the section.
        in.SkipBits(8);
        in.Get(mip.pointer);
        in.Get(mip.periodicFlag, 1);
        in.SkipBits(15);
        in.Get(mip.synchronizationTimeStamp, 24);
        in.Get(mip.maximumDelay, 24);
        // From here to the skip of 17 the widths add up to four bytes: 2 + 3 + 3 + 2 + 2 + 2 + 1 +
        // 17 = 32.
        in.Get(mip.constellation, 2);
        in.Get(mip.hierarchy, 3);
        in.Get(mip.codeRate, 3);
        in.Get(mip.guardInterval, 2);
        in.Get(mip.transmissionMode, 2);
        in.Get(mip.bandwidth, 2);
        in.Get(mip.priority, 1);
        in.SkipBits(17);
        // The 8-bit length bounds the transmitters, so what follows them in the packet is not
        // taken for another entry.
        in.Loop(in.Sized(8), mip.transmitters, ReadTransmitter);
    });
}

}  // namespace strevan
