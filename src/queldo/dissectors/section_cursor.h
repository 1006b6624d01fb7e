// A field cursor that also reads what the sections of many tables hold: descriptor loops, texts and times.
#pragma once

#include "queldo/decoders/descriptor_decoder.h"
#include "queldo/decoders/field_cursor.h"
#include "queldo/decoders/ts_names.h"

namespace strevan {

class SectionCursor : public FieldCursor {
public:
    SectionCursor(ByteSpan bytes, uint8_t tableId, const _QUELDO_CONFIG_t& config)
        : FieldCursor(bytes), tableId_(tableId), config_(config) {}

    uint8_t TableId() const { return tableId_; }
    TsNames Names() const { return TsNames(config_); }

    void Descriptors(size_t byteCount, DescriptorSet set = DescriptorSet::General);
    // A length field, and beside it the descriptors that it counts.
    void DescriptorLoop(std::string_view lengthName, size_t lengthBits,
                        DescriptorSet set = DescriptorSet::General);
    // The same, with the descriptors under the length field.
    void NestedDescriptorLoop(std::string_view lengthName, size_t lengthBits);

    // A multiple_string_structure (A/65, 6.10), field by field.
    void MultipleString(std::string_view name, size_t byteCount);
    // Each byte as the character of that number.
    Field Text(std::string_view name, size_t byteCount);
    // One row however long it is, with a value if that has no more than 64 bits.
    Field Data(std::string_view name, size_t byteCount);

    // Reserved bits with their expected ones as the text, as A/65 prints them.
    void Ones(size_t bits);
    void MjdTime(std::string_view name);

    // Passes over what is left: bytes that no field accounts for are not an error.
    void SkipRest() { Skip(BitsLeft()); }

private:
    void Segment();

    uint8_t tableId_;
    const _QUELDO_CONFIG_t& config_;
};

}  // namespace strevan
