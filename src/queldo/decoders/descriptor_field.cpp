#include "queldo/decoders/descriptor_field.h"

#include "common/number_text.h"

namespace strevan {

std::string FormatHexValue(size_t bits, uint64_t value) {
    const size_t digits = bits < 8 ? 2 : bits / 4 + (bits % 8 != 0 ? 1 : 0);
    return NumberStyle().Number(value, static_cast<int>(digits));
}

int64_t SignedValue(const DescriptorField& field) {
    if (field.valueBits == 0) return 0;
    const size_t unused = 64 - field.valueBits;
    return static_cast<int64_t>(field.value << unused) >> unused;
}

}  // namespace strevan
