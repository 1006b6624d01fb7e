#include "queldo/views/history/binary_dump_view.h"

namespace strevan {
namespace {

constexpr int kHexWidth = 6;
constexpr int kBinaryWidth = 13;
constexpr int kCharacterWidth = 7;

}  // namespace

BinaryDumpView::BinaryDumpView(QWidget* parent) : DumpView("binaryDump", parent) {
    SetData({}, {});
}

void BinaryDumpView::SetData(ByteSpan section, BitRange range) {
    range_ = range;
    bytes_.assign(section.data() + range.FirstByte(), section.data() + range.EndByte());
    Relayout({{"Hex", kHexWidth}, {"Binary", kBinaryWidth}, {"ASCII", kCharacterWidth}});
    ScrollToLine(0);
}

DumpView::Line BinaryDumpView::LineAt(int index) const {
    const uint8_t byte = bytes_[index];
    const size_t address = range_.FirstByte() + index;
    const QString bits = QString::number(byte, 2).rightJustified(8, '0').insert(4, ' ');
    Line line{AddressText(address) + QString::asprintf("  %02X    ", byte) + bits + "     " +
              CharacterOf(byte)};

    const auto bitInByte = [&](size_t bit) {
        return static_cast<int>(std::clamp(bit, address * 8, address * 8 + 8) - address * 8);
    };
    const int from = bitInByte(range_.first);
    const int to = bitInByte(range_.first + range_.count);
    // The blank between the two halves is highlighted only between highlighted bits.
    constexpr int kFirstBitCell = kAddressWidth + kHexWidth + 2;
    line.highlightFrom = kFirstBitCell + from + (from >= 4 ? 1 : 0);
    line.highlightTo = std::max(line.highlightFrom, kFirstBitCell + to + (to > 4 ? 1 : 0));
    return line;
}

}  // namespace strevan
