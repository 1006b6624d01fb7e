// What the table parsers are written with, so that each reads like the syntax in its standard.
#pragma once

#include "queldo_control/tables/table_parsers.h"

namespace strevan {

class SyntaxReader : public BitReader {
public:
    using BitReader::BitReader;

    template <class Field>
    void Get(Field& field, size_t bits = sizeof(Field) * 8) {
        field = Read<Field>(bits);
    }

    // A length field, with reserved bits before it up to whole bytes, and the bytes that it counts.
    ByteSpan Sized(size_t lengthBits) {
        SkipBits((8 - (GetBitOffset() + lengthBits) % 8) % 8);
        return ReadBytes(ReadBits(lengthBits));
    }

    ByteSpan TakeRest() { return ReadBytes(BytesLeft()); }

    // Entries that fill `bytes`. Each takes some of them, so the section's size bounds their number.
    template <class Entry>
    void Loop(ByteSpan bytes, std::vector<Entry>& list, void (*read)(SyntaxReader&, Entry&)) {
        SyntaxReader in(bytes);
        while (in.HasMore()) {
            in.Repeat(1, list, read);
        }
        if (in.Overrun()) Fail();
    }

    // The same, of a number of entries from here on.
    template <class Entry>
    void Repeat(size_t count, std::vector<Entry>& list, void (*read)(SyntaxReader&, Entry&)) {
        for (; count > 0 && !Overrun(); --count) {
            read(*this, list.emplace_back());
        }
    }
};

// Lets `read(in, record)` add each section to the record.
template <class Record, class Read>
ParsedTable ParseSections(const TableBodies& table, Read read) {
    Record record;
    static_cast<TableHeader&>(record) = table.header;
    for (const ByteSpan body : table.bodies) {
        SyntaxReader in(body);
        read(in, record);
        if (in.Overrun()) return std::nullopt;
    }
    return record;
}

}  // namespace strevan
