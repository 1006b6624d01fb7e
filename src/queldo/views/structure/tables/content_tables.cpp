// The rows of the TV-Anytime tables: the container, RCT, CIT and RNT (TS 102 323).
#include "common/bit_reader.h"
#include "queldo/decoders/stream_text.h"
#include "queldo/views/structure/descriptor_rows.h"
#include "queldo/views/structure/tables/table_format.h"

namespace strevan {
namespace {

// Turns decoded TV-Anytime records into the label rows of a tree, without keeping state between
// calls. The four functions at the end, outside the unnamed namespace, each take a record and a
// TableFormat and return the top-level rows; the helpers above them build the nested parts.
// Numbers go through the TableFormat so that they follow its number style, while counts and flags
// are written in decimal. Rows are appended in display order, and some helpers later add to the
// last row, so the order of the steps shapes the tree.
enum Compression { kUncompressed, kZlib };
// The values are compared with the coded link type, so the order of the names matters: 0 has a URI
// only, 1 a locator only, 2 both.
enum LinkType { kUri, kLocator, kUriAndLocator };
// Coded values again, 0 to 3. LocatorRow picks the identifier rows by them, so a name inserted in
// the middle would shift the others.
enum IdentifierType { kNoIdentifier, kEventId, kTvaIdInEit, kTvaIdInPes };

// Five characters to a row; those of a full row stand apart.
TreeRows CharacterRows(ByteSpan bytes) {
    constexpr size_t kPerRow = 5;
    TreeRows rows;
    for (BitReader in(bytes); in.HasMore();) {
        const ByteSpan line = in.ReadBytes(kPerRow);
        std::string text;
        for (size_t i = 0; i < line.size(); ++i) {
            // Seven bytes "ABCDEFG" give the rows "A B C D E" and "FG": the short last row gets no
            // spaces.
            if (i > 0 && line.size() == kPerRow) text += ' ';
            text += Latin1Text(line.subspan(i, 1));
        }
        rows.push_back(MakeRow(TreeIcon::Dot, {{text, RowStyle::Label}}));
    }
    return rows;
}

// Walks the structures twice, so that the descriptions of all of them come before the data of the
// first. Two structures give five rows: the count, two types, two data groups, with the data in
// the same order as the types.
TreeRow ContainerHeaderRow(const TvaContainerRecord::Section& section, const TableFormat& format) {
    TreeRows rows = {
        ValueRow("Num CRI Structures", std::to_string(section.structures.size()), TreeIcon::Group)};
    for (const TvaContainerRecord::Structure& structure : section.structures) {
        TreeRows fields = {
            format.NumberRow("CRI Structure ID", structure.id),
            format.NumberRow("CRI Structure Ptr", structure.pointer),
            format.NumberRow("CRI Structure Length", structure.length),
        };
        rows.push_back(EntryRow("CRI Structure Type", format.Number(structure.type), std::move(fields)));
    }
    for (const TvaContainerRecord::Structure& structure : section.structures) {
        rows.push_back(GroupRow("CRI Structure", CharacterRows(structure.bytes)));
    }
    return GroupRow("Header", std::move(rows));
}

TreeRow LocatorRow(const RctRecord::Locator& locator, const TableFormat& format) {
    TreeRows rows = {
        format.NumberRow("Identifier Type", locator.identifierType),
        DecimalRow("Scheduled Time Reliability", locator.scheduledTimeReliability),
        DecimalRow("Inline Service", locator.inlineService),
        DecimalRow("Start Date", locator.startDate),
    };
    // A locator carries either the short triplet ID or the three full IDs, never both. The flag
    // decides which fields of the record mean anything, so only those are shown.
    if (locator.inlineService == 0) {
        rows.push_back(format.NumberRow("DVB Service Triplet ID", locator.serviceTripletId));
    } else {
        rows.push_back(format.NumberRow("TS ID", locator.transportStreamId));
        rows.push_back(format.NumberRow("Original Network ID", locator.originalNetworkId));
        rows.push_back(format.NumberRow("Service ID", locator.serviceId));
    }
    rows.push_back(DecimalRow("Start Time", locator.startTime));
    rows.push_back(DecimalRow("Duration", locator.duration));

    // The tests below add up rather than exclude each other. Type 3 passes two of them and gets a
    // TVA ID and a component tag, type 2 gets the TVA ID alone, type 1 just the event ID.
    const uint8_t type = locator.identifierType;
    if (type == kEventId) rows.push_back(format.NumberRow("Event ID", locator.eventId));
    if (type == kTvaIdInEit || type == kTvaIdInPes) rows.push_back(format.NumberRow("TVA ID", locator.tvaId));
    if (type == kTvaIdInPes) rows.push_back(format.NumberRow("Component Tag", locator.component));
    // The windows are shown only when there is no identifier and the reliability flag is set; with
    // type 0 and a flag of 0 the locator ends at the duration.
    if (type == kNoIdentifier && locator.scheduledTimeReliability != 0) {
        rows.push_back(format.NumberRow("Early Start Window", locator.earlyStartWindow));
        rows.push_back(format.NumberRow("Late End Window", locator.lateEndWindow));
    }
    return GroupRow("DVB Binary Locator", std::move(rows));
}

TreeRow ItemRow(const RctRecord::Item& item) {
    TreeRows rows = {
        ValueRow("ISO 639-2 Language Code", GetLanguageCodeText(item.languageCode)),
        DecimalRow("Promotional Text Length", item.promotionalText.size()),
    };
    Append(rows, TextRows(item.promotionalText, "Promotional Text"));
    return GroupRow("Item Info", std::move(rows));
}

// The link, its locator and its items stand side by side; the icon goes under the last of them.
TreeRows LinkRows(const RctRecord::Link& link, const TableFormat& format) {
    TreeRows fields = {
        format.NumberRow("How Related Classification Scheme ID", link.classificationSchemeId),
        format.NumberRow("Term ID", link.termId),
        format.NumberRow("Group ID", link.groupId),
        format.NumberRow("Precedence", link.precedence),
    };
    if (link.linkType == kUri || link.linkType == kUriAndLocator) {
        // The length is counted from the stored bytes, not read from a length field of the record.
        fields.push_back(DecimalRow("Media URL Length", link.mediaUri.size()));
        Append(fields, TextRows(link.mediaUri, "Media URL"));
    }

    // This row is added unconditionally, so rows is never empty when the icon is attached to its
    // last element.
    TreeRows rows = {EntryRow("Link Type", format.Number(link.linkType), std::move(fields))};
    if (link.linkType == kLocator || link.linkType == kUriAndLocator)
        rows.push_back(LocatorRow(link.locator, format));
    for (const RctRecord::Item& item : link.items) {
        rows.push_back(ItemRow(item));
    }

    TreeRow icon = format.NumberRow("Icon ID", link.iconId);
    icon.children = {format.Loop(link.descriptors)};
    // Has to stay after the locator and the items, as it takes whichever row is last by then. With
    // two items that is the second item; with a locator and no items it is the locator; with a URI
    // alone it is the link row itself.
    Append(rows.back().children, {DecimalRow("Default Icon Flag", link.defaultIconFlag), std::move(icon)});
    return rows;
}

// Formats the length of a text in the chosen number style with two digits, the width of a one-byte
// length: 18 bytes are 0x12 in hexadecimal.
std::string LengthText(ByteSpan text, const TableFormat& format) {
    return format.Numbers().Number(text.size(), 2);
}

// The info length comes from the record, but the name lengths are counted from the names
// themselves. Both descriptor loops are read with the RNT set, since their tags are not to be
// looked up in the default one.
TreeRow ProviderRow(const RntRecord::Provider& provider, const TableFormat& format) {
    TreeRows rows = {
        format.NumberRow("Resolution Provider Info Length", provider.infoLength),
        ValueRow("Resolution Provider Name Length", LengthText(provider.name, format)),
    };
    Append(rows, TextRows(provider.name, "Resolution Provider Name"));
    rows.push_back(format.Loop(provider.descriptors, DescriptorSet::Rnt));
    for (const RntRecord::Authority& authority : provider.authorities) {
        TreeRows fields = {
            ValueRow("CRID Authority Name Length", LengthText(authority.name, format)),
            DecimalRow("CRID Authority Policy", authority.policy),
            format.Loop(authority.descriptors, DescriptorSet::Rnt),
        };
        rows.push_back(GroupRow("CRID Info", std::move(fields)));
        // The authority's name follows its CRID Info row as a sibling, so a provider's children
        // alternate between the two.
        Append(rows, TextRows(authority.name, "CRID Authority Name"));
    }
    return GroupRow("Resolution Provider Info", std::move(rows));
}

}  // namespace

TreeRows FormatTvaContainer(const TvaContainerRecord& container, const TableFormat& format) {
    TreeRows rows;
    // The mark is the position in the list of sections. It counts sections of other compression
    // methods too, although they yield no row: if section 1 is such a one, the marks go from 0 to
    // 2.
    for (size_t number = 0; number < container.sections.size(); ++number) {
        const TvaContainerRecord::Section& section = container.sections[number];
        const std::string mark = fmt::sprintf(kSectionMark, number);
        if (section.compressionMethod == kUncompressed) {
            rows.push_back(EntryRow("Container", mark, {ContainerHeaderRow(section, format)}));
        } else if (section.compressionMethod == kZlib) {
            // The data is shown as it was received, still compressed; the original size is the
            // value from the record.
            TreeRows fields = {
                DecimalRow("Original Size", section.originalSize),
                GroupRow("Compression Structure", CharacterRows(section.compressed)),
            };
            rows.push_back(EntryRow("Compression", mark, std::move(fields)));
        }
    }
    return rows;
}

TreeRows FormatRct(const RctRecord& rct, const TableFormat& format) {
    TreeRows rows = {
        HeadingRow("Year Offset", format.Number(rct.yearOffset)),
        HeadingRow("Link Count", std::to_string(rct.links.size())),
    };
    for (const RctRecord::Link& link : rct.links) {
        Append(rows, LinkRows(link, format));
    }
    // There may be a descriptor loop per section, hence the section mark in their titles.
    Append(rows, format.Loops(rct.descriptors, kSectionMark));
    return rows;
}

TreeRows FormatCit(const CitRecord& cit, const TableFormat& format) {
    TreeRows rows = {
        HeadingRow("TS ID", format.Number(cit.transportStreamId)),
        HeadingRow("Original Network ID", format.Number(cit.originalNetworkId)),
        HeadingRow("Prepend String Length", LengthText(cit.prependStrings, format)),
    };
    // The prepend strings are shown as one run of text; the entries below refer into it by index,
    // and the index is not resolved here.
    Append(rows, TextRows(cit.prependStrings, "Prepend String"));
    for (const CitRecord::Entry& entry : cit.entries) {
        TreeRows fields = {
            format.NumberRow("Prepend String Index", entry.prependStringIndex),
            ValueRow("Unique String Index", LengthText(entry.uniqueString, format)),
        };
        Append(fields, TextRows(entry.uniqueString, "Unique String"));
        rows.push_back(EntryRow("CRID Ref", format.Number(entry.cridRef), std::move(fields)));
    }
    return rows;
}

TreeRows FormatRnt(const RntRecord& rnt, const TableFormat& format) {
    TreeRows rows = {HeadingRow("Context ID Type", format.Number(rnt.contextIdType))};
    // The common descriptors go ahead of the providers, unlike in the RCT, where the descriptors
    // close the list.
    Append(rows, format.Loops(rnt.commonDescriptors, kSectionMark, DescriptorSet::Rnt));
    for (const RntRecord::Provider& provider : rnt.providers) {
        rows.push_back(ProviderRow(provider, format));
    }
    return rows;
}

}  // namespace strevan
