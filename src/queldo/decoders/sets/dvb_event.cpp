// The DVB descriptors of events, and the linkage descriptor (EN 300 468, 6.2; TS 102 323).
#include "queldo/decoders/descriptor_syntax.h"

namespace strevan {
namespace {

// Only the linkage types with a layout of their own get a constant. DecodeLinkage branches on
// them, and the name table uses the same constants so that both agree.
enum LinkageType { kMobileHandOver = 0x08, kEventLinkage = 0x0D, kExtendedEventLinkage = 0x0E };
constexpr ValueName kLinkageTypes[] = {
    {0x01, "Information Service"},
    {0x02, "EPG Service"},
    {0x03, "CA Replacement Service"},
    {0x04, "TS Containing Complete Network/Boouquet SI"},
    {0x05, "Service Replacement Service"},
    {0x06, "Data Broadcast Service"},
    {0x07, "RCS Map"},
    {kMobileHandOver, "Mobile Hand-over"},
    {0x09, "System Software Update Service"},
    {0x0A, "TS Containig SSU BAT or NIT"},
    {0x0B, "IP/MAC Notification Service"},
    {0x0C, "TS Containing INT BAT or NIT"},
    {kEventLinkage, "Event Linkage"},
    {kExtendedEventLinkage, "Extended Event Linkage"},
    Otherwise("User Defined"),
};

constexpr ValueName kHandOverTypes[] = {
    {1, "DVB hand-over to an identical service in a neighbouring country"},
    {2, "DVB hand-over to a local variation of the same service"},
    {3, "DVB hand-over to an associated service"},
};
constexpr ValueName kOriginTypes[] = {{0, "NIT"}, {1, "SDT"}};
constexpr ValueName kLinkTypes[] = {{0, "SD"}, {1, "HD"}, {2, "3D"}};

// Types 0 and 2 carry no ID of their own, so only the two that change the layout are named.
enum TargetIdType { kTargetTsId = 1, kUserDefinedId = 3 };
constexpr ValueName kTargetIdTypes[] = {{0, "Use TS ID"},
                                        {kTargetTsId, "Use Target TS ID"},
                                        {2, "Match Any TS ID (Wildcard)"},
                                        {kUserDefinedId, "Use User Defined ID"}};

// Level 1 in the high nibble, level 2 in the low one.
constexpr ValueName kGenres[] = {
    {0x10, "Movie/Drama (General)"},
    {0x11, "Detective/Thriller"},
    {0x12, "Adventure/Western/War"},
    {0x13, "Science Fiction/Fantasy/Horror"},
    {0x14, "Comedy"},
    {0x15, "Soap/Melodrama/Folkloric"},
    {0x16, "Romance"},
    {0x17, "Serious/Classical/Religious/Historical Movie/Drama"},
    {0x18, "Adult Movie/Drama"},
    {0x1F, "User Defined"},
    {0x20, "News/Current Affairs (General)"},
    {0x21, "News/Weather Report"},
    {0x22, "News Magazine"},
    {0x23, "Documentary"},
    {0x24, "Discussion/Interview/Debate"},
    {0x2F, "User Defined"},
    {0x30, "Show/Game Show (General)"},
    {0x31, "Game Show/Quiz/Contest"},
    {0x32, "Variety Show"},
    {0x33, "Talk Show"},
    {0x3F, "User Defined"},
    {0x40, "Sports (General)"},
    {0x41, "Special Event (Olympic Games, World Cup, Etc)"},
    {0x42, "Sports Magazines"},
    {0x43, "Football/Soccer"},
    {0x44, "Tennis/Squash"},
    {0x45, "Team Sports (Excluding Football)"},
    {0x46, "Athletics"},
    {0x47, "Motor Sport"},
    {0x48, "Water Sport"},
    {0x49, "Winter Sports"},
    {0x4A, "Equestrian"},
    {0x4B, "Martial Sports"},
    {0x4F, "User Defined"},
    {0x50, "Children's/Youth Programmes (General)"},
    {0x51, "Pre-school Children's Programmes"},
    {0x52, "Entertainment Programmes For 6 to 14"},
    {0x53, "Entertainment Programmes For 10 to 16"},
    {0x54, "Informational/Educational/School Programmes"},
    {0x55, "Cartoons/Puppets"},
    {0x5F, "User Defined"},
    {0x60, "Music/Ballet/Dance (General)"},
    {0x61, "Rock/Pop"},
    {0x62, "Serious Music/Classical Music"},
    {0x63, "Folk/Traditional Music"},
    {0x64, "Jazz"},
    {0x65, "Musical/Opera"},
    {0x66, "Ballet"},
    {0x6F, "User Defined"},
    {0x70, "Arts/Culture (General)"},
    {0x71, "Performing Arts"},
    {0x72, "Fine Arts"},
    {0x73, "Religion"},
    {0x74, "Popular Culture/Traditional Arts"},
    {0x75, "Literature"},
    {0x76, "Film/Cinema"},
    {0x77, "Experimental Film/Video"},
    {0x78, "Broadcasting/Press"},
    {0x79, "New Media"},
    {0x7A, "Arts/Culture Magazines"},
    {0x7B, "Fashion"},
    {0x7F, "User Defined"},
    {0x80, "Social/Political Issues/Economics (General)"},
    {0x81, "Magazines/Reports/Documentary"},
    {0x82, "Economics/Social Advisory"},
    {0x83, "Remarkable People"},
    {0x8F, "User Defined"},
    {0x90, "Education/Science/Factual Topics (General)"},
    {0x91, "Nature/Animals/Environment"},
    {0x92, "Technology/Natural Sciences"},
    {0x93, "Medicine/Physiology/Psychology"},
    {0x94, "Foreign Countries/Expeditions"},
    {0x95, "Social/Spiritual Sciences"},
    {0x96, "Furthre Education"},
    {0x97, "Languages"},
    {0x9F, "User Defined"},
    {0xA0, "Leisure Hobbies (General)"},
    {0xA1, "Tourism/Travel"},
    {0xA2, "Handicraft"},
    {0xA3, "Motoring"},
    {0xA4, "Fitness And Health"},
    {0xA5, "Cooking"},
    {0xA6, "Advertisement/Shopping"},
    {0xA7, "Gardening"},
    {0xAF, "User Defined"},
    {0xB0, "Original Language (General)"},
    {0xB1, "Black And White"},
    {0xB2, "Unpublished"},
    {0xB3, "Live Broadcast"},
    {0xB4, "Plano-Stereoscopic"},
    {0xB5, "Local or Regional"},
    {0xBF, "User Defined"},
};

// The field is 6 bits wide, so it can hold 0 to 63. Rows exist for 1 to 60, and 0 and 61 to 63
// have no name.
constexpr ValueName kLeakRates[] = {
    {1, "0.0009 MBit/s"},  {2, "0.0018 MBit/s"},  {3, "0.0036 MBit/s"},  {4, "0.0072 MBit/s"},
    {5, "0.0108 MBit/s"},  {6, "0.0144 MBit/s"},  {7, "0.0216 MBit/s"},  {8, "0.0288 MBit/s"},
    {9, "0.075 MBit/s"},   {10, "0.5 MBit/s"},    {11, "0.5625 MBit/s"}, {12, "0.8437 MBit/s"},
    {13, "1.0 MBit/s"},    {14, "1.1250 MBit/s"}, {15, "1.5 MBit/s"},    {16, "1.6875 MBit/s"},
    {17, "2.0 MBit/s"},    {18, "2.2500 MBit/s"}, {19, "2.5 MBit/s"},    {20, "3.0 MBit/s"},
    {21, "3.3750 MBit/s"}, {22, "3.5 MBit/s"},    {23, "4.0 MBit/s"},    {24, "4.5 MBit/s"},
    {25, "5.0 MBit/s"},    {26, "5.5 MBit/s"},    {27, "6.0 MBit/s"},    {28, "6.5 MBit/s"},
    {29, "6.7500 MBit/s"}, {30, "7 MBit/s"},      {31, "7.5 MBit/s"},    {32, "8 MBit/s"},
    {33, "9 MBit/s"},      {34, "10 MBit/s"},     {35, "11 MBit/s"},     {36, "12 MBit/s"},
    {37, "13 MBit/s"},     {38, "13.5 MBit/s"},   {39, "14 MBit/s"},     {40, "15 MBit/s"},
    {41, "16 MBit/s"},     {42, "17 MBit/s"},     {43, "18 MBit/s"},     {44, "20 MBit/s"},
    {45, "22 MBit/s"},     {46, "24 MBit/s"},     {47, "26 MBit/s"},     {48, "27 MBit/s"},
    {49, "28 MBit/s"},     {50, "30 MBit/s"},     {51, "32 MBit/s"},     {52, "34 MBit/s"},
    {53, "36 MBit/s"},     {54, "38 MBit/s"},     {55, "40 MBit/s"},     {56, "44 MBit/s"},
    {57, "48 MBit/s"},     {58, "54 MBit/s"},     {59, "72 MBit/s"},     {60, "108 MBit/s"},
};

constexpr ValueName kBufferSizes[] = {{1, "1536 bytes"}};

// The middle row covers a range. A rating of 5 falls in 0x01 to 0x0F and means 5 + 3 = 8 years,
// and 0x0F means 18. From 0x10 up the last row applies.
constexpr ValueName kRatings[] = {{0, "Undefined"},
                                  {0x01, 0x0F, "Minimum Age = Rating + 3 Years"},
                                  Otherwise("Defined By the Broadcaster")};

constexpr ValueName kRunningStatuses[] = {{1, "Not Yet Running"}, {2, "Starts(or Restarts) Shortly"},
                                          {3, "Paused"},          {4, "Running"},
                                          {5, "Cancelled"},       {6, "Completed"}};

constexpr ValueName kCridTypes[] = {
    {0, "No Type Defined"},
    {1, "CRID references the item of content that this event is an instance of."},
    {2, "CRID references a series that this event belongs to."},
    {3, "CRID references a recommendation"},
};

// The values are those of the 2-bit location field: 0 for a CRID in the descriptor and 1 for a
// reference into the table.
enum CridLocation { kInDescriptor, kInCit };
constexpr ValueName kCridLocations[] = {{kInDescriptor, "Carried explicitly within descriptor"},
                                        {kInCit, "Carried in Content Identifier Table (CIT)"}};

// The first byte is 4 + 3 + 1 bits and decides which of the two IDs follow. Type 2 with origin 0
// (NIT) has both, 32 bits in all. Type 2 with origin 1 (SDT) has only the network ID.
void DecodeMobileHandOverLinkage(FieldCursor& in) {
    const auto info = in.Group("Mobile Hand-over Info");
    const uint64_t type = in.Value("Hand-over Type", 4, kHandOverTypes);
    in.Reserved(3);
    const bool fromSdt = in.Value("Origin Type", 1, kOriginTypes);
    // Only the three named hand-over types carry a network ID. For another value the next 16 bits,
    // if the origin is the NIT, are already the service ID.
    if (type >= 1 && type <= 3) in.Value("Network ID", 16);
    if (!fromSdt) in.Value("Initial Service ID", 16);
}

// Reads the 18 bits that both event linkage layouts begin with and leaves the cursor in the middle
// of a byte. The caller must read the other 6 bits: DecodeEventLinkage skips them as reserved,
// DecodeExtendedEventLinkage finds the link type, ID type and two flags there. The event field is
// returned so that a caller can show it on its group.
Field DecodeTargetEvent(FieldCursor& in) {
    const Field event = in.Value("Target Event ID", 16);
    in.Value("Target Listed", 1);
    in.Value("Event Simulcast", 1);
    return event;
}

void DecodeEventLinkage(FieldCursor& in) {
    const auto info = in.Group("Event Linkage Info");
    info.ShowValueOf(DecodeTargetEvent(in));
    in.Reserved(6);
}

// Each entry has a fixed part of 18 + 2 + 2 + 1 + 1 = 24 bits, followed by up to three 16-bit IDs.
// An entry with ID type 1 and both flags set therefore takes 3 + 6 = 9 bytes, and one with type 0
// and no flags takes 3.
void DecodeExtendedEventLinkage(FieldCursor& in) {
    const auto info = in.Group("Extended Event Linkage Info");
    const auto loop = in.Limit(in.Length("Loop Length"));
    while (in.HasMore()) {
        const auto entry = in.Group("Event Linkage Info");
        DecodeTargetEvent(in);
        in.Value("Link Type", 2, kLinkTypes);
        const uint64_t idType = in.Value("Target ID Type", 2, kTargetIdTypes);
        const bool hasNetwork = in.Flag("Original Network ID Flag");
        const bool hasService = in.Flag("Service ID Flag");
        // A user defined ID replaces the other three. The two flags are then ignored, and the next
        // entry starts right after these 16 bits.
        if (idType == kUserDefinedId) {
            in.Value("User Defined ID", 16);
            continue;
        }
        if (idType == kTargetTsId) in.Value("TS ID", 16);
        if (hasNetwork) in.Value("Target Original Network ID", 16);
        if (hasService) in.Value("Target Service ID", 16);
    }
}

// The fixed part is 16 + 16 + 16 + 8 = 56 bits. What follows depends on the linkage type, and the
// bytes that the chosen layout has not used are listed as private data. For a type without a
// layout here, such as 0x02, that is the whole rest.
void DecodeLinkage(FieldCursor& in) {
    in.Value("TS ID", 16);
    in.Value("Original Network ID", 16);
    in.Value("Service ID", 16);
    const uint64_t type = in.Value("Linkage Type", 8, kLinkageTypes);
    // A linkage may consist of the 7 fixed bytes alone. Without this return the hand-over and
    // event layouts would read on past the end.
    if (!in.HasMore()) return;
    // The type has a single value, so at most one of the three conditions holds.
    if (type == kMobileHandOver) DecodeMobileHandOverLinkage(in);
    if (type == kEventLinkage) DecodeEventLinkage(in);
    if (type == kExtendedEventLinkage) DecodeExtendedEventLinkage(in);
    in.DumpDataBytes("Private Data", in.BytesLeft());
}

void DecodeShortEvent(FieldCursor& in) {
    in.Language();
    OptionalText(in, "Event Name Length", "Event Name");
    OptionalText(in, "Text Length", "Text");
}

// The limit ends with this function. That matters to DecodeExtendedEvent, which reads the closing
// text after it from the same cursor and outside the item loop.
void DecodeEventItems(FieldCursor& in) {
    const auto loop = in.Limit(in.Length("Length Of Items"));
    while (in.HasMore()) {
        const auto item = in.Group("Item Info");
        // The description comes before the item text and is also the value shown on the group, so
        // a reader can tell items apart without opening them.
        item.ShowValueOf(SizedText(in, "Item Desscription Length", "Item Description Text"));
        SizedText(in, "Item Length", "Item Text");
    }
}

// A long text is spread over several descriptors, and the two 4-bit numbers tell which part this
// is and which is the last. Each part is decoded by itself, and no text is joined here.
void DecodeExtendedEvent(FieldCursor& in) {
    in.Value("Descriptor Number", 4);
    in.Value("Last Descriptor Number", 4);
    in.Language();
    DecodeEventItems(in);
    SizedText(in, "Text Length", "Text");
}

void DecodeTimeShiftedEvent(FieldCursor& in) {
    in.Value("Reference Service ID", 16);
    in.Value("Reference Event ID", 16);
}

// Entries are 4 + 4 + 8 bits, so a 4-byte body gives two. A body of 0 bytes gives none.
void DecodeContent(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Content Info");
        const uint64_t level1 = in.Value("Content Nibble Level 1", 4);
        const Field level2 = in.Value("Content Nibble Level 2", 4);
        // The nibbles are joined into one key, since kGenres is indexed by both levels together.
        // Level 1 = 4 and level 2 = 3 give 4 << 4 | 3 = 0x43, "Football/Soccer". The shift binds
        // more tightly than the bitwise or, so no brackets are needed.
        const std::string_view genre = NameOf(kGenres, level1 << 4 | level2);
        // The name depends on both nibbles, so it can only be set once the second is read. It is
        // put on the second nibble and on the group.
        level2.SetText(genre);
        entry.SetText(genre);
        in.Value("User Byte", 8);
    }
}

// Each entry is a 24-bit country code and an 8-bit rating, so a descriptor can give a different
// age for each country.
void DecodeParentalRating(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("Rating Info");
        in.Language("Country Code");
        entry.ShowValueOf(in.Value("Rating", 8, kRatings));
    }
}

