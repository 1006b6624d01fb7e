// The tables of ATSC A/65, chapter 6.
#include "common/table_id.h"
#include "common/time_text.h"
#include "queldo/dissectors/section_bodies.h"

namespace strevan::dissect {
namespace {

constexpr ValueName kModulationModes[] = {{1, "Analog"},    {2, "SCTE mode 1"}, {3, "SCTE mode 2"},
                                          {4, "ATSC 8VSB"}, {5, "ATSC 16VSB"},  Otherwise("User private")};
constexpr ValueName kEtmLocations[] = {{0, "No ETM"},
                                       {1, "ETM located in the PTC carrying this PSIP"},
                                       {2, "ETM located in the PTC specified by the channel_TSID"}};
constexpr ValueName kPaths[] = {{0, "path 1"}, {1, "path 2"}};
constexpr ValueName kServiceTypes[] = {
    {0x01, "Analog TV"},
    {0x02, "ATSC Digital TV"},
    {0x03, "ATSC Audio"},
    {0x04, "ATSC Data Only Service"},
    {0x05, "ATSC Software Download Service"},
    {0x06, "See ATSC Code Points Registry"},
    {0x07, "Parameterized Service"},
    {0x08, "Standalone Non-Real-Time Service"},
    {0x09, "Extended Parameterized Service"},
    {0x10, "UHDTV Service"},
};
constexpr ValueName kDaylightSavings[] = {{0, "Not in daylight savings time"},
                                          {1, "In daylight savings time"}};
constexpr ValueName kDccContexts[] = {{0, "Temporary Retune"}, {1, "Channel Redirect"}};
// The row with three parts covers the codes 0x20 to 0x23. Codes absent from the table, such as
// 0x03, have no name here.
constexpr ValueName kDccSelectionTypes[] = {
    {0x00, "Unconditional"},
    {0x01, "Numeric Postal Code Inclusion"},
    {0x02, "Alphanumeric Postal Code Inclusion"},
    {0x05, "Demographic Category: One or more"},
    {0x06, "Demographic Category"},
    {0x07, "Genre Category: One or more"},
    {0x08, "Genre Category: All"},
    {0x09, "Cannot Be Authorized"},
    {0x0C, "Geographic Location Inclusion"},
    {0x0D, "Rating Blocked"},
    {0x0F, "Return To Original Channel"},
    {0x11, "Numeric Postal Code Exclusion"},
    {0x12, "Alphanumeric Postal Code"},
    {0x15, "Demoraphic Category: One or more non-member"},
    {0x16, "Demoraphic Category: All non-member"},
    {0x17, "Genre Category: One or more non-member"},
    {0x18, "Genre Category: All non-member"},
    {0x1C, "Geographic Location Exclusion"},
    {0x20, 0x23, "Viewer-Direct-Select"},
};

// The values are the codes in the section, shared by the names below and the switch in
// DecodeUpdateData. Counting starts at 1, so 0 is no known type.
enum UpdateType : uint8_t { kNewGenre = 1, kNewState, kNewCounty };
constexpr ValueName kUpdateTypes[] = {
    {kNewGenre, "New Genre Category"}, {kNewState, "New State"}, {kNewCounty, "New Country"}};

void DescribeGpsTime(const Field& time) {
    time.SetText("UTC Time = " + FormatGpsTime(static_cast<uint32_t>(time)));
}

// Reads one channel of either kind of VCT. Each call takes the next bits, so the calls must keep
// the order and widths of the section, filler bits included.
void DecodeChannel(SectionCursor& in) {
    const auto channel = in.Group("Channel Info");
    in.String16("Short Name", 14);
    in.Ones(4);
    in.Value("Major Channel Number", 10);
    in.Value("Minor Channel Number", 10);
    in.Value("Modulation Mode", 8, kModulationModes);
    in.Value("Carrier Frequency", 32);
    in.Value("Channel TS ID", 16);
    const Field program = in.Identifier("Program Number", 16);
    in.Value("ETM Location", 2, kEtmLocations);
    in.Value("Access Controlled", 1);
    in.Value("Hidden", 1);
    // Both branches take 2 bits, so Hide Guide falls on the same bit in either table. From ETM
    // Location to Service Type the widths add up to 2+1+1+2+1+3+6 = 16 bits.
    if (in.TableId() == TableId::Tvct) {
        in.Ones(2);
    } else {
        in.Value("Path Select", 1, kPaths);
        in.Value("Out Of Band", 1);
    }
    in.Value("Hide Guide", 1);
    in.Ones(3);
    in.Value("Service Type", 6, kServiceTypes);
    const uint64_t source = in.Identifier("Source ID", 16);
    in.Ones(6);
    in.DescriptorLoop("Descriptors Length", 10);
    // The summary comes last because it needs the source ID, read well after the program number.
    channel.ShowValueOf(program).SetText(
        fmt::sprintf("Program: 0x%04X, Source ID: 0x%04X", program.Get().value, source));
}

void DecodeDimension(SectionCursor& in) {
    const auto dimension = in.Group("Dimension Info");
    // The argument is evaluated before the call, so the length is taken from the section first and
    // the text after it. The other nested Length calls rely on the same order.
    in.MultipleString("Dimension name_text", in.Length("Dimension Name Length"));
    in.Ones(3);
    in.Value("Graduated Scale", 1);
    // The count is read once, when the loop starts. Its 4 bits allow up to 15 values, and zero
    // skips the loop.
    for (uint64_t values = in.Value("Values Defined", 4); values > 0; --values) {
        const auto value = in.Group("Value Info");
        in.MultipleString("Abbrev Rating Value Text", in.Length("Abbrev Rating Value Length"));
        in.MultipleString("Rating Value Text", in.Length("Rating Value Length"));
    }
}

// A test holds a list of terms, each with its own descriptors, followed by the descriptors of the
// test itself. The 4 filler bits before the second channel pair make 4+10+10 = 24 bits, as the
// context bit and 3 filler bits do for the first.
void DecodeDccTest(SectionCursor& in) {
    const auto test = in.Group("DCC Test Info");
    test.ShowValueOf(in.Value("DCC Context", 1, kDccContexts));
    in.Ones(3);
    in.Value("DCC From Major Channel Number", 10);
    in.Value("DCC From Minor Channel Number", 10);
    in.Ones(4);
    in.Value("DCC To Major Channel Number", 10);
    in.Value("DCC To Minor Channel Number", 10);
    in.Value("DCC Start Time", 32);
    in.Value("DCC End Time", 32);
    // Each term is a group within the test's group, which stays open for the descriptors after the
    // loop.
    for (uint64_t terms = in.Value("DCC Term Count", 8); terms > 0; --terms) {
        const auto term = in.Group("DCC Term Info");
        term.ShowValueOf(in.Value("DCC Selection Type", 8, kDccSelectionTypes));
        in.Value("DCC Selection ID", 64);
        in.Ones(6);
        in.DescriptorLoop("DCC Term Descriptors Length", 10);
    }
    in.Ones(6);
    in.DescriptorLoop("DCC Test Descriptors Length", 10);
}

// The text takes what the codes leave of update_data_length.
void DecodeUpdateData(SectionCursor& in, uint64_t type, size_t length) {
    // Confines the reads below to this update until the function returns, so BytesLeft counts only
    // its bytes. With a length of 10, a genre code takes 1 byte and leaves 9 for the text; the
    // county fields take 8+6+10 bits, or 3 bytes, and leave 7.
    const auto data = in.Limit(length);
    switch (type) {
        case kNewGenre:
            in.Value("Genre Category Code", 8);
            return in.MultipleString("Genre Category Name Text", in.BytesLeft());
        case kNewState:
            in.Value("DCC State Location Code", 8);
            return in.MultipleString("DCC State Location Code Text", in.BytesLeft());
        case kNewCounty:
            in.Value("Start Code", 8);
            in.Reserved(6);
            in.Value("DCC County Location Code", 10);
            return in.MultipleString("dcc_state_location_code_text", in.BytesLeft());
        // The layout of an unknown type is not known, so the section is marked as failed instead
        // of being read on by guesswork.
        default: return in.Fail();
    }
}

}  // namespace

void DecodeMgt(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    // The count has 16 bits, so a damaged section could ask for 65,535 tables. Testing Failed ends
    // the loop at the first failure; the loops with 8-bit counts stop at 255 at the latest.
    for (uint64_t tables = in.Value("Tables Defined", 16).SetText("Number of Tables");
         tables > 0 && !in.Failed(); --tables) {
        const auto table = in.Group("Table Info");
        const Field type = in.Value("Table Type", 16);
        table.ShowValueOf(type.SetText(TsNames::GetMgtTableTypeName(static_cast<uint16_t>(type))));
        in.Ones(3);
        in.Value("Table Type PID", 13);
        in.Ones(3);
        in.Value("Table Type Version Number", 5);
        in.Value("Number Bytes", 32);
        in.Ones(4);
        in.DescriptorLoop("Table Type Descriptors Length", 12);
    }
    in.Ones(4);
    in.NestedDescriptorLoop("Descriptors Length", 12);
}

// Serves both the terrestrial and the cable table; DecodeChannel tells them apart by the table ID.
void DecodeVct(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    for (uint64_t channels = in.Value("Num Channels In Section", 8); channels > 0; --channels) {
        DecodeChannel(in);
    }
    in.Ones(6);
    in.NestedDescriptorLoop("Additional Descriptors Length", 10);
}

void DecodeRrt(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    in.MultipleString("Rating Region Name Text", in.Length("Rating Region Name Length"));
    for (uint64_t dimensions = in.Value("Dimensions Defined", 8); dimensions > 0; --dimensions) {
        DecodeDimension(in);
    }
    in.Ones(6);
    in.DescriptorLoop("Descriptors Length", 10);
}

// The event ID shares 16 bits with 2 filler bits. Its value becomes the heading of the event's
// group, so the list can be scanned without opening each one.
void DecodeAtscEit(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    for (uint64_t events = in.Value("Num Events In Section", 8); events > 0; --events) {
        const auto event = in.Group("Event Info");
        in.Ones(2);
        const Field id = in.Identifier("Event ID", 14);
        event.ShowValueOf(id).SetText(fmt::sprintf("Event ID = 0x%04X", id.Get().value));
        DescribeGpsTime(in.Value("Start Time", 32));
        in.Ones(2);
        in.Value("ETM Location", 2, kEtmLocations);
        in.Value("Length In Seconds", 20);
        in.MultipleString("Title Text", in.Length("Title Length"));
        in.Ones(4);
        in.DescriptorLoop("Descriptors Length", 12);
    }
}

void DecodeEtt(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    const Field id = in.Identifier("ETM ID", 32);
    // The upper 16 bits are the source ID, and the lowest two tell an event from a channel.
    // 0x00050046 ends in binary 10, so it is an event: source 0x0005, and 0x0046 >> 2 = 0x0011.
    // 0x00050000 ends in 00 and stands for the channel of source 0x0005.
    if ((id & 0b11) != 0) {
        id.SetText(fmt::sprintf("Source ID = 0x%04X, Event ID = 0x%04X", id >> 16, (id & 0xFFFF) >> 2));
    } else {
        id.SetName("Channel ETM ID").SetText(fmt::sprintf("Source ID = 0x%04X", id >> 16));
    }
    // The message has no length field of its own and takes all that is left.
    in.MultipleString("Extended Text Message", in.BytesLeft());
}

void DecodeStt(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    const Field systemTime = in.Identifier("System Time", 32);
    const Field gpsUtcOffset = in.Value("GPS UTC Offset", 8);
    // A/65, 6.1: UTC is the GPS time less the leap seconds since the GPS epoch.
    const auto gps = static_cast<uint32_t>(systemTime);
    // The text waits until here because the offset follows the time in the section. The min keeps
    // the unsigned subtraction from wrapping: a time of 5 with an offset of 18 gives 0, not
    // 4,294,967,283.
    systemTime.SetText("UTC Time = " +
                       FormatGpsTime(gps - std::min(gps, static_cast<uint32_t>(gpsUtcOffset))));
    {
        // The inner block closes this group before the descriptors are read, so they do not end up
        // under it.
        const auto daylight = in.Group("Daylight Savings");
        in.Value("Status", 1, kDaylightSavings);
        in.Reserved(2);
        in.Value("Day Of Month", 5);
        in.Value("Hour", 8);
    }
    // No length comes before these descriptors; they run to the end.
    in.Descriptors(in.BytesLeft());
}

void DecodeDcct(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    for (uint64_t tests = in.Value("DCC Test Count", 8); tests > 0; --tests) {
        DecodeDccTest(in);
    }
    in.Ones(6);
    in.DescriptorLoop("Additional Descriptors Length", 10);
}

void DecodeDccsct(SectionCursor& in) {
    in.Value("Protocol Version", 8);
    for (uint64_t updates = in.Value("Updates Defined", 8); updates > 0; --updates) {
        const auto update = in.Group("Update Info");
        const Field type = in.Identifier("Update Type", 8, kUpdateTypes);
        update.ShowValueOf(type);
        // The limit set inside ends with the call, so the descriptors below are read from beyond
        // the update data.
        DecodeUpdateData(in, type, in.Length("Update Data Length"));
        in.Ones(6);
        in.DescriptorLoop("Descriptors Length", 10);
    }
    in.Ones(6);
    in.DescriptorLoop("Additional Descriptors Length", 10);
}

}  // namespace strevan::dissect
