#include "queldo/views/structure/tables/table_format.h"

#include "queldo/views/structure/descriptor_rows.h"

namespace strevan {

TreeRow TableFormat::Loop(DescriptorLoop loop, DescriptorSet set) const {
    return DescriptorLoopRow(loop, DescriptorDecoder(context_.config), numbers_, set);
}

TreeRows TableFormat::Loops(const SectionLoops& loops, std::string_view sectionFormat,
                            DescriptorSet set) const {
    TreeRows rows;
    for (size_t section = 0; section < loops.size(); ++section) {
        TreeRow& row = rows.emplace_back(Loop(loops[section], set));
        if (loops.size() > 1) row.label.emplace_back(fmt::sprintf(sectionFormat, section), RowStyle::Id);
    }
    return rows;
}

TreeRow DecimalRow(std::string_view label, uint64_t value) {
    return ValueRow(label, std::to_string(value));
}

}  // namespace strevan