void DecodeShortSmoothingBuffer(FieldCursor& in) {
    in.Count("SB Size", 2, kBufferSizes);
    in.Value("SB Leak Rate", 6, kLeakRates);
    // Size and leak rate fill exactly one byte. Whatever follows is taken as one reserved field,
    // and the check avoids a reserved field of 0 bits.
    if (in.HasMore()) in.Reserved(in.BitsLeft());
}

// The label packs a date and time into 20 bits: 5 for the day, 4 for the month, 5 for the hour and
// 6 for the minute, from the top down.
void DecodePdc(FieldCursor& in) {
    in.Reserved(4);
    const Field label = in.Value("Programme Identification Label", 20);
    // The label 0xCE50F gives day 25 (>> 15), month 12 (>> 11 & 0xF), hour 20 (>> 6 & 0x1F) and
    // minute 15 (& 0x3F), shown as "25/12 20:15". The day needs no mask because only 5 of the 20
    // bits are left after the shift.
    label.SetText(
        fmt::sprintf("%d/%d %d:%d", label >> 15, label >> 11 & 0xF, label >> 6 & 0x1F, label & 0x3F));
}

// The descriptor has no fields, and its presence alone carries the information. The empty function
// gives its row in kDescriptors something to call.
void DecodeRelatedContent(FieldCursor& /*in*/) {}

