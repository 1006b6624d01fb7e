// The layout of every Si2164 command and reply: the one table behind packing, parsing and the reply texts.
#pragma once

#include "common/value_names.h"
#include "kvt2api/receiver/command_channel.h"

namespace strevan {

struct Si2164Argument {
    BitField place;
    int64_t min = 0;
    int64_t max = (int64_t{1} << place.width) - 1;
};

struct Si2164Field {
    std::string_view name;
    BitField place;
    ValueNames valueNames = {};
    bool isSigned = false;

    int32_t From(ByteSpan reply) const {
        return isSigned ? place.SignedFrom(reply) : static_cast<int32_t>(place.From(reply));
    }
};

struct Si2164Layout {
    // Its low byte is the opcode.
    uint32_t code;
    std::string_view name;
    std::vector<Si2164Argument> arguments;
    // With the status byte; 0 for a command that is not polled.
    size_t replySize;
    // In the order in which they are printed.
    std::vector<Si2164Field> fields = {};
};

// Null for a code that names no command.
const Si2164Layout* FindSi2164Layout(uint32_t code);

// The flags of the status byte.
std::span<const Si2164Field> Si2164StatusFields();

}  // namespace strevan
