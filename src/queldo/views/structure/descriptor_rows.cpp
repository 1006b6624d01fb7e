/*
 * Turns descriptors, strings and raw bytes into rows of a structure tree. DescriptorLoopRow counts
 * the descriptors at once but decodes them only when its row is filled, through DescriptorRow.
 * FieldRows nests the decoder's flat field list by depth, and the function passed to it decides
 * how a value is written. The multiple string structure takes the same path with its own way of
 * writing values.
 */
#include "queldo/views/structure/descriptor_rows.h"

#include <algorithm>

#include "queldo/decoders/multiple_string.h"
#include "queldo/views/structure/row_builders.h"

namespace strevan {
namespace {

using Fields = std::span<const DescriptorField>;
using ValueText = std::function<std::string(const DescriptorField&)>;

// The tag and length bytes, which are not part of the payload.
constexpr size_t kDescriptorHeaderSize = 2;

TreeRow RawBytesRow(const DescriptorField& field) {
    Bytes bytes;
    // Goes from the highest byte down: 24 bits with the value 0x010203 give 01, 02, 03. A rest of
    // fewer than 8 bits is left out.
    for (size_t bits = field.bitLength; bits >= 8; bits -= 8) {
        bytes.push_back(static_cast<uint8_t>(field.value >> (bits - 8)));
    }
    return BytesRow(bytes);
}

// The fields of the first one's depth, each with those below it. A reserved field hides its members too.
TreeRows FieldRows(Fields fields, const ValueText& valueText) {
    TreeRows rows;
    while (!fields.empty()) {
        const DescriptorField& field = fields.front();
        // The members run up to the next field that is no deeper. With depths 0, 1, 1, 0 the first
        // field takes two members, and the loop goes on at the last one.
        const auto next = std::find_if(fields.begin() + 1, fields.end(),
                                       [&](const DescriptorField& one) { return one.depth <= field.depth; });
        const Fields members(fields.begin() + 1, next);
        fields = {next, fields.end()};

        if (field.kind == FieldKind::Reserved) continue;
        // A field with neither value nor text is only a heading, even without members.
        if (!members.empty() || (field.valueBits == 0 && field.text.empty())) {
            rows.push_back(MakeRow(TreeIcon::Dot, {{field.name, RowStyle::Label}}, field.name));
            rows.back().children = FieldRows(members, valueText);
        } else if (field.kind == FieldKind::RawBytes) {
            rows.push_back(RawBytesRow(field));
        } else {
            rows.push_back(ValueRow(field.name, valueText(field)));
        }
    }
    return rows;
}

std::string HexadecimalValue(const DescriptorField& field) {
    // Flags and lengths read as plain numbers even among hexadecimal values, and come before any
    // text: a length of 16 shows as 16.
    if (field.kind == FieldKind::Flag || field.kind == FieldKind::Length) return std::to_string(field.value);
    return field.text.empty() ? FormatHexValue(field.valueBits, field.value) : field.text;
}

std::string DecimalValue(const DescriptorField& field) {
    return field.text.empty() ? std::to_string(field.value) : field.text;
}

// Unlike HexadecimalValue, text comes first here for flags and lengths too.
std::string StringFieldValue(const DescriptorField& field) {
    return field.text.empty() ? HexadecimalValue(field) : field.text;
}

bool IsReserved(const RawDescriptor& descriptor, DescriptorSet set) {
    return set == DescriptorSet::General && descriptor.tag <= 1;
}

TreeRow DescriptorRow(const RawDescriptor& descriptor, const DescriptorDecoder& decoder, NumberStyle numbers,
                      DescriptorSet set) {
    const Segment tag(numbers.Format("[0x%02X]", descriptor.tag), RowStyle::Value);
    if (IsReserved(descriptor, set)) {
        return MakeRow(TreeIcon::Void,
                       {tag, {"13818-1 Reserved", RowStyle::Label}, {"(Error)", RowStyle::Note}}, tag.text);
    }

    std::string_view name = decoder.GetDescriptorName(descriptor.tag, set);
    TreeRows children;
    if (descriptor.payload.empty()) {
        // Nothing to decode, so nothing to name it by.
        name = kUserDefinedDescriptor;
        children.push_back(MakeRow(TreeIcon::Void, {{"No Data", RowStyle::Label}}));
    } else {
        const DecodedDescriptor decoded = decoder.DecodeDescriptor(descriptor.tag, descriptor.payload, set);
        // The name is withdrawn when decoding did not succeed, but the fields that were returned
        // are still listed.
        if (decoded.result != DecodeResult::Decoded) name = kUserDefinedDescriptor;
        children = FieldRows(decoded.fields, numbers.IsDecimal() ? DecimalValue : HexadecimalValue);
    }
    TreeRow row = MakeRow(TreeIcon::Dot, {tag, {std::string(name), RowStyle::Label}}, tag.text);
    row.children = std::move(children);
    return row;
}

}  // namespace

TreeRow DescriptorLoopRow(ByteSpan loop, const DescriptorDecoder& decoder, NumberStyle numbers,
                          DescriptorSet set) {
    size_t count = 0;
    size_t covered = 0;
    for (const RawDescriptor& descriptor : SplitDescriptors(loop)) {
        // Reserved descriptors are not counted, but their bytes are covered. Payloads of 3 and 2
        // bytes cover 5 + 4 = 9, so a loop of 10 bytes is marked as broken.
        if (!IsReserved(descriptor, set)) ++count;
        covered += kDescriptorHeaderSize + descriptor.payload.size();
    }
    const std::string title =
        fmt::sprintf("%u Descriptors%s", count, covered < loop.size() ? " <Broken>" : "");
    TreeRow row = MakeRow(TreeIcon::Group, {{title, RowStyle::Heading}}, "Descriptors");
    // Nothing was split off, so there is nothing to fill in later.
    if (covered == 0) return row;

    // Runs later, when the memory behind the span may be gone, so it keeps its own copy of the
    // bytes and of the decoder.
    row.fill = [bytes = Bytes(loop.begin(), loop.end()), decoder, numbers, set] {
        TreeRows rows;
        for (const RawDescriptor& descriptor : SplitDescriptors(bytes)) {
            rows.push_back(DescriptorRow(descriptor, decoder, numbers, set));
        }
        return rows;
    };
    return row;
}

TreeRows MultipleStringRows(ByteSpan text, std::string_view label) {
    if (text.empty()) return {};
    FieldCursor in(text);
    DecodeMultipleStringStructure(in, label, text.size());
    const FieldList fields = in.TakeFields();
    // The first field is skipped because GroupRow supplies the heading; the nesting then starts
    // from the depth of the second. The decoder must have left at least one field.
    return {GroupRow(label, FieldRows(Fields(fields).subspan(1), StringFieldValue))};
}

TreeRows TextRows(ByteSpan text, std::string_view label) {
    if (text.empty()) return {};
    std::string plain;
    // Keeps the bytes 0x20 to 0x7D, so a line break or a tilde disappears. Text with no such byte
    // still gives a row, with an empty value.
    std::ranges::copy_if(text, std::back_inserter(plain),
                         [](uint8_t byte) { return byte >= ' ' && byte <= '}'; });
    return {ValueRow(label, plain)};
}

TreeRow BytesRow(ByteSpan bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        // Written in hexadecimal whatever the number style, with a space after each byte.
        text += fmt::sprintf("0x%02X ", byte);
    }
    return MakeRow(TreeIcon::Dot, {{text, RowStyle::Value}});
}

}  // namespace strevan
