// The TV-Anytime content referencing tables of TS 102 323.
#include "queldo/dissectors/section_bodies.h"

namespace strevan::dissect {
namespace {

// The values of these three enums are the codes in the section, counted from 0, so their order
// must not change.
enum Compression : uint8_t { kNone, kZlib };
enum LinkType : uint8_t { kUri, kLocator, kUriAndLocator };
enum IdentifierType : uint8_t { kNoIdentifier, kEventId, kTvaIdInEit, kTvaIdInPes };

// The limit makes HasMore turn false after byteCount bytes instead of at the end of the section.
void DecodeDataBytes(SectionCursor& in, size_t byteCount) {
    const auto limit = in.Limit(byteCount);
    while (in.HasMore()) {
        in.Value("Data Byte", 8);
    }
}

// Returns the length of each structure.
std::vector<size_t> DecodeContainerHeader(SectionCursor& in) {
    const auto header = in.Group("Container Header");
    const Field count = in.Value("Num CRI Structures", 8);
    header.ShowValueOf(count);
    // The count comes from 8 bits, so at most 255 entries are allocated.
    std::vector<size_t> lengths(count);
    for (size_t& length : lengths) {
        const auto structure = in.Group("CRI Structure");
        structure.ShowValueOf(in.Value("CRI Structure Type", 8));
        in.Value("CRI Structure ID", 8);
        in.Value("CRI Structure Ptr", 24);
        length = in.Length("CRI Structure Length", 24);
    }
    return lengths;
}

// The first five fields take 14 bits. Inline, 2 reserved bits complete 16 before the three IDs;
// otherwise the 10-bit triplet ID completes 24.
void DecodeBinaryLocator(SectionCursor& in) {
    const auto locator = in.Group("DVB Binary Locator");
    const Field type = in.Value("Identifier Type", 2);
    locator.ShowValueOf(type);
    const bool reliable = in.Value("Scheduled Time Reliability", 1);
    const bool inlineService = in.Value("Inline Service", 1);
    in.Reserved(1);
    in.Value("Start Date", 9);
    if (inlineService) {
        in.Reserved(2);
        in.Value("TS ID", 16);
        in.Value("Original Network ID", 16);
        in.Value("Service ID", 16);
    } else {
        in.Value("DVB Service Triplet ID", 10);
    }
    in.Value("Start Time", 16);
    in.Value("Duration", 16);
    // Types 1 to 3 carry a 16-bit identifier, and type 3 adds a component tag. Type 0 has neither,
    // and gets the two window fields only when the reliability bit is set.
    if (type != kNoIdentifier) in.Value(type == kEventId ? "Event ID" : "TVA ID", 16);
    if (type == kTvaIdInPes) in.Value("Component Tag", 8);
    if (type == kNoIdentifier && reliable) {
        in.Value("Early Start Window", 3);
        in.Value("Late End Window", 5);
    }
}

void DecodeLink(SectionCursor& in) {
    const auto link = in.Group("Link Info");
    in.Reserved(4);
    // Holds for the rest of the function, so the reads below cannot run into the next link.
    const auto limit = in.Limit(in.Length("Link Info Length", 12));
    const uint64_t type = in.Value("Link Type", 4);
    in.Reserved(2);
    in.Value("How Related Classification Scheme ID", 6);
    in.Value("Term ID", 12);
    in.Value("Group ID", 4);
    in.Value("Precedence", 4);
    // A link of type 2 has both parts, the URL first.
    if (type == kUri || type == kUriAndLocator) in.Text("Media URL", in.Length("Media URL Length"));
    if (type == kLocator || type == kUriAndLocator) DecodeBinaryLocator(in);
    in.Reserved(2);
    for (uint64_t items = in.Value("Number Items", 6); items > 0; --items) {
        const auto item = in.Group("Item Info");
        in.Language("ISO 639-2 Language Code");
        in.Text("Promotional Text", in.Length("Promotional Text Length"));
    }
    in.Value("Default Icon Flag", 1);
    in.Value("Icon ID", 3);
    in.DescriptorLoop("Descriptor Loop Length", 12);
    // Passes over bytes that the length covers but no field above has taken, so the next link
    // starts in the right place.
    in.SkipRest();
}

void DecodeResolutionProvider(SectionCursor& in) {
    const auto provider = in.Group("Resolution Provider Info");
    provider.ShowValueOf(in.Reserved(4));
    const auto limit = in.Limit(in.Length("Resolution Provider Info Length", 12));
    in.Text("Resolution Provider Name", in.Length("Resolution Provider Name Length"));
    in.Reserved(4);
    in.DescriptorLoop("Resolution Provider Desriptors Length", 12, DescriptorSet::Rnt);
    // There is no count of authorities. The limit above ends the loop with this provider, leaving
    // the next one to DecodeRnt.
    while (in.HasMore()) {
        const auto authority = in.Group("CRID Authority Info");
        authority.ShowValueOf(in.Text("CRID Authority Name", in.Length("CRID Authority Name Length")));
        in.Reserved(2);
        in.Value("CRID Authority Policy", 2);
        in.DescriptorLoop("CRID Authority Descriptor Length", 12, DescriptorSet::Rnt);
    }
}

}  // namespace

void DecodeCt(SectionCursor& in) {
    const uint64_t method = in.Identifier("Compression Method", 8);
    if (method == kNone) {
        const auto container = in.Group("Container");
        // The header is read once, in full, before the first structure. The data are then taken
        // one after another in the order of the header; the pointers listed there are shown but
        // not followed.
        for (const size_t length : DecodeContainerHeader(in)) {
            const auto structure = in.Group("CRI Structure");
            DecodeDataBytes(in, length);
        }
    } else if (method == kZlib) {
        in.Value("Original Size", 24);
        // Avoids an empty group when nothing follows the size.
        if (!in.HasMore()) return;
        const auto structure = in.Group("Compression Structure");
        structure.SetText("Encoded as a Zlib Stream");
        // The stream is listed byte by byte as it stands, without being unpacked.
        DecodeDataBytes(in, in.BytesLeft());
    }
}

void DecodeRct(SectionCursor& in) {
    in.Value("Year Offset", 16);
    for (uint64_t links = in.Value("Link Count", 8); links > 0; --links) {
        DecodeLink(in);
    }
    in.Reserved(4);
    in.DescriptorLoop("Descriptor Loop Length", 12);
}

// The prepend strings are shown as one text. Each entry after it gives an index, which is
// displayed but not resolved to a string.
void DecodeCit(SectionCursor& in) {
    in.Identifier("TS ID", 16);
    in.Identifier("Original Network ID", 16);
    in.Text("Prepend String", in.Length("Prepend Strings Length"));
    while (in.HasMore()) {
        const auto crid = in.Group("CRID Info");
        crid.ShowValueOf(in.Identifier("CRID Ref", 16));
        in.Value("Prepend String Index", 8);
        crid.SetText(in.Text("Unique String", in.Length("Unique String Length")).Get().text);
    }
}

// Providers follow the common descriptors without a count, so they are read until nothing is left.
void DecodeRnt(SectionCursor& in) {
    in.Value("Context ID Type", 8);
    in.Reserved(4);
    in.DescriptorLoop("Common Descriptor Length", 12, DescriptorSet::Rnt);
    while (in.HasMore()) {
        DecodeResolutionProvider(in);
    }
}

}  // namespace strevan::dissect
