/*
 * Turns a command code and a list of numbers into bytes for the chip, and its replies back into
 * named values. The command table drives both directions: it gives the place and range of each
 * argument and the place of each reply field. Arguments, good replies and known property values
 * live in the Si2164Context that is passed to each operation, so a reply can be read by name or
 * printed long after the exchange.
 */
#include "kvt2api/receiver/si2164.h"

#include <algorithm>

#include "kvt2api/consoles/console.h"
#include "kvt2api/driver/result.h"

namespace strevan {
namespace {

template <class Rows>
size_t LongestName(const Rows& rows) {
    size_t longest = 0;
    for (const auto& row : rows) {
        longest = std::max(longest, row.name.size());
    }
    return longest;
}

// A value with a name is padded to the longest name in its table, so that columns line up from one
// printout to the next. A value without a name is printed as a number.
std::string FieldText(const Si2164Field& field, size_t nameWidth, int32_t value) {
    const std::string_view valueName = NameOf(field.valueNames, value);
    return fmt::sprintf("-%-*s ", nameWidth, field.name) +
           (valueName.empty() ? std::to_string(value)
                              : fmt::sprintf("%-*s", LongestName(field.valueNames), valueName));
}

}  // namespace

uint32_t Si2164_L1_DispatchCommand(Si2164Context& context, uint32_t code) {
    const Si2164Layout* layout = FindSi2164Layout(code);
    if (layout == nullptr) return SiError::UnknownCommand;

    Si2164CmdArgs& values = context.arguments[code];
    // Fills missing arguments with 0 and drops surplus ones. The 0 still has to pass the range
    // check below.
    values.resize(layout->arguments.size());
    // Only the low byte of the code is sent: 0x010014 goes out as 0x14. The full code remains the
    // key in the context's maps.
    Bytes command = {static_cast<uint8_t>(code)};
    for (size_t i = 0; i < values.size(); ++i) {
        const Si2164Argument& argument = layout->arguments[i];
        if (values[i] < argument.min || values[i] > argument.max) return SiError::OutOfRange;
        argument.place.Into(command, values[i]);
    }

    Bytes reply(layout->replySize);
    KVT_TRY(context.channel.Exchange(command, reply));
    // Reached only after a good exchange, so a failure keeps the previous reply.
    context.replies[code] = std::move(reply);
    if (context.trace) Print("%s\n", Si2164_L1_ResponseText(context, code, "\n      "));
    return KVT_OK;
}

uint32_t Si2164_L1_SetProperty2(Si2164Context& context, Si2164Property property, uint16_t value) {
    const auto held = context.properties.find(property);
    if (held != context.properties.end() && held->second == value) return KVT_OK;
    // Forgets the value before sending. If the write fails, the chip's state is unknown, and the
    // next call must send again even for the old value.
    context.properties.erase(property);
    if (const uint32_t result = Si2164_L1_SET_PROPERTY(context, 0, property, value)) {
        Print("\nSi2164_L1_SetProperty2: %s 0x%04x!\n\n", Si2164_L1_ErrorText(result),
              static_cast<int>(property));
        return result;
    }
    return Set(context.properties[property], value);
}

std::string Si2164_L1_ResponseText(const Si2164Context& context, uint32_t code, std::string_view separator) {
    const Si2164Layout* layout = FindSi2164Layout(code);
    if (layout == nullptr) return {};

    const size_t nameWidth = std::max(LongestName(Si2164StatusFields()), LongestName(layout->fields));
    std::string text = fmt::sprintf("%s ", layout->name);
    for (const Si2164Field& flag : Si2164StatusFields()) {
        // The flags come from the channel's latest status byte, not from the stored reply.
        text.append(separator).append(FieldText(flag, nameWidth, flag.From(Bytes{context.channel.Status()})));
    }
    const Si2164Reply reply(context, code);
    for (const Si2164Field& field : layout->fields) {
        text.append(separator).append(FieldText(field, nameWidth, reply.ValueOf(field)));
    }
    return text;
}

// The code must be in the command table, because the layout pointer is dereferenced at once. The
// bytes are copied, so later commands don't change this object.
Si2164Reply::Si2164Reply(const Si2164Context& context, uint32_t code) : layout_(*FindSi2164Layout(code)) {
    const auto reply = context.replies.find(code);
    if (reply != context.replies.end()) bytes_ = reply->second;
}

int32_t Si2164Reply::operator[](std::string_view name) const {
    const auto field = std::ranges::find(layout_.fields, name, &Si2164Field::name);
    // An unknown name gives an index equal to the size, which at() rejects.
    return ValueOf(layout_.fields.at(field - layout_.fields.begin()));
}

}  // namespace strevan
