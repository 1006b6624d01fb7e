// What the two caption decoders share: the cc_data triplet, edits of a text, and the cells of the log.
#pragma once

#include <string>
#include <string_view>

#include "common/bit_reader.h"

namespace strevan {

// CEA-708, 4.4.
struct CcTriplet {
    enum class Type : uint8_t { Field1, Field2, PacketData, PacketStart };
    static constexpr size_t kSize = 3;

    explicit CcTriplet(BitReader& in);
    bool IsCea608() const { return type == Type::Field1 || type == Type::Field2; }

    bool hasMarkers;
    bool valid;
    Type type;
    ByteSpan data;
};

constexpr std::u16string_view kLineBreak = u"\r\n";

// Removes the last character, or the line break that ends the text.
void Backspace(std::u16string& text);

// Removes the first lines, each with its line break.
void DropLines(std::u16string& text, size_t count);

// Keeps the end of a text that has grown beyond any screenful.
void LimitLength(std::u16string& text);

// For a cell of the log: UTF-8, with the double quotes doubled.
std::string CellText(std::u16string_view text);

// The five cells that open a row of the log, each with its tab.
std::string LogRowHead(uint64_t pts, std::string_view standard, std::string_view service, ByteSpan bytes);

}  // namespace strevan
