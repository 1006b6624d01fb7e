// Reads bytes as a list of labelled fields, so that a decoder reads like its syntax table.
#pragma once

#include <string>
#include <string_view>

#include "common/bit_reader.h"
#include "common/number_text.h"
#include "common/value_names.h"
#include "queldo/decoders/descriptor_field.h"

namespace strevan {

class FieldCursor;

// A field that was just read: it stands for its value, and can still be relabelled. It is valid until
// the cursor's fields are taken. One that could not be read is 0 and ignores every change.
class Field {
public:
    operator uint64_t() const { return Get().value; }  // NOLINT(google-explicit-constructor)
    const DescriptorField& Get() const;

    // An empty text changes nothing.
    const Field& SetText(std::string_view text) const;
    const Field& SetName(std::string_view name) const;
    const Field& SetKind(FieldKind kind) const;

    // Takes over the value and the text of a member.
    const Field& ShowValueOf(const Field& member) const;

private:
    friend class FieldCursor;
    friend class FieldGroup;

    Field() = default;
    Field(FieldList* fields, size_t index) : fields_(fields), index_(index) {}
    DescriptorField* Find() const { return fields_ ? &(*fields_)[index_] : nullptr; }

    FieldList* fields_ = nullptr;
    size_t index_ = 0;
};

// The header of the fields that are read while it lives. It measures them when it goes out of scope.
class [[nodiscard]] FieldGroup : public Field {
public:
    FieldGroup(const FieldGroup&) = delete;
    FieldGroup& operator=(const FieldGroup&) = delete;
    ~FieldGroup();

private:
    friend class FieldCursor;
    FieldGroup(FieldCursor& cursor, Field header, int indent);

    FieldCursor& cursor_;
    int indent_;
};

// While it lives, the cursor ends where a length field says. Bytes left over at its end are an error.
class [[nodiscard]] FieldLimit {
public:
    FieldLimit(const FieldLimit&) = delete;
    FieldLimit& operator=(const FieldLimit&) = delete;
    ~FieldLimit();

private:
    friend class FieldCursor;
    FieldLimit(FieldCursor& cursor, size_t byteCount);

    FieldCursor& cursor_;
    size_t outerEnd_;
};

// The first field that does not fit is not added and fails the cursor for good: from then on nothing is
// read, nothing is added and HasMore() is false.
class FieldCursor {
public:
    explicit FieldCursor(ByteSpan bytes, NumberStyle style = {});
    FieldCursor(const FieldCursor&) = delete;
    FieldCursor& operator=(const FieldCursor&) = delete;

    // A field of more than 64 bits becomes a dump under its name and kind.
    Field Read(std::string_view name, size_t bits, FieldKind kind, ValueNames names = {});

    Field Value(std::string_view name, size_t bits, ValueNames names = {});
    Field Identifier(std::string_view name, size_t bits, ValueNames names = {});
    Field Flag(std::string_view name, ValueNames names = {});
    Field Count(std::string_view name, size_t bits, ValueNames names = {});
    Field Length(std::string_view name, size_t bits = 8);
    Field Reserved(size_t bits, std::string_view expected = {});

    // 24 bits, with their three letters as the text.
    Field Language(std::string_view name = "ISO 639 Language Code");

    // Texts between single quotes. No character table is applied.
    Field String8(std::string_view name, size_t byteCount);
    Field String16(std::string_view name, size_t byteCount);

    // One field without a value, however long it is.
    Field Opaque(std::string_view name, size_t byteCount, FieldKind kind = FieldKind::Value);

    // A header, and under it rows of 8 bytes.
    Field DumpDataBytes(std::string_view name, size_t byteCount, FieldKind kind = FieldKind::Group);

    FieldGroup Group(std::string_view name, FieldKind kind = FieldKind::Group);

    // A group whose members stand beside it, not under it.
    FieldGroup Heading(std::string_view name);

    FieldLimit Limit(size_t byteCount) { return {*this, byteCount}; }

    // The next bytes, without moving; fewer if fewer are left.
    ByteSpan PeekBytes(size_t byteCount) const;

    // Moves on without adding a field.
    void Skip(size_t bits);

    // Adds what another cursor made of the next bytes, and moves past them.
    void Append(FieldList fields, size_t byteCount);

    void Fail() { failed_ = true; }
    bool Failed() const { return failed_; }
    bool HasMore() const { return BitsLeft() > 0; }
    size_t BitsLeft() const { return failed_ ? 0 : end_ - GetBitOffset(); }
    size_t BytesLeft() const { return BitsLeft() / 8; }
    size_t GetBitOffset() const { return reader_.GetBitOffset(); }
    NumberStyle Style() const { return style_; }

    FieldList TakeFields() { return std::move(fields_); }

private:
    friend class FieldGroup;
    friend class FieldLimit;

    bool Fits(size_t bits);
    Field Add(std::string_view name, size_t bits, FieldKind kind);

    BitReader reader_;
    NumberStyle style_;
    size_t end_;
    int depth_ = 0;
    bool failed_ = false;
    FieldList fields_;
};

}  // namespace strevan
