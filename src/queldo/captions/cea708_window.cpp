/*
 * Reads the parameters of CEA-708 commands into records and keeps the text of a window within its
 * rows and columns. The Read functions take bits strictly in the order sent, through Field and
 * Color, so each leaves the reader behind the last field it took. MergeText uses the size from the
 * window's definition, or the default of 3 rows and 40 columns where none was sent.
 */
#include "queldo/captions/cea708_window.h"

#include "queldo/captions/caption_text.h"

namespace strevan {
namespace {

constexpr int kMaxColumns = 42;

// A field of `bits` bits behind `reserved` ones.
uint8_t Field(BitReader& in, size_t bits, size_t reserved = 0) {
    in.SkipBits(reserved);
    return in.Read<uint8_t>(bits);
}

// Two bits for each component, with red in the lowest byte: red 3, green 1, blue 2 gives 0x020103.
// `reserved` bits are skipped once, before red.
uint32_t Color(BitReader& in, size_t reserved = 0) {
    const uint32_t red = Field(in, 2, reserved);
    const uint32_t green = Field(in, 2);
    const uint32_t blue = Field(in, 2);
    return red | green << 8 | blue << 16;
}

// The field holds the count less one: 31 means 32 columns. Values from 42 up exceed the limit and
// give the default of 40.
uint8_t ColumnCount(int field) {
    return field < kMaxColumns ? field + 1 : WindowDefinition{}.columnCount;
}

}  // namespace

WindowDefinition WindowDefinition::Read(BitReader& in) {
    // Initialisers in braces are evaluated from left to right, so their order is the order of the
    // bits. Together they take 48 bits, the six bytes of the command.
    return {.visible = Field(in, 1, 2),
            .rowLock = Field(in, 1),
            .columnLock = Field(in, 1),
            .priority = Field(in, 3),
            .relativePositioning = Field(in, 1),
            .anchorVertical = Field(in, 7),
            .anchorHorizontal = Field(in, 8),
            .anchorPoint = Field(in, 4),
            .rowCount = static_cast<uint8_t>(Field(in, 4) + 1),
            .columnCount = ColumnCount(Field(in, 6, 2)),
            .windowStyle = Field(in, 3, 2),
            .penStyle = Field(in, 3)};
}

WindowAttributes WindowAttributes::Read(BitReader& in) {
    WindowAttributes attributes{.fillOpacity = Field(in, 2),
                                .fillColor = Color(in),
                                .borderType = Field(in, 2),
                                .borderColor = Color(in)};
    // The third bit of the border type comes after the border colour: low bits 1 and high bit 1
    // make 5.
    attributes.borderType |= Field(in, 1) << 2;
    attributes.wordWrap = Field(in, 1);
    attributes.printDirection = Field(in, 2);
    attributes.scrollDirection = Field(in, 2);
    attributes.justify = Field(in, 2);
    attributes.effectSpeed = Field(in, 4);
    attributes.effectDirection = Field(in, 2);
    attributes.displayEffect = Field(in, 2);
    return attributes;
}

PenAttributes PenAttributes::Read(BitReader& in) {
    return {.textTag = Field(in, 4),
            .penOffset = Field(in, 2),
            .penSize = Field(in, 2),
            .italic = Field(in, 1),
            .underline = Field(in, 1),
            .edgeType = Field(in, 3),
            .fontTag = Field(in, 3)};
}

PenColor PenColor::Read(BitReader& in) {
    return {.foregroundOpacity = Field(in, 2),
            .foregroundColor = Color(in),
            .backgroundOpacity = Field(in, 2),
            .backgroundColor = Color(in),
            .edgeColor = Color(in, 2)};
}

PenLocation PenLocation::Read(BitReader& in) {
    return {.penRow = Field(in, 4, 4), .penColumn = Field(in, 6, 2)};
}

void Cea708Window::MergeText(std::u16string_view more) {
    if (more.empty()) return;
    text += more;
    size_t lineCount = 0;
    for (size_t start = 0; start < text.size(); ++lineCount) {
        // The last line may have no break, and then ends with the text.
        size_t end = std::min(text.find(kLineBreak, start), text.size());
        // A line is split once; what is still too long is split by the next merge.
        if (end - start > definition.columnCount) {
            // With 32 columns, a line of 40 characters becomes 32 and 8 and counts as two. `end`
            // moves by the inserted break, so that the next line is looked for behind the original
            // one.
            text.insert(start + definition.columnCount, kLineBreak);
            end += kLineBreak.size();
            ++lineCount;
        }
        start = end + kLineBreak.size();
    }
    if (lineCount > definition.rowCount) DropLines(text, lineCount - definition.rowCount);
    LimitLength(text);
}

}  // namespace strevan
