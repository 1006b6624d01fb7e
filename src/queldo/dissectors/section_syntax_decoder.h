// Takes a stored section apart into one row for each field of its syntax, with the bits that each covers.
#pragma once

#include <string>

#include "common/bytes.h"
#include "queldo/decoders/descriptor_field.h"

struct _QUELDO_CONFIG_t;

namespace strevan {

struct Dissection {
    // Empty for a table that the analysis mode does not know.
    std::string label;
    // What the rows' bit offsets count in: the section, or a MIP without its packet header.
    Bytes bytes;
    FieldList rows;
    // Then the last row is marked, and the rest of the section has none.
    bool failed = false;
};

// Follows the analysis mode of the configuration as it is at each call.
class SectionSyntaxDecoder {
public:
    explicit SectionSyntaxDecoder(const _QUELDO_CONFIG_t& config) : config_(&config) {}

    // `tableId` is that of the section's slot in the table history, which is 0x15 for a MIP.
    Dissection DecodeSection(uint8_t tableId, ByteSpan section) const;

private:
    const _QUELDO_CONFIG_t* config_;
};

}  // namespace strevan
