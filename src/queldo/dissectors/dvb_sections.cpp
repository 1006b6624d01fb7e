// The service information tables of EN 300 468, 5.2 and 7.1.
#include "common/time_text.h"
#include "queldo/dissectors/section_bodies.h"

namespace strevan::dissect {
namespace {

constexpr ValueName kRunningStatuses[] = {
    {0, "Undefined"}, {1, "Not Running"}, {2, "Starts in a Few Seconds"},
    {3, "Pausing"},   {4, "Running"},     {5, "Service Off-Air"}};
constexpr ValueName kPresence[] = {{0, "Not Present"}, {1, "Present"}};
constexpr ValueName kCaModes[] = {{0, "Not Scrambled"}, {1, "Scrambled"}};

// How a service of the SDT and an event of the EIT end.
void DecodeStatusAndDescriptors(SectionCursor& in) {
    // The three fields take 3 + 1 + 12 = 16 bits, so the descriptors after them start on a byte
    // boundary.
    in.Value("Running Status", 3, kRunningStatuses);
    in.Value("Free CA Mode", 1, kCaModes);
    in.DescriptorLoop("Descriptors Loop Length", 12);
}

// Puts a printed form of the ID on the row of the whole group, so that a collapsed service, event
// or stream can still be told from its neighbours. The caller passes the full format because the
// tables word it differently: 0x1F becomes "Service ID = 0x001F" in the SDT.
void ShowId(const FieldGroup& group, const Field& id, std::string_view format) {
    group.ShowValueOf(id).SetText(fmt::sprintf(format, id.Get().value));
}

// The NIT and the BAT share their syntax (EN 300 468, 5.2.1 and 5.2.2), but not the names of its fields.
struct TransportStreamsSyntax {
    std::string_view firstLoopLength;
    std::string_view loopLength;
    std::string_view descriptorsLength;
    // Whether the row of a stream names it by its TS ID.
    bool namesStreams;
};
constexpr TransportStreamsSyntax kNitSyntax{"Network Descriptor Length", "Transport Stream Loop Length",
                                            "Transport Descriptor Length", true};
constexpr TransportStreamsSyntax kBatSyntax{"Bouquet Descriptors Length", "TS Loop Length",
                                            "Transport Descriptors Length", false};

// Reads a first descriptor loop for the network or bouquet, then a loop of streams. Each stream
// takes 16 + 16 + 4 + 12 bits, six bytes, before its own descriptors.
void DecodeTransportStreams(SectionCursor& in, const TransportStreamsSyntax& syntax) {
    in.Reserved(4);
    in.DescriptorLoop(syntax.firstLoopLength, 12);
    in.Reserved(4);
    // The limit holds as long as `loop` lives, and HasMore() then counts only the bytes of this
    // loop. It needs a name: an unnamed temporary would end with the statement, and the streams
    // would run on to the end of the body.
    const auto loop = in.Limit(in.Length(syntax.loopLength, 12));
    while (in.HasMore()) {
        const auto stream = in.Group("TS Info");
        if (syntax.namesStreams) {
            ShowId(stream, in.Value("TS ID", 16), "TS ID: 0x%04X");
        } else {
            stream.ShowValueOf(in.Identifier("TS ID", 16));
        }
        in.Value("Original Network ID", 16);
        in.Reserved(4);
        in.DescriptorLoop(syntax.descriptorsLength, 12);
    }
}

}  // namespace

void DecodeNit(SectionCursor& in) {
    DecodeTransportStreams(in, kNitSyntax);
}

void DecodeBat(SectionCursor& in) {
    DecodeTransportStreams(in, kBatSyntax);
}

// A service takes five bytes before its descriptors: 16 + 6 + 1 + 1 bits here and 16 in
// DecodeStatusAndDescriptors(). No length counts the services, so they fill the body up to the
// CRC, which the caller has already set apart.
void DecodeSdt(SectionCursor& in) {
    in.Value("Original Network ID", 16);
    in.Reserved(8);
    while (in.HasMore()) {
        const auto service = in.Group("Service Info");
        ShowId(service, in.Identifier("Service ID", 16), "Service ID = 0x%04X");
        in.Reserved(6);
        in.Value("EIT Schedule Flag", 1, kPresence);
        in.Value("EIT Present/Following Flag", 1, kPresence);
        DecodeStatusAndDescriptors(in);
    }
}

// An event takes twelve bytes before its descriptors: 2 for the ID, 5 for the start, 3 for the
// duration and 2 for the status and loop length. A section without events shows just the leading
// fields.
void DecodeDvbEit(SectionCursor& in) {
    in.Identifier("TS ID", 16);
    in.Identifier("Original Network ID", 16);
    in.Value("Segment Last Section Number", 8);
    in.Value("Last Table ID", 8);
    while (in.HasMore()) {
        const auto event = in.Group("Event Info");
        ShowId(event, in.Identifier("Event ID", 16), "Event ID: 0x%04X");
        in.MjdTime("Start Time");
        // Six BCD digits, two each for hours, minutes and seconds: 0x013000 is one and a half
        // hours.
        const Field duration = in.Value("Duration", 24);
        duration.SetText(FormatBcdTime(static_cast<uint32_t>(duration)));
        DecodeStatusAndDescriptors(in);
    }
}

void DecodeTdt(SectionCursor& in) {
    // The table has no CRC, so the body is exactly the 40 bits of the time. Another size fails
    // before a row is read.
    if (in.BytesLeft() != 5) return in.Fail();
    in.MjdTime("UTC Time");
}

void DecodeRst(SectionCursor& in) {
    // Four IDs of 16 bits, 5 reserved bits and 3 of status make 72 bits.
    constexpr size_t kEventSize = 9;
    // An empty list fails too. Checking the whole size first means that no event is read in part:
    // 20 bytes leave a remainder of 2 and fail at once.
    if (!in.HasMore() || in.BytesLeft() % kEventSize != 0) return in.Fail();
    while (in.HasMore()) {
        const auto event = in.Group("Event Info");
        in.Value("TS ID", 16);
        in.Value("Original Network ID", 16);
        in.Value("Service ID", 16);
        event.ShowValueOf(in.Value("Event ID", 16));
        in.Reserved(5);
        in.Value("Running Status", 3, kRunningStatuses);
    }
}

void DecodeSt(SectionCursor& in) {
    in.Data("Stuffing Bytes", in.BytesLeft()).SetText("No Meaning");
}

// Unlike the TDT this table ends in a CRC, which the caller reads after the body.
void DecodeTot(SectionCursor& in) {
    in.MjdTime("UTC Time");
    in.Reserved(4);
    in.DescriptorLoop("Descriptor Loop Length", 12);
}

void DecodeDit(SectionCursor& in) {
    if (in.BytesLeft() != 1) return in.Fail();
    in.Value("Transition Flag", 1);
    in.Reserved(7);
}

// The first loop describes the transmission. The services after it have no common length and run
// to the end of the body, with four bytes each before their descriptors.
void DecodeSit(SectionCursor& in) {
    in.Reserved(4);
    in.DescriptorLoop("Transmission Info Loop Length", 12);
    while (in.HasMore()) {
        const auto service = in.Group("Service Info");
        service.ShowValueOf(in.Identifier("Service ID", 16));
        in.Reserved(1);
        in.Value("Running Status", 3, kRunningStatuses);
        in.DescriptorLoop("Service Loop Length", 12);
    }
}

}  // namespace strevan::dissect
