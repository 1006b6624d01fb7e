/*
 * Formats stored bytes as lines of address, hex digits and characters, and finds the cells of a
 * line that the chosen bits touch. Each setter ends in SetHighlight, which lays out the columns
 * anew and scrolls to the range; LineAt builds a line only when asked.
 */
#include "queldo/views/history/hex_dump_view.h"

namespace strevan {
namespace {

// A blank and two digits.
constexpr int kByteWidth = 3;

}  // namespace

HexDumpView::HexDumpView(QWidget* parent) : DumpView("hexDump", parent) {
    Rebuild();
}

void HexDumpView::Rebuild() {
    const int count = static_cast<int>(bytesPerLine_);
    Relayout({{"Hex", count * kByteWidth + 1}, {"ASCII", count + 2}});
}

void HexDumpView::SetData(Bytes bytes) {
    bytes_ = std::move(bytes);
    SetHighlight({});
}

void HexDumpView::SetBytesPerLine(size_t count) {
    bytesPerLine_ = count;
    SetHighlight(highlight_);
}

void HexDumpView::SetHighlight(BitRange range) {
    highlight_ = range;
    Rebuild();
    ScrollToLine(static_cast<int>(range.FirstByte() / bytesPerLine_));
}

int HexDumpView::LineCount() const {
    return static_cast<int>((bytes_.size() + bytesPerLine_ - 1) / bytesPerLine_);
}

DumpView::Line HexDumpView::LineAt(int index) const {
    const size_t first = index * bytesPerLine_;
    const size_t end = std::min(first + bytesPerLine_, bytes_.size());
    QString digits;
    QString characters;
    for (size_t i = first; i < end; ++i) {
        digits += QString::asprintf(" %02X", bytes_[i]);
        characters += CharacterOf(bytes_[i]);
    }
    // Padding to a fixed width keeps the characters of a short last line under those above.
    Line line{AddressText(first) + digits.leftJustified(static_cast<int>(bytesPerLine_) * kByteWidth + 2) +
              characters};

    const auto cellOf = [&](size_t byte) {
        return kAddressWidth + static_cast<int>(std::clamp(byte, first, end) - first) * kByteWidth;
    };
    // Skips the blank before the digits: bytes 2 and 3 give cells 16 to 21. On a line outside the
    // range both ends clamp together, leaving nothing highlighted.
    line.highlightFrom = cellOf(highlight_.FirstByte()) + 1;
    line.highlightTo = std::max(line.highlightFrom, cellOf(highlight_.EndByte()));
    return line;
}

}  // namespace strevan
