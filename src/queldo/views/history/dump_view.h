// What the hex dump and the binary dump share: a header, and lines of monospaced text that scroll under it.
#pragma once

#include <QAbstractScrollArea>
#include <vector>

#include "common/bytes.h"

namespace strevan {

struct BitRange {
    size_t first = 0;
    size_t count = 0;

    size_t FirstByte() const { return first / 8; }
    size_t EndByte() const { return (first + count + 7) / 8; }
};

// Positions are counted in characters, so the cells follow the font.
class DumpView : public QAbstractScrollArea {
public:
    struct Line {
        // Opens with the address.
        QString text;
        int highlightFrom = 0;
        int highlightTo = 0;
    };

    static constexpr QColor kHighlight{0x5A, 0xFF, 0xFF};

    virtual int LineCount() const = 0;
    virtual Line LineAt(int index) const = 0;

protected:
    struct Column {
        QString heading;
        int width;
    };

    static constexpr int kAddressWidth = 9;

    DumpView(const QString& objectName, QWidget* parent);

    // The text of an address, as wide as its column.
    static QString AddressText(size_t address);
    static QChar CharacterOf(uint8_t byte);

    // The columns after "Address". Also call it when the lines have changed.
    void Relayout(std::vector<Column> columns);
    void ScrollToLine(int index);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitScrollBars();
    void PaintHeader(QPainter& painter, qreal left) const;
    qreal CellWidth() const;
    int LineHeight() const;
    int HeaderHeight() const;

    std::vector<Column> columns_;
};

}  // namespace strevan