// Each entry is 16 + 5 + 3 = 24 bits. A status of 0 or 7 fits the 3-bit field but has no name in
// kRunningStatuses.
void DecodeTvaId(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Group("TVA ID Info");
        entry.ShowValueOf(in.Value("TVA ID", 16));
        in.Reserved(5);
        in.Value("Running Status", 3, kRunningStatuses);
    }
}

// The first byte of an entry is 6 bits of type and 2 bits of location. The location decides
// whether a counted CRID or a 16-bit reference follows. For locations 2 and 3 nothing more is
// read, and the next byte is taken as a new entry.
void DecodeContentIdentifier(FieldCursor& in) {
    while (in.HasMore()) {
        const auto entry = in.Heading("CRID Info");
        entry.ShowValueOf(in.Value("CRID Type", 6, kCridTypes));
        const uint64_t location = in.Value("CRID Location", 2, kCridLocations);
        if (location == kInDescriptor) SizedBytes(in, "CRID Length", "CRID Bytes");
        if (location == kInCit) in.Value("CRID Ref", 16);
    }
}

// Each row ties a descriptor tag to its display name and to the function that decodes the body. A
// new descriptor needs a function above and a row here.
constexpr DescriptorSyntax kDescriptors[] = {
    {0x4A, "Linkage Descriptor", DecodeLinkage},
    {0x4D, "Short Event Descriptor", DecodeShortEvent},
    {0x4E, "Extended Event Descriptor", DecodeExtendedEvent},
    {0x4F, "Time Shifted Event Descriptor", DecodeTimeShiftedEvent},
    {0x54, "Content Descriptor", DecodeContent},
    {0x55, "Parent Rating Descriptor", DecodeParentalRating},
    {0x61, "Short Smoothing Buffer Descriptor", DecodeShortSmoothingBuffer},
    {0x69, "PDC Descriptor", DecodePdc},
    {0x74, "Related Content Descriptor", DecodeRelatedContent},
    {0x75, "TVA ID Descriptor", DecodeTvaId},
    {0x76, "Content Identifier Descriptor", DecodeContentIdentifier},
};

}  // namespace

SyntaxTable DvbEventDescriptors() {
    return kDescriptors;
}

}  // namespace strevan
