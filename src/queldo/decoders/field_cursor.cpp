#include "queldo/decoders/field_cursor.h"

#include "queldo/decoders/stream_text.h"

namespace strevan {
namespace {

constexpr size_t kBytesPerRow = 8;
constexpr size_t kWidestValue = 64;

}  // namespace

const DescriptorField& Field::Get() const {
    static const DescriptorField kUnread;
    return fields_ ? *Find() : kUnread;
}

const Field& Field::SetText(std::string_view text) const {
    if (fields_ && !text.empty()) Find()->text = text;
    return *this;
}

const Field& Field::SetName(std::string_view name) const {
    if (fields_) Find()->name = name;
    return *this;
}

const Field& Field::SetKind(FieldKind kind) const {
    if (fields_) Find()->kind = kind;
    return *this;
}

const Field& Field::ShowValueOf(const Field& member) const {
    if (DescriptorField* field = Find()) {
        const DescriptorField& source = member.Get();
        field->value = source.value;
        field->valueBits = source.valueBits;
        field->text = source.text;
    }
    return *this;
}

FieldGroup::FieldGroup(FieldCursor& cursor, Field header, int indent)
    : Field(header), cursor_(cursor), indent_(indent) {
    cursor_.depth_ += indent_;
}

FieldGroup::~FieldGroup() {
    cursor_.depth_ -= indent_;
    if (DescriptorField* header = Find()) header->bitLength = cursor_.GetBitOffset() - header->bitOffset;
}

FieldLimit::FieldLimit(FieldCursor& cursor, size_t byteCount) : cursor_(cursor), outerEnd_(cursor.end_) {
    if (cursor_.Fits(byteCount * 8)) cursor_.end_ = cursor_.GetBitOffset() + byteCount * 8;
}

FieldLimit::~FieldLimit() {
    if (cursor_.HasMore()) cursor_.Fail();
    cursor_.end_ = outerEnd_;
}

FieldCursor::FieldCursor(ByteSpan bytes, NumberStyle style)
    : reader_(bytes), style_(style), end_(bytes.size() * 8) {}

bool FieldCursor::Fits(size_t bits) {
    if (bits > BitsLeft()) Fail();
    return !failed_;
}

Field FieldCursor::Add(std::string_view name, size_t bits, FieldKind kind) {
    if (!Fits(bits)) return {};
    DescriptorField& field = fields_.emplace_back();
    field.kind = kind;
    field.depth = depth_;
    field.bitOffset = GetBitOffset();
    field.bitLength = bits;
    field.name = name;
    return {&fields_, fields_.size() - 1};
}

Field FieldCursor::Read(std::string_view name, size_t bits, FieldKind kind, ValueNames names) {
    if (bits > kWidestValue) return DumpDataBytes(name, bits / 8, kind);
    const Field field = Add(name, bits, kind);
    if (DescriptorField* added = field.Find()) {
        added->value = reader_.ReadBits(bits);
        added->valueBits = bits;
        added->text = NameOf(names, added->value);
    }
    return field;
}

Field FieldCursor::Value(std::string_view name, size_t bits, ValueNames names) {
    return Read(name, bits, FieldKind::Value, names);
}

Field FieldCursor::Identifier(std::string_view name, size_t bits, ValueNames names) {
    return Read(name, bits, FieldKind::Identifier, names);
}

Field FieldCursor::Flag(std::string_view name, ValueNames names) {
    return Read(name, 1, FieldKind::Flag, names);
}

Field FieldCursor::Count(std::string_view name, size_t bits, ValueNames names) {
    return Read(name, bits, FieldKind::Flag, names);
}

Field FieldCursor::Length(std::string_view name, size_t bits) {
    return Read(name, bits, FieldKind::Length);
}

Field FieldCursor::Reserved(size_t bits, std::string_view expected) {
    const ValueName always[] = {Otherwise(expected)};
    return Read("Reserved", bits, FieldKind::Reserved, always);
}

Field FieldCursor::Language(std::string_view name) {
    const Field field = Value(name, 24);
    return field.SetText(GetLanguageCodeText(static_cast<uint32_t>(field)));
}

Field FieldCursor::String8(std::string_view name, size_t byteCount) {
    const std::string text = Quoted(PlainAsciiText(PeekBytes(byteCount)));
    return Opaque(name, byteCount).SetText(text);
}

Field FieldCursor::String16(std::string_view name, size_t byteCount) {
    const std::string text = Quoted(Utf16Text(PeekBytes(byteCount)));
    return Opaque(name, byteCount).SetText(text);
}

Field FieldCursor::Opaque(std::string_view name, size_t byteCount, FieldKind kind) {
    const Field field = Add(name, byteCount * 8, kind);
    Skip(byteCount * 8);
    return field;
}

Field FieldCursor::DumpDataBytes(std::string_view name, size_t byteCount, FieldKind kind) {
    if (!Fits(byteCount * 8)) return {};
    const FieldGroup dump = Group(name, kind);
    for (size_t first = 0; first < byteCount; first += kBytesPerRow) {
        const size_t count = std::min(kBytesPerRow, byteCount - first);
        Read(count == 1 ? fmt::sprintf("Data Bytes [%02d]", first)
                        : fmt::sprintf("Data Bytes [%02d...%02d]", first, first + count - 1),
             count * 8, FieldKind::RawBytes);
    }
    return {dump.fields_, dump.index_};
}

FieldGroup FieldCursor::Group(std::string_view name, FieldKind kind) {
    return {*this, Add(name, 0, kind), 1};
}

FieldGroup FieldCursor::Heading(std::string_view name) {
    return {*this, Add(name, 0, FieldKind::Group), 0};
}

ByteSpan FieldCursor::PeekBytes(size_t byteCount) const {
    return reader_.Rest().first(std::min(byteCount, BytesLeft()));
}

void FieldCursor::Skip(size_t bits) {
    if (Fits(bits)) reader_.SkipBits(bits);
}

void FieldCursor::Append(FieldList fields, size_t byteCount) {
    if (!Fits(byteCount * 8)) return;
    for (DescriptorField& field : fields) {
        field.depth += depth_;
        field.bitOffset += GetBitOffset();
        fields_.push_back(std::move(field));
    }
    Skip(byteCount * 8);
}

}  // namespace strevan
