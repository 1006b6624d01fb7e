/*
 * Turns decoded CEA-708 command records into the bracketed text that the caption log shows. Each
 * function formats the fields of one record and keeps no state, so the order of calls does not
 * matter. The interpreter calls them with values it has already stored in a window.
 */
#include "queldo/captions/cea708_command_text.h"

#include <fmt/printf.h>

namespace strevan::Cea708CommandText {

std::string FormatPenAttributes(const PenAttributes& pen) {
    return fmt::sprintf("<SPA - TXT_TAG=%u OFS=%u PSZ=%u I=%u U=%u EDTYP=%u FNTAG=%u>", pen.textTag,
                        pen.penOffset, pen.penSize, pen.italic, pen.underline, pen.edgeType, pen.fontTag);
}

// `%06X` pads a packed colour to six digits, two for each component: the default foreground
// 0x020202 shows as #020202, and 0 as #000000.
std::string FormatPenColor(const PenColor& pen) {
    return fmt::sprintf("<SPC - FOP=%u F_RGB=#%06X BOP=%u B_RGB=#%06X E_RGB=#%06X>", pen.foregroundOpacity,
                        pen.foregroundColor, pen.backgroundOpacity, pen.backgroundColor, pen.edgeColor);
}

std::string FormatPenLocation(const PenLocation& pen) {
    return fmt::sprintf("<SPL - ROW=%u COLUMN=%u>", pen.penRow, pen.penColumn);
}

std::string FormatWindowAttributes(const WindowAttributes& window) {
    return fmt::sprintf(
        "<SWA - FOP=%u F_RGB=#%06X B_RGB=#%06X W=%u B=%u PRD=%u SCD=%u JST=%u EFT_SPD=%u EFD=%u DEF=%u>",
        window.fillOpacity, window.fillColor, window.borderColor, window.wordWrap, window.borderType,
        window.printDirection, window.scrollDirection, window.justify, window.effectSpeed,
        window.effectDirection, window.displayEffect);
}

// `number` is the window's index, 0 to 7, not the command code. Rows and columns are counts as
// decoded, so a row field of 2 shows as ROW_CNT=3.
std::string FormatDefineWindow(size_t number, const WindowDefinition& window) {
    return fmt::sprintf(
        "<DF%d - V=%u R=%u C=%u PRIOR=%u P=%u VERT_ANCHOR=%u HOR_ANCHOR=%u ANC_ID=%u ROW_CNT=%u "
        "COL_COUNT=%u WNSTY=%u PNSTY=%u>",
        number, window.visible, window.rowLock, window.columnLock, window.priority,
        window.relativePositioning, window.anchorVertical, window.anchorHorizontal, window.anchorPoint,
        window.rowCount, window.columnCount, window.windowStyle, window.penStyle);
}

}  // namespace strevan::Cea708CommandText
