// The tables of the descriptor sets, and the pieces of syntax that many descriptors share.
#pragma once

#include <span>
#include <string_view>

#include "queldo/decoders/descriptor_decoder.h"
#include "queldo/decoders/field_cursor.h"

namespace strevan {

// Reads a whole payload. Whoever calls it checks that exactly the payload was read.
using DecodeFunction = void (*)(FieldCursor&);

struct DescriptorSyntax {
    uint8_t tag;
    std::string_view name;
    DecodeFunction decode = nullptr;  // none: the descriptor is only named
};

using SyntaxTable = std::span<const DescriptorSyntax>;

const DescriptorSyntax* FindSyntax(SyntaxTable table, uint64_t tag);

SyntaxTable Mpeg2Descriptors();
SyntaxTable AtscDescriptors();
SyntaxTable AtscAudioDescriptors();
SyntaxTable AtscVideoDescriptors();
SyntaxTable DvbNetworkDescriptors();
SyntaxTable DvbServiceDescriptors();
SyntaxTable DvbEventDescriptors();
SyntaxTable DvbComponentDescriptors();
SyntaxTable DvbAudioDescriptors();
SyntaxTable DvbExtensionDescriptors();
SyntaxTable AitDescriptors();
SyntaxTable AitRoutingDescriptors();
SyntaxTable SpliceDescriptors();
SyntaxTable RntDescriptors();

// Keyed by descriptor_tag_extension.
SyntaxTable DvbDeliveryExtensions();

// What stands in for a tag without a syntax of its own.
void DumpPayload(FieldCursor& in);
void DumpSplicePayload(FieldCursor& in);

constexpr ValueName kCueIdentifier[] = {{0x43554549, "ASCII \"CUEI\""}};

constexpr ValueName kPolarizations[] = {
    {0, "Linear - Horizontal"}, {1, "Linear - Vertical"}, {2, "Circular - Left"}, {3, "Circular - Right"}};

constexpr ValueName kGuardIntervals[] = {{0, "1/32"},  {1, "1/16"},   {2, "1/8"},   {3, "1/4"},
                                         {4, "1/128"}, {5, "19/128"}, {6, "19/256"}};

// All that is left, if anything is: as one field, or as a dump.
void RemainingValue(FieldCursor& in, std::string_view name, ValueNames names = {});
void RemainingPrivateData(FieldCursor& in);

// A length byte and as many characters or bytes. The optional forms add no field for a length of 0.
Field SizedText(FieldCursor& in, std::string_view lengthName, std::string_view name);
Field SizedBytes(FieldCursor& in, std::string_view lengthName, std::string_view name);
void OptionalText(FieldCursor& in, std::string_view lengthName, std::string_view name);
void OptionalBytes(FieldCursor& in, std::string_view lengthName, std::string_view name);

// A group with a field for each byte.
void ByteList(FieldCursor& in, std::string_view groupName, std::string_view name, size_t byteCount);

// A language and a name in it, to the end of the payload.
void MultilingualNames(FieldCursor& in, std::string_view groupName, std::string_view lengthName,
                       std::string_view name);

}  // namespace strevan
