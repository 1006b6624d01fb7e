// Names descriptors and turns them into labelled fields, by the standard of the analysis mode.
#pragma once

#include <string_view>
#include <vector>

#include "common/bytes.h"
#include "queldo/decoders/descriptor_field.h"

struct _QUELDO_CONFIG_t;

namespace strevan {

class FieldCursor;

constexpr std::string_view kUserDefinedDescriptor = "User Defined Descriptor";

// Some tables give the tags a meaning of their own.
enum class DescriptorSet {
    General,    // MPEG-2 systems, then the set of the analysis mode
    Ait,        // the loop of one application
    AitCommon,  // the common loop, where tags 6 and 7 are routing descriptors
    Splice,
    Rnt,
};

// In all but the first case the fields are a dump of the payload.
enum class DecodeResult {
    Decoded = 0,
    NotDecoded = 1,  // the analysis mode has no set of its own
    SyntaxError = -1,
};

struct DecodedDescriptor {
    DecodeResult result = DecodeResult::Decoded;
    FieldList fields;  // depths count from 0, bit offsets from the payload's first bit
};

struct RawDescriptor {
    uint8_t tag = 0;
    ByteSpan payload;
};

// The descriptors of a loop, up to the first that does not fit.
std::vector<RawDescriptor> SplitDescriptors(ByteSpan loop);

// Follows the configuration as it is at each call, and keeps nothing else.
class DescriptorDecoder {
public:
    explicit DescriptorDecoder(const _QUELDO_CONFIG_t& config) : config_(&config) {}

    std::string_view GetDescriptorName(uint8_t tag, DescriptorSet set = DescriptorSet::General) const;

    DecodedDescriptor DecodeDescriptor(uint8_t tag, ByteSpan payload,
                                       DescriptorSet set = DescriptorSet::General) const;

    // Adds the fields of the payload that comes next. Only a payload that does not fit fails the cursor.
    DecodeResult DecodeDescriptor(FieldCursor& in, uint8_t tag, size_t length,
                                  DescriptorSet set = DescriptorSet::General) const;

private:
    const _QUELDO_CONFIG_t* config_;
};

}  // namespace strevan
