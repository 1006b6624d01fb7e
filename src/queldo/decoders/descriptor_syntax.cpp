#include "queldo/decoders/descriptor_syntax.h"

#include <algorithm>

namespace strevan {

const DescriptorSyntax* FindSyntax(SyntaxTable table, uint64_t tag) {
    const auto row = std::ranges::find(table, tag, &DescriptorSyntax::tag);
    return row == table.end() ? nullptr : &*row;
}

void DumpPayload(FieldCursor& in) {
    in.DumpDataBytes("Data Bytes", in.BytesLeft());
}

void RemainingValue(FieldCursor& in, std::string_view name, ValueNames names) {
    if (in.HasMore()) in.Value(name, in.BitsLeft(), names);
}

void RemainingPrivateData(FieldCursor& in) {
    if (in.HasMore()) in.DumpDataBytes("Private Data", in.BytesLeft());
}

Field SizedText(FieldCursor& in, std::string_view lengthName, std::string_view name) {
    return in.String8(name, in.Length(lengthName));
}

Field SizedBytes(FieldCursor& in, std::string_view lengthName, std::string_view name) {
    return in.Value(name, in.Length(lengthName) * 8);
}

void OptionalText(FieldCursor& in, std::string_view lengthName, std::string_view name) {
    if (const size_t length = in.Length(lengthName)) in.String8(name, length);
}

void OptionalBytes(FieldCursor& in, std::string_view lengthName, std::string_view name) {
    if (const size_t length = in.Length(lengthName)) in.Value(name, length * 8);
}

void ByteList(FieldCursor& in, std::string_view groupName, std::string_view name, size_t byteCount) {
    const auto list = in.Group(groupName);
    for (size_t i = 0; i < byteCount; ++i) {
        in.Value(name, 8);
    }
}

void MultilingualNames(FieldCursor& in, std::string_view groupName, std::string_view lengthName,
                       std::string_view name) {
    while (in.HasMore()) {
        const auto entry = in.Group(groupName);
        entry.ShowValueOf(in.Language());
        SizedText(in, lengthName, name);
    }
}

}  // namespace strevan
