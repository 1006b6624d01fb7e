// The bytes of a section in hexadecimal and as characters, with those of the chosen field highlighted.
#pragma once

#include "queldo/views/history/dump_view.h"

namespace strevan {

class HexDumpView : public DumpView {
public:
    explicit HexDumpView(QWidget* parent = nullptr);

    // Also clears the highlight.
    void SetData(Bytes bytes);
    void SetBytesPerLine(size_t count);
    void SetHighlight(BitRange range);

    int LineCount() const override;
    Line LineAt(int index) const override;

private:
    void Rebuild();

    Bytes bytes_;
    size_t bytesPerLine_ = 16;
    BitRange highlight_;
};

}  // namespace strevan
