#include "queldo/decoders/descriptor_field.h"

#include "common/bit_reader.h"
#include "common/number_text.h"

namespace strevan {

std::string FormatHexValue(size_t bits, uint64_t value) {
    const size_t digits = bits < 8 ? 2 : bits / 4 + (bits % 8 != 0 ? 1 : 0);
    return NumberStyle().Number(value, static_cast<int>(digits));
}

int64_t SignedValue(const DescriptorField& field) {
    return field.valueBits == 0 ? 0 : SignExtended(field.value, field.valueBits);
}

}  // namespace strevan
