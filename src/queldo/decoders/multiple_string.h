// The multiple_string_structure in which ATSC tables and descriptors carry texts (A/65, 6.10).
#pragma once

#include <string_view>

#include "queldo/decoders/field_cursor.h"

namespace strevan {

// Adds nothing for a length of 0. Compressed segments are shown as they are.
void DecodeMultipleStringStructure(FieldCursor& in, std::string_view name, size_t byteCount);

std::string_view GetCompressionTypeText(uint64_t compressionType);
std::string_view GetStringModeText(uint64_t mode);

}  // namespace strevan
