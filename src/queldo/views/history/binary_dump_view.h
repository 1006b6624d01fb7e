// The bytes of the chosen field, one to a line, with exactly the field's bits highlighted.
#pragma once

#include "queldo/views/history/dump_view.h"

namespace strevan {

class BinaryDumpView : public DumpView {
public:
    explicit BinaryDumpView(QWidget* parent = nullptr);

    // The range must lie inside the section.
    void SetData(ByteSpan section, BitRange range);

    int LineCount() const override { return static_cast<int>(bytes_.size()); }
    Line LineAt(int index) const override;

private:
    Bytes bytes_;
    BitRange range_;
};

}  // namespace strevan
