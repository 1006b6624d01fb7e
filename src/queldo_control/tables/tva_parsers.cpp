// The TV-Anytime tables of TS 102 323.
#include "queldo_control/tables/syntax_reader.h"

namespace strevan {
namespace {

// Only the description of a structure. Its bytes stand after the whole list, so ParseContainer
// fetches them with the length read here.
void ReadStructure(SyntaxReader& in, TvaContainerRecord::Structure& structure) {
    in.Get(structure.type);
    in.Get(structure.id);
    in.Get(structure.pointer, 24);
    in.Get(structure.length, 24);
}

// The first fields decide which of the later ones are present, so they have to be read in this
// order.
void ReadLocator(SyntaxReader& in, RctRecord::Locator& locator) {
    enum IdentifierType { None, EventId, TvaIdInEit, TvaIdInPes };
    in.Get(locator.identifierType, 2);
    in.Get(locator.scheduledTimeReliability, 1);
    in.Get(locator.inlineService, 1);
    in.SkipBits(1);
    in.Get(locator.startDate, 9);
    // Fourteen bits have gone by. Two skipped bits make 16 before the full triplet, and the
    // ten-bit id makes 24, so the start time begins on a whole byte either way.
    if (locator.inlineService != 0) {
        in.SkipBits(2);
        in.Get(locator.transportStreamId);
        in.Get(locator.originalNetworkId);
        in.Get(locator.serviceId);
    } else {
        in.Get(locator.serviceTripletId, 10);
    }
    in.Get(locator.startTime);
    in.Get(locator.duration);
    if (locator.identifierType == EventId) in.Get(locator.eventId);
    // Types 2 and 3 both carry a TVA id, and type 3 a component after it; type 1 has an event id
    // instead.
    if (locator.identifierType >= TvaIdInEit) in.Get(locator.tvaId);
    if (locator.identifierType == TvaIdInPes) in.Get(locator.component);
    // The two windows share one byte, 3 + 5 bits, which is there only without an identifier and
    // with the reliability flag set.
    if (locator.identifierType == None && locator.scheduledTimeReliability != 0) {
        in.Get(locator.earlyStartWindow, 3);
        in.Get(locator.lateEndWindow, 5);
    }
}

void ReadItem(SyntaxReader& in, RctRecord::Item& item) {
    in.Get(item.languageCode, 24);
    item.promotionalText = in.Sized(8);
}

void ReadLink(SyntaxReader& in, RctRecord::Link& link) {
    enum LinkType { Uri, Locator, Both };
    in.SkipBits(4);
    in.Get(link.linkInfoLength, 12);
    in.Get(link.linkType, 4);
    in.SkipBits(2);
    in.Get(link.classificationSchemeId, 6);
    in.Get(link.termId, 12);
    in.Get(link.groupId, 4);
    in.Get(link.precedence, 4);
    // Type 0 has the URI, 1 the locator, and 2 both, URI first. With any other type neither is
    // read, and the items follow at once.
    if (link.linkType == Uri || link.linkType == Both) link.mediaUri = in.Sized(8);
    if (link.linkType == Locator || link.linkType == Both) ReadLocator(in, link.locator);
    in.SkipBits(2);
    // The count takes the six bits left in the byte after the two skipped ones.
    in.Repeat(in.ReadBits(6), link.items, ReadItem);
    in.Get(link.defaultIconFlag, 1);
    in.Get(link.iconId, 3);
    link.descriptors = in.Sized(12);
}

void ReadCrid(SyntaxReader& in, CitRecord::Entry& entry) {
    in.Get(entry.cridRef);
    in.Get(entry.prependStringIndex);
    entry.uniqueString = in.Sized(8);
}

// After the name, 2 + 2 + 12 bits fill two bytes: skipped bits, the policy and the length of the
// descriptors.
void ReadAuthority(SyntaxReader& in, RntRecord::Authority& authority) {
    authority.name = in.Sized(8);
    in.SkipBits(2);
    in.Get(authority.policy, 2);
    authority.descriptors = in.Sized(12);
}

void ReadProvider(SyntaxReader& in, RntRecord::Provider& provider) {
    // A reader of its own confines the provider to its announced length, so a wrong length inside
    // cannot eat into the next provider.
    SyntaxReader info(in.Sized(12));
    // Taken before anything is read from `info`, while what is left is still the whole.
    provider.infoLength = info.BytesLeft();
    provider.name = info.Sized(8);
    provider.descriptors = info.Sized(12);
    info.Loop(info.TakeRest(), provider.authorities, ReadAuthority);
    // The outer reader does not see an overrun of the inner one, so it is passed on.
    if (info.Overrun()) in.Fail();
}

}  // namespace

ParsedTable ParseContainer(const TableBodies& table) {
    enum CompressionMethod { Plain, Zlib };
    return ParseSections<TvaContainerRecord>(table, [](SyntaxReader& in, TvaContainerRecord& container) {
        TvaContainerRecord::Section& section = container.sections.emplace_back();
        in.Get(section.compressionMethod);
        if (section.compressionMethod == Zlib) {
            in.Get(section.originalSize, 24);
            section.compressed = in.TakeRest();
        } else if (section.compressionMethod == Plain) {
            // A section with a method other than 0 or 1 is still listed, with nothing but its
            // method.
            in.Repeat(in.ReadBits(8), section.structures, ReadStructure);
            // A second pass, because the bytes come only after all the descriptions, in the same
            // order.
            for (TvaContainerRecord::Structure& structure : section.structures) {
                structure.bytes = in.ReadBytes(structure.length);
            }
        }
    });
}

ParsedTable ParseRct(const TableBodies& table) {
    return ParseSections<RctRecord>(table, [](SyntaxReader& in, RctRecord& rct) {
        in.Get(rct.yearOffset);
        rct.links.clear();
        in.Repeat(in.ReadBits(8), rct.links, ReadLink);
        rct.descriptors.push_back(in.Sized(12));
    });
}

ParsedTable ParseCit(const TableBodies& table) {
    return ParseSections<CitRecord>(table, [](SyntaxReader& in, CitRecord& cit) {
        in.Get(cit.transportStreamId);
        in.Get(cit.originalNetworkId);
        cit.prependStrings = in.Sized(8);
        // The entries have no count and run to the end of the body. Each refers to a prepend
        // string by its index, so those are read first.
        in.Loop(in.TakeRest(), cit.entries, ReadCrid);
    });
}

ParsedTable ParseRnt(const TableBodies& table) {
    return ParseSections<RntRecord>(table, [](SyntaxReader& in, RntRecord& rnt) {
        in.Get(rnt.contextIdType);
        rnt.commonDescriptors.push_back(in.Sized(12));
        // Like the entries of a CIT, the providers go on until the body ends.
        in.Loop(in.TakeRest(), rnt.providers, ReadProvider);
    });
}

}  // namespace strevan
