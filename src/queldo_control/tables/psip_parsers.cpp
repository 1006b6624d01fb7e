// The tables of ATSC A/65, section 6.
#include "queldo_control/tables/syntax_reader.h"

namespace strevan {
namespace {

// Every table starts with its protocol_version, of which the first section's counts.
template <class Record, class Read>
ParsedTable ParsePsip(const TableBodies& table, Read read) {
    // The lambda runs once for each section, on one record that they share: lists grow from
    // section to section, while a plain field ends with the value of the last one.
    return ParseSections<Record>(table, [&](SyntaxReader& in, Record& record) {
        in.SkipBits(8);
        // Read with a reader of its own from the first body, so that a later section with another
        // version can't overwrite it. The list can't be empty here, since the lambda runs only for
        // a body in it.
        record.protocolVersion = BitReader(table.bodies.front()).Read<uint8_t>();
        read(in, record);
    });
}

void ReadMgtTable(SyntaxReader& in, MgtRecord::Table& table) {
    // Without a width, Get reads as many bits as the field's type holds. The types in the record
    // are thus part of the syntax, and widening one shifts everything read after it.
    in.Get(table.tableType);
    in.SkipBits(3);
    in.Get(table.pid, 13);
    in.SkipBits(3);
    in.Get(table.version, 5);
    in.Get(table.numberBytes);
    table.descriptors = in.Sized(12);
}

void ReadCableChannel(SyntaxReader& in, VctRecord::Channel& channel) {
    // The array's size decides how many 16-bit units are consumed, so it has to match the syntax
    // for the fields below to line up.
    for (char16_t& unit : channel.shortName) {
        in.Get(unit);
    }
    in.SkipBits(4);
    in.Get(channel.majorNumber, 10);
    in.Get(channel.minorNumber, 10);
    in.Get(channel.modulationMode);
    in.Get(channel.carrierFrequency);
    in.Get(channel.channelTsid);
    in.Get(channel.programNumber);
    // From here to serviceType the widths add up to two bytes: 2 + 5 flags of 1 + 3 skipped + 6 =
    // 16.
    in.Get(channel.etmLocation, 2);
    in.Get(channel.accessControlled, 1);
    in.Get(channel.hidden, 1);
    in.Get(channel.pathSelect, 1);
    in.Get(channel.outOfBand, 1);
    in.Get(channel.hideGuide, 1);
    in.SkipBits(3);
    in.Get(channel.serviceType, 6);
    in.Get(channel.sourceId);
    channel.descriptors = in.Sized(10);
}

void ReadTerrestrialChannel(SyntaxReader& in, VctRecord::Channel& channel) {
    ReadCableChannel(in, channel);
    // Both channel kinds share one layout. These two bits are read to keep the position, then
    // cleared, because they are reserved in a terrestrial table and must not show up as settings.
    channel.pathSelect = channel.outOfBand = 0;
}

ParsedTable ParseVct(const TableBodies& table, void (*readChannel)(SyntaxReader&, VctRecord::Channel&)) {
    return ParsePsip<VctRecord>(table, [&](SyntaxReader& in, VctRecord& vct) {
        // The count comes from the stream and may be too high; Repeat stops at the first entry
        // that overruns, and ParseSections then drops the whole table.
        in.Repeat(in.ReadBits(8), vct.channels, readChannel);
        // One loop is added per section, in the order of the bodies, even when it is empty. Sized
        // first skips the 6 reserved bits that fill up 10 bits to two bytes.
        vct.descriptors.push_back(in.Sized(10));
    });
}

void ReadRatingValue(SyntaxReader& in, RrtRecord::Value& value) {
    value.abbreviation = in.Sized(8);
    value.text = in.Sized(8);
}

void ReadDimension(SyntaxReader& in, RrtRecord::Dimension& dimension) {
    dimension.name = in.Sized(8);
    // 3 skipped bits, the flag and the 4-bit count share one byte, so a dimension has at most 15
    // values.
    in.SkipBits(3);
    in.Get(dimension.graduatedScale, 1);
    in.Repeat(in.ReadBits(4), dimension.values, ReadRatingValue);
}

void ReadEvent(SyntaxReader& in, AtscEitRecord::Event& event) {
    in.SkipBits(2);
    in.Get(event.eventId, 14);
    in.Get(event.startTime);
    in.SkipBits(2);
    in.Get(event.etmLocation, 2);
    // 2 skipped bits, 2 for the location and 20 for the length make three bytes, which leaves the
    // title's length on a byte boundary.
    in.Get(event.lengthInSeconds, 20);
    event.title = in.Sized(8);
    event.descriptors = in.Sized(12);
}

void ReadTerm(SyntaxReader& in, DcctRecord::Term& term) {
    in.Get(term.selectionType);
    in.Get(term.selectionId);
    term.descriptors = in.Sized(10);
}

void ReadTest(SyntaxReader& in, DcctRecord::Test& test) {
    // The flag, 3 skipped bits and two 10-bit numbers fill three bytes; the second pair does the
    // same behind 4 skipped bits.
    in.Get(test.context, 1);
    in.SkipBits(3);
    in.Get(test.fromMajor, 10);
    in.Get(test.fromMinor, 10);
    in.SkipBits(4);
    in.Get(test.toMajor, 10);
    in.Get(test.toMinor, 10);
    in.Get(test.startTime);
    in.Get(test.endTime);
    in.Repeat(in.ReadBits(8), test.terms, ReadTerm);
    test.descriptors = in.Sized(10);
}

void ReadUpdate(SyntaxReader& in, DccsctRecord::Update& update) {
    constexpr uint8_t kNewCounty = 3;
    in.Get(update.updateType);
    // A reader of its own confines the code, county and name to the bytes that the length counts,
    // so a wrong one can't eat into the descriptors.
    SyntaxReader data(in.Sized(8));
    data.Get(update.code);
    if (update.updateType == kNewCounty) {
        data.SkipBits(6);
        data.Get(update.countyCode, 10);
    }
    // The name has no length of its own: it is what the code leaves, less two bytes (6 + 10 bits)
    // for a new county.
    update.name = data.TakeRest();
    // An overrun of the inner reader is unknown to the outer one, which is all that ParseSections
    // asks, so it is passed on by hand.
    if (data.Overrun()) in.Fail();
    update.descriptors = in.Sized(10);
}

}  // namespace

ParsedTable ParseMgt(const TableBodies& table) {
    return ParsePsip<MgtRecord>(table, [](SyntaxReader& in, MgtRecord& mgt) {
        // The count has 16 bits here, against 8 in the other tables.
        in.Repeat(in.ReadBits(16), mgt.tables, ReadMgtTable);
        mgt.descriptors.push_back(in.Sized(12));
    });
}

ParsedTable ParseTvct(const TableBodies& table) {
    return ParseVct(table, ReadTerrestrialChannel);
}

ParsedTable ParseCvct(const TableBodies& table) {
    return ParseVct(table, ReadCableChannel);
}

ParsedTable ParseRrt(const TableBodies& table) {
    return ParsePsip<RrtRecord>(table, [](SyntaxReader& in, RrtRecord& rrt) {
        rrt.regionNames.push_back(in.Sized(8));
        in.Repeat(in.ReadBits(8), rrt.dimensions, ReadDimension);
        rrt.descriptors.push_back(in.Sized(10));
    });
}

ParsedTable ParseAtscEit(const TableBodies& table) {
    return ParsePsip<AtscEitRecord>(table, [](SyntaxReader& in, AtscEitRecord& eit) {
        in.Repeat(in.ReadBits(8), eit.events, ReadEvent);
    });
}

ParsedTable ParseEtt(const TableBodies& table) {
    return ParsePsip<EttRecord>(table, [](SyntaxReader& in, EttRecord& ett) {
        in.Get(ett.etmId);
        // The message has no length field and runs to the end of the body, which excludes the CRC.
        ett.messages.push_back(in.TakeRest());
    });
}

ParsedTable ParseStt(const TableBodies& table) {
    return ParsePsip<SttRecord>(table, [](SyntaxReader& in, SttRecord& stt) {
        in.Get(stt.systemTime);
        in.Get(stt.gpsUtcOffset);
        in.Get(stt.dsStatus, 1);
        in.SkipBits(2);
        in.Get(stt.dsDayOfMonth, 5);
        in.Get(stt.dsHour);
        // Assigned, not appended: the record holds a single loop, which fills the rest of the body
        // without a length before it.
        stt.descriptors = in.TakeRest();
    });
}

ParsedTable ParseDcct(const TableBodies& table) {
    return ParsePsip<DcctRecord>(table, [](SyntaxReader& in, DcctRecord& dcct) {
        in.Repeat(in.ReadBits(8), dcct.tests, ReadTest);
        dcct.descriptors.push_back(in.Sized(10));
    });
}

ParsedTable ParseDccsct(const TableBodies& table) {
    return ParsePsip<DccsctRecord>(table, [](SyntaxReader& in, DccsctRecord& dccsct) {
        in.Repeat(in.ReadBits(8), dccsct.updates, ReadUpdate);
        dccsct.descriptors.push_back(in.Sized(10));
    });
}

}  // namespace strevan
