// A dissected section as the rows of the section syntax view.
#pragma once

#include "queldo/decoders/display_settings.h"
#include "queldo/dissectors/section_syntax_decoder.h"
#include "queldo/tools/tree_row.h"

namespace strevan {

// The root row. The payload of each row below it is its index in `section.rows`, as size_t.
TreeRow SyntaxRows(const Dissection& section, uint8_t tableId, AnalyzeMode mode);

}  // namespace strevan
