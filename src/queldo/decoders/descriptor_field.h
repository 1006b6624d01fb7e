// One labelled field of a decoded descriptor or section.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace strevan {

// Chooses a field's icon, and tells the panels how to show its value.
enum class FieldKind {
    SectionHeader = 0,
    Video = 1,
    Audio = 2,
    Clock = 3,
    PesData = 4,
    PrivateSection = 5,
    Padlock = 6,
    Crc = 7,
    Group = 8,
    Descriptor = 9,  // also a structure of another standard that is not decoded further
    Identifier = 10,
    Value = 11,
    Length = 12,
    Reserved = 13,
    Flag = 14,  // also a small count
    Error = 15,
    RawBytes = 254,  // a row of a dump: up to 8 bytes
    StreamType = 255,
};

struct DescriptorField {
    FieldKind kind = FieldKind::Value;
    int depth = 0;         // a field that is followed by a deeper one heads that group
    size_t bitOffset = 0;  // from the first bit of what was decoded
    size_t bitLength = 0;  // of a group: the width of all its members
    std::string name;
    uint64_t value = 0;    // 0 for texts, and for a group that shows none of its members
    size_t valueBits = 0;  // the width that the value was read with; 0 if there is no value
    std::string text;      // empty when the value speaks for itself
};

using FieldList = std::vector<DescriptorField>;

// With as many digits as the width asks for: 256 in 13 bits is "0x0100".
std::string FormatHexValue(size_t bits, uint64_t value);

// The two's complement number in a field.
int64_t SignedValue(const DescriptorField& field);

}  // namespace strevan
