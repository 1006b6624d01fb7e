// A CEA-708 caption service and its windows. Attributes are recorded as they were sent, never rendered.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "common/bit_reader.h"

namespace strevan {

// Each record reads the parameters of its command (CEA-708, 8.10.5). A colour is
// red | green << 8 | blue << 16, each from 0 to 3.

struct WindowDefinition {
    static WindowDefinition Read(BitReader& in);

    uint8_t visible = 1;
    uint8_t rowLock = 0;
    uint8_t columnLock = 0;
    uint8_t priority = 0;
    uint8_t relativePositioning = 1;
    uint8_t anchorVertical = 99;
    uint8_t anchorHorizontal = 0;
    uint8_t anchorPoint = 6;
    uint8_t rowCount = 3;
    uint8_t columnCount = 40;
    uint8_t windowStyle = 0;
    uint8_t penStyle = 0;
};

struct WindowAttributes {
    static WindowAttributes Read(BitReader& in);

    uint8_t fillOpacity = 3;
    uint32_t fillColor = 0;
    uint8_t borderType = 0;
    uint32_t borderColor = 0;
    uint8_t wordWrap = 0;
    uint8_t printDirection = 0;
    uint8_t scrollDirection = 3;
    uint8_t justify = 0;
    uint8_t effectSpeed = 0;
    uint8_t effectDirection = 0;
    uint8_t displayEffect = 0;
};

struct PenAttributes {
    static PenAttributes Read(BitReader& in);

    uint8_t textTag = 5;
    uint8_t penOffset = 0;
    uint8_t penSize = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t edgeType = 0;
    uint8_t fontTag = 0;
};

struct PenColor {
    static PenColor Read(BitReader& in);

    uint8_t foregroundOpacity = 0;
    uint32_t foregroundColor = 0x020202;
    uint8_t backgroundOpacity = 0;
    uint32_t backgroundColor = 0x020202;
    uint32_t edgeColor = 0;
};

struct PenLocation {
    static PenLocation Read(BitReader& in);

    uint8_t penRow = 2;
    uint8_t penColumn = 5;
};

struct Cea708Window {
    // Appends, breaks the lines that are too long, and keeps the last rows.
    void MergeText(std::u16string_view more);

    // By DFx or CWx, and not deleted since.
    bool defined = false;
    // Of the last DFx: encoders repeat it for viewers who have just tuned in.
    Bytes defineParams;
    WindowDefinition definition;
    WindowAttributes attributes;
    PenAttributes penAttributes;
    PenColor penColor;
    PenLocation penLocation;
    std::u16string text;
};

struct Cea708Service {
    static constexpr size_t kWindowCount = 8;

    bool seen = false;
    // Moves with every service block that changes something.
    int32_t updateCount = 0;
    std::optional<size_t> currentWindow;
    std::array<Cea708Window, kWindowCount> windows;
};

}  // namespace strevan
