// Descriptor loops and texts from tables as rows.
#pragma once

#include <string_view>

#include "common/number_text.h"
#include "queldo/decoders/descriptor_decoder.h"
#include "queldo/tools/tree_row.h"

namespace strevan {

// "2 Descriptors", with a row for each and its fields under it. They are decoded when the row is
// expanded, from a copy of the bytes.
TreeRow DescriptorLoopRow(ByteSpan loop, const DescriptorDecoder& decoder, NumberStyle numbers,
                          DescriptorSet set = DescriptorSet::General);

// An ATSC multiple_string_structure under a heading; no row if it is empty.
TreeRows MultipleStringRows(ByteSpan text, std::string_view label);

// "Label : text" of the bytes that are plain ASCII; no row if there are no bytes.
TreeRows TextRows(ByteSpan text, std::string_view label);

// "0x01 0x02 "
TreeRow BytesRow(ByteSpan bytes);

}  // namespace strevan
